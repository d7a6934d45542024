// The touch mark: a small animated ring where each new touch sequence first lands, on every
// screen. It lives on an object that survives scene changes and is created once per run.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class ShowTouchPos : public engine::Component {
  public:
    engine::Animator* ShowTouchPosRoot = nullptr;
    engine::GameObject* MyEffect = nullptr;
    float ScreenRatio = 1;
    bool isTouch = false;

    void Awake() override;
    void Update() override;
    engine::Task ShowEffect();
};

// Draws the mark as its animator says: hidden in "ShowTouchEffectHide", shown and fading out
// over a short while once "ShowTouchEffect" is entered.
class TouchMarkFade : public engine::Component {
  public:
    engine::Animator* MyAnimator = nullptr;
    engine::Graphic* MyGraphic = nullptr;
    float FadeSeconds = 0.45f;
    void LateUpdate() override;

  private:
    size_t seenStates_ = 0;
    float shownFor_ = 0;
    bool showing_ = false;
};

}  // namespace app
