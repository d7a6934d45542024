/*
 * Shows a help page with one kind of media and a text, and keeps the play icons in step with the
 * players. SetUI picks the media and starts it, while Update compares the icons with the players
 * each frame and holds playback while the mission is paused. CloseUI and MissionCloseUI both tidy
 * up through Hide, but only CloseUI goes on to the next question.
 */
#include "app/mission/mission_help_ctrl.h"

#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/media/audio_root.h"
#include "app/media/video_root.h"
#include "app/mission/mission_ctrl.h"
#include "engine/assets/texture.h"

namespace app {

bool MissionHelpCtrl::PanelShown() const {
    return MissionHelp && MissionHelp->activeSelf();
}

bool MissionHelpCtrl::VideoShown() const {
    return MissionHelpMediaVideo && MissionHelpMediaVideo->activeInHierarchy();
}

// One kind of media at a time: a video before a sound before a picture.
void MissionHelpCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    MyNum = nowNum;
    SetActive(MissionHelp, true);
    const api::PointQues& q = MyCtrl->Questions()[MyNum];
    const MissionQuesMedia& media = MyCtrl->Media(MyNum);
    // The file name alone selects the video, because the loader only fetches it to disk and keeps
    // nothing for it in the media record.
    if (!q.question_video.empty()) {
        if (MyVideo) MyVideo->SetVideoMgn("file://" + SysValue::locPath + q.question_video);
        SetActive(MissionHelpMediaVideo, true);
    } else if (media.question_audioWav) {
        SetActive(MissionHelpMediaAudio, true);
        // With a sound, the question's picture serves as its cover; without one the sprite is
        // cleared.
        if (MissionHelpMediaAudio)
            MissionHelpMediaAudio->sprite = media.question_picture2D
                                                ? engine::Sprite::Create(media.question_picture2D)
                                                : nullptr;
        if (MyAudio) {
            MyAudio->SetAudio(media.question_audioWav);
            MyAudio->PlayAudio();
        }
    } else if (media.question_picture2D) {
        SetActive(MissionHelpMediaPic, true);
        if (MissionHelpMediaPic)
            MissionHelpMediaPic->sprite = engine::Sprite::Create(media.question_picture2D);
    }
    if (MissionHelpTxtRoot) MissionHelpTxtRoot->gameObject().rect.anchoredPosition = {0, 0};
    if (MissionHelpTxt) MissionHelpTxt->text = q.question_title;
    StartTask(ReLayout());
}

// Waits a frame for the new text, then changes the spacing and sets it back two frames later so
// that the layout is computed again.
engine::Task MissionHelpCtrl::ReLayout() {
    co_await engine::WaitForEndOfFrame{};
    if (MissionHelpTxtRoot) MissionHelpTxtRoot->SetSpacing(kTxtSpacingNudged);
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (MissionHelpTxtRoot) MissionHelpTxtRoot->SetSpacing(kTxtSpacing);
}

void MissionHelpCtrl::Update() {
    if (!PanelShown()) return;
    const bool audioPlaying = MyAudio && MyAudio->source && MyAudio->source->isPlaying();
    // The icon follows the player's real state, so it also returns when a video ends by itself.
    if (VideoShown()) SetActive(MissionHelpMediaVideoPlay, !(MyVideo && MyVideo->playerPlaying()));
    SetActive(MissionHelpMediaAudioPlay, !audioPlaying);
    // Checked every frame, so media that starts during a pause is held as well. Ending the pause
    // resumes nothing here; the pupil starts it again with PlayVideo or PlayAudio.
    if (MyCtrl && MyCtrl->isPause) {
        if (MyVideo && MyVideo->playerPlaying()) MyVideo->scrMedia->Pause();
        if (audioPlaying) MyAudio->source->Pause();
        SetActive(MissionHelpMediaVideoPlay, true);
        SetActive(MissionHelpMediaAudioPlay, true);
    }
}

void MissionHelpCtrl::PlayVideo() {
    if (!MyVideo || !MyVideo->scrMedia) return;
    if (MyVideo->playerPlaying()) {
        MyVideo->scrMedia->Pause();
        SetActive(MissionHelpMediaVideoPlay, true);
    } else {
        SetActive(MissionHelpMediaVideoPlay, false);
        MyVideo->scrMedia->Play();
    }
}

void MissionHelpCtrl::PlayAudio() {
    if (!MyAudio || !MyAudio->source) return;
    if (MyAudio->source->isPlaying()) {
        MyAudio->source->Pause();
        SetActive(MissionHelpMediaAudioPlay, true);
    } else {
        SetActive(MissionHelpMediaAudioPlay, false);
        MyAudio->PlayAudio();
    }
}

void MissionHelpCtrl::Hide() {
    // Ends a layout pass that is still waiting, so it cannot touch the spacing after the page has
    // closed.
    StopAllTasks();
    if (MyVideo) MyVideo->UnSetVideoMgn();
    if (MyAudio) MyAudio->StopAudio();
    SetActive(MissionHelp, false);
    SetActive(MissionHelpMediaPic, false);
    SetActive(MissionHelpMediaVideo, false);
    SetActive(MissionHelpMediaAudio, false);
    SetActive(MissionHelpMediaVideoPlay, false);
    SetActive(MissionHelpMediaAudioPlay, false);
    // The pictures go with the mission's media; the page keeps no hold on them.
    if (MissionHelpMediaPic) MissionHelpMediaPic->sprite = nullptr;
    if (MissionHelpMediaAudio) MissionHelpMediaAudio->sprite = nullptr;
}

void MissionHelpCtrl::CloseUI() {
    if (!PanelShown()) return;
    // Hide must run before GenUI, since the next question may be another help page on these same
    // objects, and hiding afterwards would shut it again.
    Hide();
    if (MyCtrl) MyCtrl->GenUI();
}

void MissionHelpCtrl::MissionCloseUI() {
    // The mission itself is closing, so the page is hidden without a call to GenUI.
    Hide();
}

}  // namespace app
