/*
 * Runs one speaking question from recording to verdict. The recorder calls back through
 * RecordStarting, RecordStarted and RecordStopped, SendRecording passes the take on for scoring
 * with this object as the receiver, and GetVoiceResult judges the score. The sound buttons are
 * locked when recording starts and stay so until SetUI runs again.
 */
#include "app/panorama/sur_ques_r_ctrl.h"

#include "app/media/audio_root.h"
#include "app/net/net_center.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "app/panorama/sur_ques_ctrl.h"
#include "app/speech/pass_mark.h"

namespace app {

namespace {
SurMainCtrl* DriverOf(const MakerBtn* btn) {
    return btn && btn->MyMenuLoad ? btn->MyMenuLoad->MyMainCtrl : nullptr;
}
}  // namespace

// A sentence of only spaces, tabs or line breaks counts as nothing to say, and
// SurQuesCtrl::SetQues then passes the question over.
bool SurQuesRCtrl::CanAsk(const api::PinQues& question) const {
    return question.answer_title.find_first_not_of(" \t\r\n") != std::string::npos;
}

void SurQuesRCtrl::SetUI(MakerBtn& nowBtn) {
    // WrongCount is deliberately not reset in this method: SetUI also runs when the same question
    // returns after a wrong answer, and a reset would undo the eased mark.
    SurQuesKind::SetUI(nowBtn);
    const api::PinQues* q = Question();
    if (SurRecordAns) SurRecordAns->text = q ? q->answer_title : "";
    SetSoundsUsable(true);
    isAnsSound = false;
    if (SurRecordAnsSoundIcon) SurRecordAnsSoundIcon->text = AnsSoundIcon[0];
    const PinQuesMedia* sounds = QuestionMedia();
    if (SurRecordAnsSound)
        SurRecordAnsSound->gameObject().SetActive(sounds && sounds->answer_audioWav);
    if (SurRecordAnsRecordHint) SurRecordAnsRecordHint->SetActive(true);
    if (MyRecorder) {
        MyRecorder->SetRecPanel();
        if (MyRecorder->WaveLineRoot) MyRecorder->WaveLineRoot->SetActive(false);
    }
}

// SurRecordSound's state is more than a look: SurQuesCtrl::OpenLeaveUI reads it and refuses to
// leave while it is off.
void SurQuesRCtrl::SetSoundsUsable(bool usable) {
    if (SurRecordSound) SurRecordSound->interactable = usable;
    if (SurRecordAnsSound) SurRecordAnsSound->interactable = usable;
}

void SurQuesRCtrl::Update() {
    // The answer icon follows the audio source only after PlayAns. PlayQues clears the flag, so
    // the question's sound does not show as the answer playing.
    if (!Shown() || !isAnsSound || !SurRecordAnsSoundIcon) return;
    const bool playing = MyAudio && MyAudio->source && MyAudio->source->isPlaying();
    SurRecordAnsSoundIcon->text = AnsSoundIcon[playing ? 1 : 0];
}

void SurQuesRCtrl::PlayQues() {
    isAnsSound = false;
    if (SurRecordAnsSoundIcon) SurRecordAnsSoundIcon->text = AnsSoundIcon[0];
    SurQuesKind::PlayQues();
}

void SurQuesRCtrl::PlayAns() {
    isAnsSound = true;
    const PinQuesMedia* media = QuestionMedia();
    PlayClip(media ? media->answer_audioWav : nullptr);
}

void SurQuesRCtrl::RecordMyVoc() {
    if (MyRecorder) MyRecorder->RecordMyVoc();
}

void SurQuesRCtrl::RecordStarting() {
    if (MyAudio) MyAudio->StopAudio();
}

void SurQuesRCtrl::RecordStarted() {
    if (MyRecorder && MyRecorder->WaveLineRoot) MyRecorder->WaveLineRoot->SetActive(true);
    if (SurRecordAnsRecordHint) SurRecordAnsRecordHint->SetActive(false);
    SetSoundsUsable(false);
}

void SurQuesRCtrl::RecordStopped() {
    if (MyCtrl && MyCtrl->SurMissionRecordBG) MyCtrl->SurMissionRecordBG->SetActive(true);
    if (MyRecorder && MyRecorder->WaveLineRoot) MyRecorder->WaveLineRoot->SetActive(false);
    if (SurRecordAnsRecordHint) SurRecordAnsRecordHint->SetActive(true);
}

void SurQuesRCtrl::SendRecording(const std::string& sentence) {
    SurMainCtrl* main = DriverOf(MyBtn);
    if (main && main->MyNet) main->MyNet->SendNewVoice(sentence, this, nullptr, nullptr);
}

// Above the mark in force; a course without marks passes every score.
bool SurQuesRCtrl::Passes(float score) const {
    const SurMainCtrl* main = DriverOf(MyBtn);
    const api::PointData* course = main ? main->Course() : nullptr;
    return PassesMark(course ? course->score_level : std::vector<float>{}, WrongCount, score,
                      MarkRule::Above);
}

// The score is judged before WrongCount changes, so a failed try eases only the next take.
// Starting at 2, failures give 1, then 0, where it stays; a right answer restores 2.
void SurQuesRCtrl::GetVoiceResult(const api::VoiceResult& nowVoice) {
    if (MyCtrl && MyCtrl->SurMissionRecordBG) MyCtrl->SurMissionRecordBG->SetActive(false);
    if (!MyCtrl) return;
    const bool right = Passes(nowVoice.Score);
    if (right)
        WrongCount = 2;
    else if (WrongCount > 0)
        --WrongCount;
    ShowVerdict(right);
}

}  // namespace app
