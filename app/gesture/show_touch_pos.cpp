/*
 * Puts a mark at the first touch and animates it. ShowTouchPos moves the effect and drives the
 * animator; TouchMarkFade follows its animator's state in LateUpdate and sets the graphic's alpha
 * and size.
 */
#include "app/gesture/show_touch_pos.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"

namespace app {

using engine::Input;

namespace {
// Layout units per screen pixel: the layout is 1280 high in portrait and 720 in landscape.
float RatioOfScreen() {
    int h = engine::Screen::height();
    return h > 0 ? engine::ReferenceHeight() / static_cast<float>(h) : 1.0f;
}
}  // namespace

void ShowTouchPos::Awake() {
    ScreenRatio = RatioOfScreen();
    engine::Engine::Get().DontDestroyOnLoad(gameObject());
}

void ShowTouchPos::Update() {
    ScreenRatio = RatioOfScreen();
    if (Input::touchCount() == 0) {
        isTouch = false;
        return;
    }
    // Held until no finger is down, so dragging or adding a finger starts no second mark.
    if (isTouch) return;
    if (MyEffect) MyEffect->rect.anchoredPosition = Input::GetTouch(0).position * ScreenRatio;
    isTouch = true;
    StartTask(ShowEffect());
}

engine::Task ShowTouchPos::ShowEffect() {
    if (!ShowTouchPosRoot) co_return;
    ShowTouchPosRoot->Play("ShowTouchEffectHide");
    co_await engine::WaitForEndOfFrame();
    ShowTouchPosRoot->Play("ShowTouchEffect");
}

void TouchMarkFade::LateUpdate() {
    if (!MyAnimator || !MyGraphic) return;
    const auto& history = MyAnimator->history();
    // A changed length counts as a new state entry and restarts the timing, even when the state's
    // name is the same.
    if (history.size() != seenStates_) {
        seenStates_ = history.size();
        showing_ = MyAnimator->currentState() == "ShowTouchEffect";
        shownFor_ = 0;
    } else if (showing_) {
        shownFor_ += engine::Time::deltaTime();
    }
    // With FadeSeconds at 0.45, 0.09 s after entry leaves 0.8, so the scale below is 0.7 + 0.5 *
    // 0.2 = 0.8.
    float left = showing_ ? std::max(0.0f, 1 - shownFor_ / FadeSeconds) : 0;
    MyGraphic->color.a = left;
    // The ring widens as it fades, as a ripple does.
    float grow = 0.7f + 0.5f * (1 - left);
    MyGraphic->gameObject().rect.localScale = {grow, grow, 1};
}

}  // namespace app
