/*
 * Runs one AR multimedia session, from opening a course to its closing record. SetUI copies the
 * selected course and starts the package, the loading coroutine fills one media entry for each
 * question and binds it to its target, and GenUI then lets Update begin. Each frame looks for a
 * tracked target, and a change of question takes the old content down before the new is shown.
 * NTNum, LTNum and TrackTime carry that state between frames, while round_ tells a waiting load
 * that its run is over. CloseUI undoes it all in an order that keeps handlers and pictures valid
 * until their last use.
 */
#include "app/arlearn/ar_media_ctrl.h"

#include "app/arlearn/ar_photo_ctrl.h"
#include "app/arlearn/ar_show_full_screen.h"
#include "app/core/lang_zh.h"
#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/kit/model_ani.h"
#include "app/kit/question_media.h"
#include "app/media/audio_root.h"
#include "app/media/button_picture.h"
#include "app/media/video_root.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "app/tracking/target_binding.h"
#include "app/tracking/ue_trackable_behaviour.h"
#include "engine/assets/mesh.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {

constexpr float kWatchedShare = 0.8f;

}  // namespace

void ARMediaCtrl::Awake() {
    // Without the object or its component MyNet stays null, and the sending methods then do
    // nothing.
    if (engine::GameObject* top = engine::Find(SysValue::NetCtrlObj))
        MyNet = top->GetComponent<NetCenter>();
}

void ARMediaCtrl::SetUI() {
    const auto& point = SysValue::Mypoint;
    const int num = SysValue::menuNum;
    // Checked before anything is changed, so a bad selection leaves the current state as it was.
    if (!point || num < 0 || num >= static_cast<int>(point->data.size())) {
        engine::Debug::LogWarning("AR multimedia has no course to show");
        return;
    }
    ReleaseMedia();  // of a run that was never closed
    // Copies, so a later choice in the menu does not alter the run or the ids in its records.
    course_ = point->data[num];
    point_ = SysValue::nowPointTitle.value_or(api::MapListPoint{});
    ++round_;
    MyGoTime = engine::Time::time();
    Counttime = 0;
    if (MyNet) MyNet->SetCode();
    if (SysValue::ischina) PinBtnStateText = PinBtnStateTextCn;
    if (MyLoader) MyLoader->OpenCamera();
    for (engine::GameObject* o : {ARShowVideoPlay, ARShowVideoFrame, ARShowVideoLock,
                                  ARShowPhotoBtn, ARShowPicList, ARShowVideoBtn})
        SetActive(o, false);
    SetActive(ARShowPicBtn, true);
    SetPicBtnLook(0);
    SetActive(ARShowScanHint, true);
    isVideo = isLoad = isTrack = false;
    TrackTime = 0;
    NTNum = LTNum = -1;
    // Entry i belongs to question i of course_. Later code checks an index against one of the two
    // and uses it on both, so their sizes must stay equal.
    media_.assign(course_.questions.size(), {});
    OpenPackage();
}

engine::Task ARMediaCtrl::LoadOwnResources() {
    const int round = round_;
    // True when SetUI or CloseUI has run since this load began. The caller then returns before its
    // last line, so the loading flag is cleared here as well.
    auto left = [&] {
        if (round == round_) return false;
        DownLoadHint::isLoad = false;
        return true;
    };
    // As the matching game: the camera has a second to start before the data set loads.
    co_await engine::WaitForSeconds(1);
    if (left()) co_return;
    if (MyLoader) MyLoader->StartLoadAR(ARDBname + ".xml");
    ReadXml(ARDBname + ".xml");
    co_await engine::WaitForSeconds(1);
    if (left()) co_return;
    // Media come before the target, because BindTarget stands the fetched model on it. The round
    // is checked between the two, since the run may have been closed during the fetch.
    for (size_t i = 0; i < media_.size(); ++i) {
        co_await LoadQuestionMedia(i);
        if (left()) co_return;
        BindTarget(i);
    }
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitNextFrame{};
    if (left()) co_return;
    // Comes after the loop because the list entries take their pictures from the loaded media. It
    // also sets isLoad, which starts the work in Update.
    GenUI();
    DownLoadHint::isLoad = false;
}

void ARMediaCtrl::PackageUnavailable() {
    // Nothing to open: the course menu gives the pupil the start panel back.
    GiveUpOpening();
    // SetUI had already opened the camera before the package was asked for.
    if (MyLoader) MyLoader->CloseCamera();
}

engine::Task ARMediaCtrl::LoadQuestionMedia(size_t index) {
    const api::PointQues q = course_.questions[index];
    MissionQuesMedia& m = media_[index];
    if (!q.question_picture.empty())
        co_await FetchContentPicture(q.question_picture, m.question_picture2D);
    if (!q.answer_picture.empty())
        co_await FetchContentPicture(q.answer_picture, m.answer_picture2D);
    if (!q.answer_audio.empty()) co_await FetchContentSound(q.answer_audio, m.answer_audioWav);
    // Nothing is kept in the media entry for a video: SetNowAction later gives the player its
    // local path.
    if (!q.answer_video.empty()) co_await FetchContentOnly(q.answer_video);
    if (!q.answer_3d.empty())
        co_await FetchContentModel(q.answer_3d, kModelParking, m.answer_3dObj);
}

// A question whose target the data set lacks is never shown; its media stay loaded.
void ARMediaCtrl::BindTarget(size_t index) {
    if (!MyLoader) return;
    const api::PointQues& q = course_.questions[index];
    UETrackableBehaviour* handler = TargetNamed(*MyLoader, q.database_id);
    if (!handler) {
        engine::Debug::LogWarning("the course's data set has no target \"" + q.database_id + "\"");
        return;
    }
    // From here on TrackStep can find this question. Without a handler its entry is passed over.
    media_[index].ar_tracker = handler;
    if (engine::GameObject* model = media_[index].Model()) StandModelOn(*handler, *model);
}

// A target without a readable size is left out, with a log line: its picture plane keeps the
// scale it had.
void ARMediaCtrl::ReadXml(const std::string& fileName) {
    // Kept for SetNowAction, which hands the sizes on when it lays a picture over its target.
    MyARDatas = ReadTargetSizes(SysValue::locPath + "/" + fileName);
}

void ARMediaCtrl::GenUI() {
    SetActive(ARShowRoot, true);
    ClearObjs();
    const std::string& kind =
        SysValue::ischina ? LangZh::Texts().DetailAR : std::string("AR多媒體");
    if (ARShowTitle) ARShowTitle->text = kind + "/" + point_.title;
    BuildPicList();
    isLoad = true;
}

// One entry for each question, in course order, showing its question picture.
void ARMediaCtrl::BuildPicList() {
    if (!ARShowPicFrame || !ARShowPicListRoot) return;
    // Nothing activates the copies themselves, so they are made while the template is active; it
    // is hidden again after the loop.
    ARShowPicFrame->SetActive(true);
    for (size_t i = 0; i < media_.size(); ++i) {
        engine::GameObject& entry =
            engine::Engine::Get().Instantiate(*ARShowPicFrame, ARShowPicListRoot);
        entry.rect.anchoredPosition = {};
        entry.rect.localScale = {1, 1, 1};
        if (entry.childCount() > 0)
            if (auto* picture = entry.child(0).GetComponent<engine::RawImage>())
                picture->texture = media_[i].question_picture2D;
        if (entry.childCount() > 1)
            if (auto* label = entry.child(1).GetComponent<engine::Text>())
                label->text = course_.questions[i].question_title;
        PicObjs.push_back(&entry);
    }
    ARShowPicFrame->SetActive(false);
    ARShowPicListRoot->rect.anchoredPosition = {};
}

// Emptying the list after destroying its entries lets GenUI and CloseUI both call this without
// destroying an entry twice.
void ARMediaCtrl::ClearObjs() {
    for (engine::GameObject* entry : PicObjs) engine::Engine::Get().Destroy(*entry);
    PicObjs.clear();
}

// The state indexes arrays of two without a check, so it must be 0 or 1.
void ARMediaCtrl::SetPicBtnLook(int state) {
    if (ARShowPicBtn)
        if (auto* look = ARShowPicBtn->GetComponent<engine::Image>())
            look->color = PinBtnState[state];
    if (ARShowPicBtnText) {
        ARShowPicBtnText->text = PinBtnStateText[state];
        ARShowPicBtnText->color = PinBtnStateTextColor[state];
    }
}

void ARMediaCtrl::ShowPicHint() {
    // The state before the press. If the list was closed, open is false: the list appears,
    // tracking stops and the button takes look 1. The next press reverses all three.
    const bool open = ARShowPicList && ARShowPicList->activeSelf();
    SetActive(ARShowPicList, !open);
    SetTrackState(open);
    SetPicBtnLook(open ? 0 : 1);
}

engine::GameObject* ARMediaCtrl::TargetOf(int32_t question) const {
    if (question < 0 || question >= static_cast<int32_t>(media_.size())) return nullptr;
    UETrackableBehaviour* t = media_[question].Tracker();
    return t ? &t->gameObject() : nullptr;
}

void ARMediaCtrl::Update() {
    if (!ARShowRoot || !ARShowRoot->activeSelf() || !isLoad) return;
    const float dt = engine::Time::deltaTime();
    // Set again only by TrackStep, so it stays false while the video is locked or the picture list
    // is open.
    isTrack = false;
    if (isVideo) {
        // Watching full screen counts as showing.
        SetActive(ARShowPicBtn, false);
        // TrackStep is left out here: VideoLock has turned tracking off, so it would find no
        // target and take the video down.
        TrackTime += dt;
    } else if (ARShowPicList && ARShowPicList->activeSelf()) {
        SetActive(ARShowScanHint, false);
        TakeDownShown();
    } else {
        TrackStep(dt);
    }
    NoteVideoLength();
    Counttime += dt;
    if (Counttime >= SysValue::counttime) {
        // Starts again from zero, dropping what the last frame ran over. With an interval of 10 s
        // reached at 10.02 s, the record says 10 and the 0.02 s are not carried on.
        Counttime = 0;
        SendCountRec();
    }
}

void ARMediaCtrl::TrackStep(float dt) {
    // The lowest tracked index wins, even over the content being shown. If question 5 is showing
    // and the target of question 2 is tracked too, found becomes 2 and the content switches.
    int32_t found = -1;
    for (int32_t i = 0; i < questionCount() && found < 0; ++i) {
        const UETrackableBehaviour* t = media_[i].Tracker();
        if (t && t->isTrack) found = i;
    }
    SetActive(ARShowScanHint, found < 0);
    SetActive(ARShowPicBtn, found < 0);
    if (found < 0) {
        TakeDownShown();
        return;
    }
    NTNum = found;
    // Must be set before SetNowAction, because PlayEffect does nothing while isTrack is false.
    isTrack = true;
    if (found == LTNum) {
        TrackTime += dt;
        return;
    }
    // The order matters when, say, question 1 gives way to question 3. SetLastToInitial still
    // needs LTNum = 1 and the old TrackTime to judge whether video 1 was watched; only then is the
    // time reset and LTNum set to 3. SetNowAction works from NTNum, which is already 3.
    SendData(found, false);
    if (LTNum != -1) SetLastToInitial();
    TrackTime = 0;
    LTNum = found;
    SetNowAction();
}

void ARMediaCtrl::TakeDownShown() {
    // Update comes here on every frame without a target, so the content is taken down only the
    // first time.
    if (LTNum == -1) return;
    SetLastToInitial();
    LTNum = -1;
}

void ARMediaCtrl::SetNowAction() {
    engine::GameObject* target = TargetOf(NTNum);
    if (!target) return;
    const api::PointQues& q = course_.questions[NTNum];
    const MissionQuesMedia& m = media_[NTNum];
    switch (q.mode) {
        case kVideoMode:
            // Forgets the previous video's length, so that this one is not judged by it before its
            // own is known.
            videoMs_ = 0;
            if (MyVideo) MyVideo->SetVideoMgn("file://" + SysValue::locPath + q.answer_video);
            ShowVideoOn(ARVideoRoot, *target);
            SetActive(ARShowVideoPlay, false);
            SetActive(ARShowVideoBtn, true);
            SetActive(ARShowVideoLock, true);
            SetButtonPicture(ARShowVideoLock, VideoLockState[0]);
            break;
        case kModelMode:
            // A question without a model shows nothing, and has nothing to photograph.
            if (engine::GameObject* model = m.Model()) {
                model->SetActive(true);
                // The model's meshes may have been hidden when its target was last lost, so
                // activating the object alone is not enough.
                engine::SetMeshesEnabled(*model, true);
                PlayEffect();
                SetActive(ARShowPhotoBtn, true);
            }
            break;
        case kPictureMode:
            // The target's name selects its entry among the sizes read from the data set's XML.
            ShowPictureOn(ARImageRoot, ARImage, *target, m.answer_picture2D, MyARDatas,
                          q.database_id);
            PlayEffect();
            break;
        default:
            engine::Debug::LogWarning("AR multimedia question " + std::to_string(q.question_id) +
                                      " has the unknown mode " + std::to_string(q.mode));
    }
}

void ARMediaCtrl::PlayEffect() {
    // Sound and animation start only for a target tracked in this frame. Video questions pass
    // through without effect, as their player is started elsewhere.
    if (!isTrack || NTNum < 0) return;
    const api::PointQues& q = course_.questions[NTNum];
    const MissionQuesMedia& m = media_[NTNum];
    if (q.mode == kModelMode) {
        if (engine::GameObject* model = m.Model())
            if (auto* ani = model->GetComponent<ModelAni>()) ani->PlayAni();
        PlaySoundOf(m);
    } else if (q.mode == kPictureMode) {
        PlaySoundOf(m);
    }
}

void ARMediaCtrl::PlaySoundOf(const MissionQuesMedia& m) {
    if (!m.answer_audioWav || !MyAudio) return;
    MyAudio->SetAudio(m.answer_audioWav);
    MyAudio->PlayAudio();
}

// A video whose length was never known (not decoded yet, missing, undecodable) was never watched.
bool ARMediaCtrl::WatchedLongEnough() const {
    // TrackTime is in seconds and the length in milliseconds: a clip of 30000 ms needs more than
    // 30000 * 0.8 / 1000 = 24 s, and exactly 24 s is not enough.
    return videoMs_ > 0 && TrackTime > videoMs_ * kWatchedShare / 1000;
}

void ARMediaCtrl::NoteVideoLength() {
    const bool videoShown =
        LTNum >= 0 && LTNum < questionCount() && course_.questions[LTNum].mode == kVideoMode;
    // A length of 0 is ignored, so the last good value survives while the player loads again.
    if (videoShown && MyVideo && MyVideo->isVideoLoad && MyVideo->mediaDuration > 0)
        videoMs_ = MyVideo->mediaDuration;
}

void ARMediaCtrl::SetLastToInitial() {
    // Leaves LTNum as it is; the callers set it to the new question or to -1 afterwards.
    if (LTNum < 0 || LTNum >= questionCount()) return;
    switch (course_.questions[LTNum].mode) {
        case kVideoMode:
            if (WatchedLongEnough()) SendData(LTNum, true);
            if (MyVideo) MyVideo->UnSetVideoMgn();
            ParkAtOrigin(ARVideoRoot);
            SetActive(ARShowVideoPlay, false);
            SetActive(ARShowVideoBtn, false);
            SetActive(ARShowVideoLock, false);
            break;
        case kModelMode:
            // The model stays under its target, which hides it when lost.
            SetActive(ARShowPhotoBtn, false);
            break;
        case kPictureMode:
            ParkAtOrigin(ARImageRoot);
            break;
        default:
            break;
    }
    // Applies to all modes, so a sound does not run on into the next question's content.
    if (MyAudio) MyAudio->StopAudio();
}

void ARMediaCtrl::SendData(int32_t nowNum, bool isWatch) {
    // Used both for a recognised picture (isWatch false) and for a video watched long enough
    // (true). An index outside the course sends nothing.
    if (!MyNet || nowNum < 0 || nowNum >= questionCount()) return;
    api::SendSingle record;
    record.point_id = point_.point_id;
    record.question_id = course_.questions[nowNum].question_id;
    record.mode = kRecordMode;
    record.create_time = CreateTimeNow();
    record.is_watch_video = isWatch;
    MyNet->DoSendSingle(record, nullptr);
}

void ARMediaCtrl::SendCountRec() {
    if (!MyNet) return;
    api::SendCount record;
    record.point_id = point_.point_id;
    record.course_id = course_.course_id;
    // The interval itself, not the measured time. These records are partial counts; the whole
    // run's time goes out in CloseUI.
    record.cost_time = SysValue::counttime;
    record.create_time = CreateTimeNow();
    MyNet->DoSendCount(record);
}

void ARMediaCtrl::SetTrackState(bool isAcvate) {
    if (MyLoader) SetTargetsTracking(*MyLoader, isAcvate);
}

void ARMediaCtrl::VideoLock() {
    if (!isVideo) {
        if (MyFullScreen) MyFullScreen->SetUI(ARShowFullScreen::kFromARMedia);
        isVideo = true;
        SetActive(ARShowVideoFrame, true);
        // Update no longer looks for targets while isVideo is set, so the video stays the shown
        // content until it is unlocked, even if the camera turns away.
        SetTrackState(false);
        SetButtonPicture(ARShowVideoLock, VideoLockState[1]);
        return;
    }
    isVideo = false;
    SetActive(ARShowVideoFrame, false);
    SetTrackState(true);
    SetButtonPicture(ARShowVideoLock, VideoLockState[0]);
    if (WatchedLongEnough()) SendData(NTNum, true);
}

void ARMediaCtrl::PhotoOpen() {
    // NTNum keeps the last tracked question after its target is lost, so both the handler and its
    // model are tested before the photo view opens.
    UETrackableBehaviour* handler =
        NTNum >= 0 && NTNum < questionCount() ? media_[NTNum].Tracker() : nullptr;
    if (MyPhotoCtrl && handler && handler->MyModel) MyPhotoCtrl->SetUI(*handler->MyModel);
}

void ARMediaCtrl::PlayVideoLock() {
    if (!MyVideo || !MyVideo->scrMedia) return;
    // The play sign is the reverse of the player's state: it appears on pausing and goes on
    // resuming.
    if (MyVideo->playerPlaying()) {
        SetActive(ARShowVideoPlay, true);
        MyVideo->scrMedia->Pause();
    } else {
        SetActive(ARShowVideoPlay, false);
        MyVideo->scrMedia->Play();
    }
}

void ARMediaCtrl::ReleaseMedia() {
    // Models under a target go with the data set; the handlers let go of them first.
    for (auto& m : media_) {
        if (UETrackableBehaviour* t = m.Tracker()) t->MyModel = nullptr;
        ReleaseQuestionMedia(m);
    }
}

void ARMediaCtrl::CloseUI() {
    // Comes first, so that a load still waiting stops instead of filling entries that are released
    // below.
    ++round_;
    // Needs the course, the media and TrackTime as they were, and may still report the shown video
    // as watched.
    TakeDownShown();
    // The entries show pictures that are released below.
    ClearObjs();
    if (MyAudio) MyAudio->StopAudio();
    if (MyVideo) MyVideo->UnSetVideoMgn();
    // Has to precede UnLoadDataSet, because it still reaches into the handlers that belong to the
    // data set.
    ReleaseMedia();
    if (MyLoader) {
        MyLoader->UnLoadDataSet();
        MyLoader->CloseCamera();
    }
    isLoad = false;
    SetActive(ARShowRoot, false);
    if (MyLocCtrl) MyLocCtrl->ReNewRec();
    api::SendCourse record;
    record.point_id = point_.point_id;
    record.course_id = course_.course_id;
    record.mode = kRecordMode;
    // Counted from SetUI, so loading time is included: opened at 100 s and closed at 160 s gives
    // 60.
    record.cost_time = engine::Time::time() - MyGoTime;
    record.create_time = CreateTimeNow();
    if (MyNet) MyNet->DoSendCourse(record, nullptr, nullptr);
}

}  // namespace app
