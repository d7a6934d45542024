#include "app/arlearn/ar_game_ctrl.h"

#include "app/arlearn/ar_game_rules.h"
#include "app/core/lang_zh.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/media/audio_root.h"
#include "app/net/net_center.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "app/tracking/target_binding.h"
#include "app/tracking/ue_trackable_behaviour.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {

constexpr float kRightPauseSeconds = 2;

// The course the course menu started: SysValue::Mypoint->data[SysValue::menuNum].
const api::PointData* StartedCourse() {
    const auto& point = SysValue::Mypoint;
    if (!point || SysValue::menuNum < 0 ||
        SysValue::menuNum >= static_cast<int>(point->data.size()))
        return nullptr;
    return &point->data[SysValue::menuNum];
}

void PlaySound(AudioRoot* audio, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!audio) return;
    audio->SetAudio(clip);
    audio->PlayAudio();
}

}  // namespace

void ARGameCtrl::Awake() {
    if (engine::GameObject* top = engine::Find(SysValue::NetCtrlObj))
        MyNet = top->GetComponent<NetCenter>();
}

void ARGameCtrl::SetUI() {
    const api::PointData* c = StartedCourse();
    if (!c) {
        engine::Debug::LogWarning("the matching game has no course to play");
        return;
    }
    course_ = *c;
    point_ = SysValue::nowPointTitle.value_or(api::MapListPoint{});
    ++round_;
    MyGoTime = engine::Time::time();
    TimeCount = course_.time_limitation;
    NTNum = 0;
    LTNum = 0;
    RightCount = 0;
    WrongCount = 0;
    nowQues = -1;
    isGameOver = false;
    trackSuspended_ = false;
    rightPause_ = false;
    if (MyLoader) MyLoader->OpenCamera();
    OpenPackage();
}

engine::Task ARGameCtrl::LoadOwnResources() {
    // A game left while it loads does not open afterwards.
    const int round = round_;
    auto left = [&] {
        if (round == round_) return false;
        DownLoadHint::isLoad = false;
        return true;
    };
    co_await engine::WaitForSeconds(1);
    if (left()) co_return;
    if (MyLoader) MyLoader->StartLoadAR(ARDBname + ".xml");
    co_await engine::WaitForSeconds(1);
    if (left()) co_return;
    // Bind each question to the first target named as its database_id. Every question starts
    // unbound: a handler of an earlier opening belongs to a data set unloaded since.
    const int32_t n = questionCount();
    ar_tracker.assign(n, {});
    for (int32_t j = 0; j < n && MyLoader; ++j)
        ar_tracker[j] = TargetNamed(*MyLoader, course_.questions[j].database_id);
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitNextFrame();
    if (left()) co_return;
    QuesSort = ShuffleQuestions(n);
    TimeCount = course_.time_limitation;
    GenUI();
    DownLoadHint::isLoad = false;
}

void ARGameCtrl::PackageUnavailable() {
    // Nothing to open: the course menu gives the pupil the start panel back.
    GiveUpOpening();
    if (MyLoader) MyLoader->CloseCamera();
}

void ARGameCtrl::GenUI() {
    ARGameRoot->SetActive(true);
    ARGameIsRight->gameObject().SetActive(false);
    const std::string& game =
        SysValue::ischina ? LangZh::Texts().DetailGame : std::string("配對遊戲");
    ARGameTitle->text = game + "/" + point_.title;
    isLoad = true;
    SetQues();
}

void ARGameCtrl::SetQues() {
    nowQues += 1;
    if (nowQues < questionCount()) {
        ARGameHintText->text = course_.questions[QuesSort[nowQues]].question_title;
        return;
    }
    if (!isGameOver) EndGame();
    TimeCount = 0;
}

void ARGameCtrl::EndGame() {
    isGameOver = true;
    SetTrackState(false);
    SendData();
    ARGameLeaveBG->SetActive(false);
}

UETrackableBehaviour* ARGameCtrl::TrackerOf(int32_t question) const {
    return question < static_cast<int32_t>(ar_tracker.size()) ? ar_tracker[question].get()
                                                              : nullptr;
}

void ARGameCtrl::Update() {
    if (!ARGameRoot || !ARGameRoot->activeSelf() || !isLoad) return;
    if (TimeCount > 0) {
        if (TrackingSettled()) Judge();
    } else if (!isGameOver) {
        EndGame();  // the time is up
    }
    if (TimeCount > 0) TimeCount -= engine::Time::deltaTime();
    ShowCountdown();
}

void ARGameCtrl::Judge() {
    const int32_t i = FirstTrackedQuestion(questionCount(), [this](int32_t q) {
        const UETrackableBehaviour* t = TrackerOf(q);
        return t && t->isTrack;
    });
    if (i < 0) {
        LTNum = -1;
        return;
    }
    NTNum = i;
    if (NTNum == LTNum) return;  // still the picture judged last, never out of sight since
    const bool right =
        TrackerOf(i)->gameObject().name == course_.questions[QuesSort[nowQues]].database_id;
    StartTask(GameRight(right));
    PlaySound(MyAudio, right ? CorrectSound : WrongSound);
    LTNum = NTNum;
}

void ARGameCtrl::ShowCountdown() {
    const CountdownLabels shown = CountdownFor(TimeCount);
    TimeCountTextTens->text = shown.tens;
    TimeCountTextUnits->text = shown.units;
}

engine::Task ARGameCtrl::GameRight(bool isRight) {
    const int round = round_;
    ARGameIsRight->sprite = IsRightState[isRight ? 1 : 0];
    if (isRight) {
        SetTrackState(false);
        RightCount += 1;
    } else {
        WrongCount += 1;
    }
    ARGameIsRight->gameObject().SetActive(true);
    if (!isRight) co_return;  // the wrong mark stays until the next judgement or question
    rightPause_ = true;
    co_await engine::WaitForSeconds(kRightPauseSeconds);
    if (round != round_) co_return;  // the pupil left during the pause
    rightPause_ = false;
    ARGameIsRight->gameObject().SetActive(false);
    SetQues();
    ResumeTrackingIfFree();
}

void ARGameCtrl::ResumeTrackingIfFree() {
    if (rightPause_ || isGameOver || (ARGameLeaveBG && ARGameLeaveBG->activeSelf())) return;
    SetTrackState(true);
}

bool ARGameCtrl::TrackingSettled() const {
    // The tracker reports in the frame step after the one that resumed it.
    return !trackSuspended_ && engine::Time::frameCount() > resumedAtFrame_ + 1;
}

void ARGameCtrl::SetTrackState(bool isAcvate) {
    trackSuspended_ = !isAcvate;
    if (isAcvate) resumedAtFrame_ = engine::Time::frameCount();
    if (MyLoader) SetTargetsTracking(*MyLoader, isAcvate);
}

void ARGameCtrl::SendData() {
    if (!MyNet) return;
    resultRound_ = round_;
    MyNet->DoSendCourse(GameResult(point_.point_id, course_.course_id,
                                   engine::Time::time() - MyGoTime, RightCount, WrongCount),
                        this, nullptr);
}

// The result is recorded either way; its panel and sound only while the pupil is still in the
// game that sent it (a retried upload can be answered after the pupil has left).
void ARGameCtrl::GameSuccess(const api::ApiFeedback& nowScore) {
    if (MyLocCtrl) MyLocCtrl->ReNewRec();
    if (resultRound_ != round_) return;
    ARGameResultBG->SetActive(true);
    ARGameResultScore->text = nowScore.data.score + " 分";
    PlaySound(MyAudio, PassSound);
}

void ARGameCtrl::IsCloseUIOpen() {
    SetTrackState(false);
    ShowLeaveText();
    ARGameLeaveBG->SetActive(true);
}

void ARGameCtrl::IsCloseUIClose() {
    ARGameLeaveBG->SetActive(false);
    ResumeTrackingIfFree();
}

// Once the result has been sent, leaving loses nothing: only the question is said.
void ARGameCtrl::ShowLeaveText() {
    if (!ARGameLeaveText) return;
    if (leaveText_.empty()) leaveText_ = ARGameLeaveText->text;
    ARGameLeaveText->text =
        isGameOver ? leaveText_.substr(0, leaveText_.find_first_of("\r\n")) : leaveText_;
}

void ARGameCtrl::CloseUI() {
    ++round_;
    rightPause_ = false;
    if (MyLoader) {
        MyLoader->UnLoadDataSet();
        MyLoader->CloseCamera();
    }
    ar_tracker.clear();
    ARGameLeaveBG->SetActive(false);
    ARGameResultBG->SetActive(false);
    ARGameRoot->SetActive(false);
    if (MyAudio) MyAudio->StopAudio();
}

}  // namespace app
