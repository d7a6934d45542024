/*
 * Runs one read-aloud question from its prompt to a passed take. SetUI opens the question,
 * SetRecUI opens the recording panel, and the recorder's hooks, RecordStarting to RecordSent,
 * follow each take. SendRecording adds a MissionReadTake, which brings the score to
 * GetVoiceResult; there a pass sets isFin and a fail lowers WrongCount for the next try. While
 * take_ is set, recording again and closing the recording panel are refused. CloseUI moves the
 * mission on after a pass, whereas MissionCloseUI abandons the question at whatever point it has
 * reached.
 */
#include "app/mission/mission_read_ctrl.h"

#include <cstdio>

#include "app/core/sys_value.h"
#include "app/media/audio_root.h"
#include "app/media/button_picture.h"
#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_quiz_parts.h"
#include "app/net/net_center.h"
#include "app/speech/pass_mark.h"
#include "engine/core/engine.h"

namespace app {

using quiz::Show;
using quiz::Shown;

namespace {
// Indices into ReadStateTxt and ReadStateColor, so their order must match both arrays.
constexpr int kScoring = 0, kFailed = 1, kPassed = 2;
}  // namespace

// The stage may destroy this component during the call, so nothing of the take may be used after
// it.
void MissionReadTake::GetVoiceResult(const api::VoiceResult& nowVoice) {
    if (MyStage) MyStage->GetVoiceResult(nowVoice);
}

void MissionReadCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

// %g drops trailing zeros and keeps six significant digits, so 80 prints as 80 and 72.123456 as
// 72.1235.
std::string MissionReadCtrl::TestFigure(const char* label, float value) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%g", static_cast<double>(value));
    return std::string(label) + figure;
}

bool MissionReadCtrl::PanelShown() const {
    return Shown(MissionRead);
}

void MissionReadCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    const api::PointQues& q = MyCtrl->Questions()[nowNum];
    DropTake();
    isFin = false;
    MyNum = nowNum;
    // Every question starts at 2; failed takes bring it to 1 and then 0, where it stays, and
    // PassMark looks up the mark for that count.
    WrongCount = 2;
    Show(MissionReadRec, false);
    Show(MissionTest, false);
    Show(MissionReadQuesRoot, true);
    MyCtrl->SetCharacter(q.mode);
    if (MissionReadQues) MissionReadQues->text = q.question_title;
    if (MyAudio) MyAudio->SetAudio(MyCtrl->Media(nowNum).question_audioWav);
    Show(MissionRead, true);
}

// Follows the audio source itself, so the picture also goes back to idle when the prompt runs out
// without a tap.
void MissionReadCtrl::Update() {
    if (!Shown(MissionRead) || !MissionRead->activeInHierarchy()) return;
    const bool playing = MyAudio && MyAudio->source && MyAudio->source->isPlaying();
    SetButtonPicture(MissionReadListen, ListenState[playing ? 1 : 0]);
}

void MissionReadCtrl::OpenQuesUI() {
    if (MyAudio) MyAudio->StopAudio();
    Show(MissionReadQuesRoot, true);
}

void MissionReadCtrl::CloseQuesUI() {
    Show(MissionReadQuesRoot, false);
}

void MissionReadCtrl::PlayVoc() {
    if (MyAudio) MyAudio->PlayAudio();
}

void MissionReadCtrl::SetRecUI() {
    if (!MyCtrl || MyNum >= MyCtrl->QuestionCount()) return;
    if (MyAudio) MyAudio->StopAudio();
    Show(MissionReadRec, true);
    if (MissionReadTxtEn) MissionReadTxtEn->text = MyCtrl->Questions()[MyNum].answer_title;
    Show(MissionReadClose, true);
    if (MissionReadState) MissionReadState->gameObject().SetActive(false);
    if (MyRecorder) {
        MyRecorder->SetRecPanel();
        // A passed take hides the record button, so it has to be shown again for the next
        // question.
        if (MyRecorder->RecordBtn) MyRecorder->RecordBtn->gameObject().SetActive(true);
    }
    Show(MissionReadNextBtn, false);
}

// Not while a take is recorded or scored: its close control is hidden then.
void MissionReadCtrl::CloseRecUI() {
    if ((MyRecorder && MyRecorder->isRecording) || take_) return;
    // The judging sound replaced the prompt in MyAudio, so after a failed try the prompt is put
    // back for PlayVoc.
    if (!isFin && MyAudio && MyCtrl) MyAudio->SetAudio(MyCtrl->Media(MyNum).question_audioWav);
    Show(MissionReadRec, false);
}

void MissionReadCtrl::RecordMyVoc() {
    if (isFin || take_ || !MyRecorder) return;
    MyRecorder->RecordMyVoc();
}

void MissionReadCtrl::RecordStarting() {
    if (MyAudio) MyAudio->StopAudio();
}

void MissionReadCtrl::RecordStarted() {
    Show(MissionReadClose, false);
    if (MissionReadState) MissionReadState->gameObject().SetActive(false);
}

void MissionReadCtrl::SendRecording(const std::string& sentence) {
    DropTake();
    take_ = &gameObject().AddComponent<MissionReadTake>();
    take_->MyStage = this;
    if (MyNet) MyNet->SendNewVoice(sentence, take_, nullptr, nullptr);
}

void MissionReadCtrl::RecordSent() {
    ShowState(kScoring);
}

void MissionReadCtrl::ShowState(int index) {
    if (!MissionReadState) return;
    MissionReadState->gameObject().SetActive(true);
    MissionReadState->text = ReadStateTxt[static_cast<size_t>(index)];
    MissionReadState->color = ReadStateColor[static_cast<size_t>(index)];
}

float MissionReadCtrl::PassMark() const {
    const api::PointData* course = MyCtrl ? MyCtrl->Course() : nullptr;
    return PassMarkInForce(course, WrongCount);
}

void MissionReadCtrl::GetVoiceResult(const api::VoiceResult& nowVoice) {
    if (!take_ || !Shown(MissionRead)) return;
    DropTake();
    // Read before WrongCount drops below, so the test panel shows the mark this take was judged
    // by.
    const float mark = PassMark();
    if (SysValue::isTestMode) {
        Show(MissionTest, true);
        if (MissionTestWord && MissionReadTxtEn) MissionTestWord->text = MissionReadTxtEn->text;
        if (MissionTestPass) MissionTestPass->text = TestFigure("Pass:", mark);
        if (MissionTestNow) MissionTestNow->text = TestFigure("Now:", nowVoice.Score);
    }
    const api::PointData* course = MyCtrl ? MyCtrl->Course() : nullptr;
    // A score equal to the mark passes. With no course the list of marks is empty.
    const bool passed = PassesMark(course ? course->score_level : std::vector<float>{}, WrongCount,
                                   nowVoice.Score, MarkRule::AtOrAbove);
    if (passed) {
        if (MyRecorder && MyRecorder->RecordBtn)
            MyRecorder->RecordBtn->gameObject().SetActive(false);
        ShowState(kPassed);
        Show(MissionReadNextBtn, true);
        isFin = true;
    } else {
        if (WrongCount > 0) --WrongCount;
        if (MyCtrl) MyCtrl->RecWrongCount += 1;
        ShowState(kFailed);
        Show(MissionReadClose, true);
        if (MyRecorder) MyRecorder->SetRecordUsable(true);
    }
    quiz::PlaySound(MyAudio, passed ? CorrectSound : WrongSound);
}

// Does nothing until a pass has set isFin. The panels are hidden before GenUI, because the next
// question may open this same stage and hiding afterwards would close it again.
void MissionReadCtrl::CloseUI() {
    if (!isFin || !Shown(MissionRead)) return;
    Show(MissionReadRec, false);
    Show(MissionRead, false);
    if (MyAudio) MyAudio->StopAudio();
    if (MyCtrl) MyCtrl->GenUI();
}

void MissionReadCtrl::MissionCloseUI() {
    if (MyRecorder) MyRecorder->Abort();
    DropTake();
    if (MyAudio) {
        MyAudio->StopAudio();
        MyAudio->SetAudio(nullptr);  // the question's sound is released with the mission
    }
    Show(MissionTest, false);
    Show(MissionReadRec, false);
    Show(MissionRead, false);
}

// Clearing take_ also allows recording again and makes GetVoiceResult ignore a score that still
// arrives.
void MissionReadCtrl::DropTake() {
    if (take_) engine::Destroy(*take_);
    take_ = nullptr;
}

}  // namespace app
