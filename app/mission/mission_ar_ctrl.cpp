/*
 * Runs one AR question from opening the camera to handing back to the mission. SetUI resets the
 * flags and starts LoadResource, which loads the data set, binds the question's target and lets
 * GenUI set isLoad; until then Update does nothing. From there Update compares isTrack, worked out
 * anew each frame, with isAction, which tells that the answer is out, and shows or puts away the
 * answer when they differ. CloseUI and MissionCloseUI both go through EndStage, which clears the
 * stage and unloads the data set, but only CloseUI moves the mission on.
 */
#include "app/mission/mission_ar_ctrl.h"

#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/kit/model_ani.h"
#include "app/media/audio_root.h"
#include "app/media/video_root.h"
#include "app/mission/mission_ctrl.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "app/tracking/target_binding.h"
#include "engine/assets/mesh.h"
#include "engine/core/log.h"

namespace app {

bool MissionARCtrl::PanelShown() const {
    return MissionAR && MissionAR->activeSelf();
}

// Null without a mission or with MyNum out of range. Media() and TargetObject() build on this and
// give null in the same cases; the unchecked uses below count on SetUI having checked the number.
const api::PointQues* MissionARCtrl::Question() const {
    if (!MyCtrl || MyNum < 0 || MyNum >= MyCtrl->QuestionCount()) return nullptr;
    return &MyCtrl->Questions()[MyNum];
}

MissionQuesMedia* MissionARCtrl::Media() const {
    if (!Question()) return nullptr;
    return &MyCtrl->Media(MyNum);
}

engine::GameObject* MissionARCtrl::TargetObject() const {
    auto* media = Media();
    auto* tracker = media ? media->Tracker() : nullptr;
    return tracker ? &tracker->gameObject() : nullptr;
}

void MissionARCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    if (MissionARHintPic) MissionARHintPic->sprite = nullptr;
    isFin = isLoad = isTrack = isAction = false;
    hasTarget_ = false;
    SetActive(MissionARBtn, false);
    SetActive(MissionARNoTarget, false);
    if (MyLoader) MyLoader->OpenCamera();
    MyNum = nowNum;
    // A handler of an earlier run or stage is never read.
    MyCtrl->Media(MyNum).ar_tracker = {};
    // Question() reads MyNum, so the number has to be stored before this.
    MyCtrl->SetCharacter(Question()->mode);
    SetActive(MissionAR, true);
    StartTask(LoadResource());
}

// Owned by this stage: leaving the mission (or the stage) while it waits ends it there, so no
// data set is loaded and no model attached after the mission has closed.
engine::Task MissionARCtrl::LoadResource() {
    ARDBname = MyCtrl->ARDBname;
    co_await engine::WaitForSeconds(1);
    if (MyLoader) MyLoader->StartLoadAR(ARDBname + ".xml");
    ReadXml(ARDBname + ".xml");
    // The target is looked up just once, so it must be registered by the end of this second; one
    // that is not counts as missing, and GenUI opens the way on.
    co_await engine::WaitForSeconds(1);
    BindTarget();
    co_await engine::WaitNextFrame{};
    GenUI();
}

void MissionARCtrl::BindTarget() {
    const api::PointQues& q = *Question();
    MissionQuesMedia& media = *Media();
    if (!MyLoader) return;
    if (UETrackableBehaviour* handler = TargetNamed(*MyLoader, q.database_id)) {
        media.ar_tracker = handler;
        hasTarget_ = true;
        if (engine::GameObject* model = media.Model()) StandModelOn(*handler, *model);
        return;
    }
    engine::Debug::LogWarning("the course's data set has no target \"" + q.database_id + "\"");
}

void MissionARCtrl::ReadXml(const std::string& fileName) {
    MyARDatas = ReadTargetSizes(SysValue::locPath + "/" + fileName);
}

// Without its target the stage cannot be passed by finding it: it says so and lets the pupil
// go on at once.
void MissionARCtrl::GenUI() {
    if (MissionARHintPic) {
        const auto& picture = Media()->question_picture2D;
        MissionARHintPic->sprite = picture ? engine::Sprite::Create(picture) : nullptr;
    }
    isLoad = true;
    if (!hasTarget_) {
        isFin = true;
        SetActive(MissionARNoTarget, true);
        SetActive(MissionARBtn, true);
    }
}

void MissionARCtrl::Update() {
    if (!PanelShown() || !isLoad) return;
    isTrack = false;
    // A pause counts as losing the target: the answer is put away once, and with isAction cleared
    // it starts afresh if the picture is still followed after the pause.
    if (MyCtrl->isPause) {
        if (isAction) {
            SetLastToInitial();
            isAction = false;
        }
        return;
    }
    if (!hasTarget_) return;
    UETrackableBehaviour* tracker = Media()->Tracker();
    if (tracker && tracker->isTrack) {
        isTrack = true;
        SetActive(MissionARBtn, true);
    } else if (!SysValue::isTestMode) {
        // Out of test mode the button goes with the picture, though isFin stays true once it has
        // been found.
        SetActive(MissionARBtn, false);
    }
    // Acts only on a change, so a picture followed for 100 frames starts its video or sound once,
    // not 100 times.
    if (isTrack && !isAction) {
        SetNowAction();
        isAction = true;
        isFin = true;
    } else if (!isTrack && isAction) {
        SetLastToInitial();
        isAction = false;
    }
    // In test mode the stage can be passed without finding the picture.
    if (SysValue::isTestMode && MissionARBtn && !MissionARBtn->activeSelf()) {
        isFin = true;
        SetActive(MissionARBtn, true);
    }
}

// First matching case: a video before a model before a picture.
void MissionARCtrl::SetNowAction() {
    const api::PointQues& q = *Question();
    const MissionQuesMedia& media = *Media();
    engine::GameObject* target = TargetObject();
    if (!target) return;
    if (!q.answer_video.empty()) {
        if (MyVideo) MyVideo->SetVideoMgn("file://" + SysValue::locPath + q.answer_video);
        ShowVideoOn(ARVideoRoot, *target);
    } else if (!q.answer_3d.empty()) {
        if (auto* model = media.Model()) {
            model->SetActive(true);
            engine::SetMeshesEnabled(*model, true);
        }
        PlayEffect();
    } else if (!q.answer_picture.empty()) {
        ShowPictureOn(ARImageRoot, ARImage, *target, media.answer_picture2D, MyARDatas,
                      q.database_id);
        PlayEffect();
    }
}

// Needs isTrack, which Update sets before it calls SetNowAction. A model plays its animation, and
// its sound if the question names one; a picture plays its sound only if the clip is there.
void MissionARCtrl::PlayEffect() {
    if (!isTrack) return;
    const api::PointQues& q = *Question();
    const MissionQuesMedia& media = *Media();
    if (auto* model = media.Model()) {
        if (auto* ani = model->GetComponent<ModelAni>()) ani->PlayAni();
        if (!q.answer_audio.empty() && MyAudio) {
            MyAudio->SetAudio(media.answer_audioWav);
            MyAudio->PlayAudio();
        }
    } else if (!q.answer_picture.empty() && media.answer_audioWav && MyAudio) {
        MyAudio->SetAudio(media.answer_audioWav);
        MyAudio->PlayAudio();
    }
}

// Tests the video before the picture, as SetNowAction does. A model is not touched here, only its
// sound stops; EndStage hides it.
void MissionARCtrl::SetLastToInitial() {
    const api::PointQues* q = Question();
    if (q && !q->answer_video.empty()) {
        if (MyVideo) MyVideo->UnSetVideoMgn();
        ParkAtOrigin(ARVideoRoot);
    } else if (q && !q->answer_picture.empty()) {
        ParkAtOrigin(ARImageRoot);
    }
    if (MyAudio) MyAudio->StopAudio();
}

// The model is taken off its target before the data set goes: unloading destroys the target
// objects with everything under them, and the model belongs to the mission, which releases it.
void MissionARCtrl::EndStage() {
    StopAllTasks();
    SetActive(MissionAR, false);
    SetActive(MissionARNoTarget, false);
    SetLastToInitial();
    if (MyAudio) MyAudio->StopAudio();
    if (MyVideo) MyVideo->UnSetVideoMgn();
    if (MissionARHintPic) MissionARHintPic->sprite = nullptr;
    if (MissionQuesMedia* media = Media()) {
        if (auto* tracker = media->Tracker()) tracker->MyModel = nullptr;
        if (auto* model = media->Model()) {
            model->SetActive(false);
            model->SetParent(nullptr);
            model->transform.localPosition = MissionCtrl::kModelParking;
        }
        // Cleared before the unload, which destroys the target this handle names.
        media->ar_tracker = {};
    }
    if (MyLoader) {
        MyLoader->UnLoadDataSet();
        MyLoader->CloseCamera();
    }
    isLoad = isTrack = isAction = false;
}

// isFin stays true after EndStage, but the panel is hidden by then, so a second tap ends here and
// the mission is not moved on twice.
void MissionARCtrl::CloseUI() {
    if (!isFin || !PanelShown()) return;
    EndStage();
    MyCtrl->GenUI();
}

void MissionARCtrl::MissionCloseUI() {
    EndStage();
}

}  // namespace app
