/*
 * Drives the control strip with two countdowns that are held at their start values outside full
 * screen and run down inside it. Taps and held controls only change CountTime; the next update
 * applies it to the strip.
 */
#include "app/media/video_play_full_ctrl.h"

#include "app/core/null_safe.h"
#include "engine/core/engine.h"

namespace app {

void VideoPlayFullCtrl::Update() {
    if (videoCtrl && videoCtrl->isFullScreen)
        FullScreen();
    else
        Windowed();
}

void VideoPlayFullCtrl::Windowed() {
    CountTime = 3;
    ShowDelay = 1;
    SetActive(MyCtrlRoot, false);
    // The button's enabled flag remembers which layout was applied last, so this block runs once
    // per change.
    if (MyBtn && MyBtn->enabled()) {
        MyBtn->SetEnabled(false);
        if (MyImage) MyImage->SetEnabled(false);
        SetActive(VideoCtrlsHide, false);
    }
}

void VideoPlayFullCtrl::FullScreen() {
    const float dt = engine::Time::deltaTime();
    if (ShowDelay > 0) ShowDelay -= dt;
    // Both timers start on entry: the strip appears after 1 s and goes at 3 s, so it is visible
    // for about 2 s.
    if (CountTime > 0) {
        CountTime -= dt;
        if (ShowDelay <= 0) SetActive(MyCtrlRoot, true);
    }
    if (CountTime <= 0) SetActive(MyCtrlRoot, false);
    if (MyBtn && !MyBtn->enabled()) {
        MyBtn->SetEnabled(true);
        if (MyImage) MyImage->SetEnabled(true);
        SetActive(VideoCtrlsHide, true);
    }
}

void VideoPlayFullCtrl::ShowCtrl() {
    // Zero hides the strip at the next update; 3 shows it again for three seconds.
    CountTime = CountTime <= 0 ? 3 : 0;
}

void VideoPlayFullCtrl::HoldUI() {
    CountTime = 3;
}

}  // namespace app
