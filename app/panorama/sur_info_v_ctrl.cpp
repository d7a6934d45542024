/*
 * Hands the local video file to the player on opening and lets go of it on closing, while Update
 * keeps the play mark opposite to the playing state.
 */
#include "app/panorama/sur_info_v_ctrl.h"

#include "api/records.h"
#include "app/core/sys_value.h"
#include "app/media/video_root.h"

namespace app {

void SurInfoVCtrl::Update() {
    if (!IsOpen() || !SurVideoPlay) return;
    const bool playing = MyVideo && MyVideo->playerPlaying();
    // Equal values mean the mark is wrong: playing with the mark shown is true == true, so it is
    // hidden.
    if (SurVideoPlay->activeSelf() == playing) SurVideoPlay->SetActive(!playing);
}

void SurInfoVCtrl::SetUI(MakerBtn& nowBtn) {
    const api::PinQues& item = Open(nowBtn);
    if (MyVideo) MyVideo->SetVideoMgn("file://" + SysValue::locPath + item.question_video);
}

void SurInfoVCtrl::PlayVideo() {
    if (!MyVideo || !MyVideo->scrMedia) return;
    if (MyVideo->playerPlaying())
        MyVideo->scrMedia->Pause();
    else
        MyVideo->scrMedia->Play();
}

void SurInfoVCtrl::CloseUI() {
    // Must precede the base call, after which IsOpen() is false.
    if (IsOpen() && MyVideo) MyVideo->UnSetVideoMgn();
    SurInfoCard::CloseUI();
}

}  // namespace app
