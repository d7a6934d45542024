#include "app/media/video_play_full_ctrl.h"

#include "engine/core/engine.h"

namespace app {

namespace {
void Show(engine::GameObject* obj, bool on) {
    if (obj && obj->activeSelf() != on) obj->SetActive(on);
}
}  // namespace

void VideoPlayFullCtrl::Update() {
    if (videoCtrl && videoCtrl->isFullScreen)
        FullScreen();
    else
        Windowed();
}

void VideoPlayFullCtrl::Windowed() {
    CountTime = 3;
    ShowDelay = 1;
    Show(MyCtrlRoot, false);
    if (MyBtn && MyBtn->enabled()) {
        MyBtn->SetEnabled(false);
        if (MyImage) MyImage->SetEnabled(false);
        Show(VideoCtrlsHide, false);
    }
}

void VideoPlayFullCtrl::FullScreen() {
    const float dt = engine::Time::deltaTime();
    if (ShowDelay > 0) ShowDelay -= dt;
    if (CountTime > 0) {
        CountTime -= dt;
        if (ShowDelay <= 0) Show(MyCtrlRoot, true);
    }
    if (CountTime <= 0) Show(MyCtrlRoot, false);
    if (MyBtn && !MyBtn->enabled()) {
        MyBtn->SetEnabled(true);
        if (MyImage) MyImage->SetEnabled(true);
        Show(VideoCtrlsHide, true);
    }
}

void VideoPlayFullCtrl::ShowCtrl() {
    CountTime = CountTime <= 0 ? 3 : 0;
}

void VideoPlayFullCtrl::HoldUI() {
    CountTime = 3;
}

}  // namespace app
