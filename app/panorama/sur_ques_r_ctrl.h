// The speaking question of a question pin: the pupil hears the question and the sentence, records
// it on the shared recording routine, and the speech service scores the take; it is right only
// when the score is above the course's pass mark in force, which eases after each failed try.
#pragma once
#include <array>
#include <string>

#include "app/net/callers.h"
#include "app/panorama/sur_ques_kind.h"
#include "app/speech/voice_recorder.h"

namespace app {

class SurQuesRCtrl : public SurQuesKind, public VoiceRecordOwner, public VoiceResultCaller {
  public:
    VoiceRecorder* MyRecorder = nullptr;
    engine::Button* SurRecordSound = nullptr;
    engine::Text* SurRecordAns = nullptr;
    engine::Button* SurRecordAnsSound = nullptr;
    engine::Text* SurRecordAnsSoundIcon = nullptr;
    std::array<std::string, 2> AnsSoundIcon;  // [0] idle, [1] playing
    engine::Button* SurRecordAnsRecord = nullptr;
    engine::GameObject* SurRecordAnsRecordHint = nullptr;
    bool isAnsSound = false;
    int WrongCount = 2;

    void Update() override;

    void SetUI(MakerBtn& nowBtn) override;
    bool CanAsk(const api::PinQues& question) const override;
    void PlayQues() override;
    void PlayAns();
    void RecordMyVoc();
    void GetVoiceResult(const api::VoiceResult& nowVoice) override;
    // The pass mark in force for the next take.
    bool Passes(float score) const;

    void RecordStarting() override;
    void RecordStarted() override;
    void RecordStopped() override;
    void SendRecording(const std::string& sentence) override;

  private:
    void SetSoundsUsable(bool usable);
};

}  // namespace app
