/*
 * Turns the video panel to landscape and back and fits its layout to each. SetState only starts a
 * routine, which acts a frame later: entering saves the picture's offsets, turns the screen, fits
 * the picture and then shows the full-screen controls; leaving turns back and restores those
 * offsets. Hence an enter has to come before a leave, which would otherwise write offsets that
 * nothing saved.
 */
#include "app/media/video_full_screen.h"

#include "app/media/button_picture.h"
#include "engine/core/input.h"

namespace app {

using engine::Screen;
using engine::ScreenOrientation;

namespace {
constexpr float kPortraitTopInset = 165;
}

// Offsets run right and up from the anchors, so right and top change sign: a top of 165 gives
// offsetMax.y = -165.
void VideoFullScreen::SetRect(engine::GameObject& rect, float left, float top, float right,
                              float bottom) {
    rect.rect.SetOffsetMin({left, bottom});
    rect.rect.SetOffsetMax({-right, -top});
}

void VideoFullScreen::SetState(Mode mode) {
    StartTask(SetStateStr(mode));
}

engine::Task VideoFullScreen::SetStateStr(Mode mode) {
    co_await engine::WaitNextFrame();
    if (mode == Mode::Leave) {
        Leave();
        co_return;
    }
    co_await EnterLayout();
    if (MainLessonVideoPlayerCtrl) SetRect(*MainLessonVideoPlayerCtrl, 0, 0, 0, 0);
    ShowFullControls(true);
}

void VideoFullScreen::OnDestroy() {
    if (turned_) Screen::SetOrientation(ScreenOrientation::Portrait);
}

void VideoFullScreen::Leave() {
    Screen::SetOrientation(ScreenOrientation::Portrait);
    turned_ = false;
    if (VideoScreen) {
        VideoScreen->rect.SetOffsetMin(defaultOffsetMin);
        VideoScreen->rect.SetOffsetMax(defaultOffsetMax);
    }
    if (MainLessonVideoPlayerCtrl) SetRect(*MainLessonVideoPlayerCtrl, 0, kPortraitTopInset, 0, 0);
    ShowFullControls(false);
}

engine::Task VideoFullScreen::EnterLayout() {
    if (!VideoScreen) co_return;
    engine::RectTransform& screenRect = VideoScreen->rect;
    defaultOffsetMin = screenRect.offsetMin();
    defaultOffsetMax = screenRect.offsetMax();
    defaultPos = screenRect.anchoredPosition;
    // The screen's width in layout units when its (portrait) height is 1280.
    const float k = 1280.0f / static_cast<float>(Screen::height());
    // Measured before the turn, while the height is still the portrait one. A 1536x2048 screen
    // gives W = 960, and 960 / 9 * 16 = 1707 is over 1280, so the picture moves down by 120;
    // 1080x2400 gives W = 576, then 1024, so m is 128.
    const float W = k * static_cast<float>(Screen::width());
    if (W / 9 * 16 > 1280) {
        // Wider than 9:16 (a tablet): the picture moves down.
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        turned_ = true;
        co_await engine::WaitForEndOfFrame();
        screenRect.anchoredPosition = {0, -(W - 720) / 2};
        co_await engine::WaitForEndOfFrame();
    } else {
        // As narrow as 9:16 or narrower (a tall phone): the picture is inset at the sides.
        const float m = (1280 - W / 9 * 16) / 2;
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        turned_ = true;
        co_await engine::WaitForEndOfFrame();
        // Only the sides change: top and bottom are the saved offsets, the top negated because
        // SetRect negates it again.
        SetRect(*VideoScreen, m, -defaultOffsetMax.y, m, defaultOffsetMin.y);
        screenRect.anchoredPosition = {0, 0};
        co_await engine::WaitForEndOfFrame();
    }
}

void VideoFullScreen::ShowFullControls(bool full) {
    if (VideoBG) VideoBG->SetActive(full);
    SetButtonPicture(FullScreenBtn, full ? UnFullBtn : FullBtn);
    SetButtonPicture(FullScreenModeBtn, full ? UnFullBtn : FullBtn);
    if (FullVideoCtrl) FullVideoCtrl->SetActive(full);
}

}  // namespace app
