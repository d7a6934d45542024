// The read-aloud stage of a mission (mode 3): the question with its spoken prompt, then a
// recording panel with an English sentence that the pupil reads aloud. The speech service scores
// each take; it passes when the score reaches the pass mark in force, which is lowered after each
// failed try down to the course's third mark. Every failed try is one wrong answer of the
// recording kind.
//
// Each take is scored for the stage as it was when the take was sent: leaving the mission stops
// the microphone, and a score arriving for a stage that has closed meanwhile (or for an earlier
// take) is dropped without a sound or a count.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/mission/mission_stage.h"
#include "app/net/callers.h"
#include "app/speech/voice_recorder.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
class NetCenter;
class MissionReadCtrl;

// Receives the score of one take and hands it to its stage; destroyed when the stage closes or
// the next take is sent, so that a late reply finds nobody.
class MissionReadTake : public engine::Component, public VoiceResultCaller {
  public:
    MissionReadCtrl* MyStage = nullptr;
    void GetVoiceResult(const api::VoiceResult& nowVoice) override;
};

class MissionReadCtrl : public MissionStage, public VoiceRecordOwner {
  public:
    NetCenter* MyNet = nullptr;
    AudioRoot* MyAudio = nullptr;
    VoiceRecorder* MyRecorder = nullptr;
    int32_t MyNum = 0;
    bool isFin = false;
    int32_t WrongCount = 2;

    engine::GameObject* MissionRead = nullptr;
    engine::GameObject* MissionReadListen = nullptr;  // a button; its picture is its icon label
    std::array<std::string, 2> ListenState;           // [0] idle, [1] sound playing
    engine::GameObject* MissionReadQuesRoot = nullptr;
    engine::Text* MissionReadQues = nullptr;
    engine::GameObject* MissionReadRec = nullptr;
    engine::GameObject* MissionReadClose = nullptr;
    engine::Text* MissionReadTxtEn = nullptr;
    engine::Text* MissionReadState = nullptr;
    std::array<std::string, 3> ReadStateTxt;  // [0] scoring, [1] failed try, [2] passed
    std::array<engine::Color, 3> ReadStateColor{};
    engine::GameObject* MissionReadNextBtn = nullptr;
    std::shared_ptr<engine::AudioClip> CorrectSound, WrongSound;
    engine::GameObject* MissionTest = nullptr;
    engine::Text* MissionTestWord = nullptr;
    engine::Text* MissionTestPass = nullptr;
    engine::Text* MissionTestNow = nullptr;

    void Awake() override;
    void Update() override;

    void SetUI(int nowNum) override;
    void MissionCloseUI() override;
    bool PanelShown() const override;

    void OpenQuesUI();
    void CloseQuesUI();
    void PlayVoc();
    void SetRecUI();
    void CloseRecUI();
    void RecordMyVoc();
    // The score of the take in flight (through its MissionReadTake).
    void GetVoiceResult(const api::VoiceResult& nowVoice);
    void CloseUI();

    // "Pass:80", "Now:72.5": the test panel's figures.
    static std::string TestFigure(const char* label, float value);

  protected:
    void RecordStarting() override;
    void RecordStarted() override;
    void SendRecording(const std::string& sentence) override;
    void RecordSent() override;

  private:
    float PassMark() const;
    void ShowState(int index);
    void DropTake();
    MissionReadTake* take_ = nullptr;  // the take being scored, if any
};

}  // namespace app
