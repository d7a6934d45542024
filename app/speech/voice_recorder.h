// The recording routine of every screen that lets the pupil speak an answer for scoring (the
// illustrated dictionary, the mission's read-aloud stage and the panorama's speaking
// question). One VoiceRecorder sits beside the owner's controller; the owner's screen builder
// wires its record button, wave bars and labels, and the owner implements VoiceRecordOwner to
// add what is its own (stopping its audio, hiding its controls, sending with itself as the
// caller, showing a scoring notice).
//
// One press of the record button starts a recording on the first microphone (60 s buffer at
// 8000 samples a second, no looping); the button stays unusable for the first second. While
// the owner's screen is shown, each frame sets 32 wave bars from the newest 128 samples, adds
// the frame's time to RecordTime and shows it as "mm:ss". The next press stops: the button
// becomes unusable (the owner makes it usable again once the score is handled), the clip is
// trimmed to RecordTime (never past what the buffer holds), saved as "myfile.wav" in the
// temporary cache folder, the bars go back to 6 high, and the owner sends the text of the
// sentence label for scoring.
//
// Without a microphone nothing is recorded: the message label says so and the button stays
// as it was.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

// What an owner adds to the routine, called in this order.
class VoiceRecordOwner {
  public:
    virtual ~VoiceRecordOwner() = default;
    // Before the microphone starts (and also when there is none).
    virtual void RecordStarting() {}
    // The recording runs.
    virtual void RecordStarted() {}
    // The microphone has stopped; the clip is not trimmed yet.
    virtual void RecordStopped() {}
    // The take is in the WAV file: send it for scoring with the owner in its slot.
    virtual void SendRecording(const std::string& sentence) = 0;
    // After sending.
    virtual void RecordSent() {}
};

class VoiceRecorder : public engine::Component {
  public:
    static constexpr int kLengthSeconds = 60;
    static constexpr int kFrequency = 8000;
    static constexpr int kWaveBars = 32;
    static constexpr int kWaveSamples = 128;
    static constexpr float kBarRest = 6;  // height of a bar on a silent input
    static constexpr const char* kFileName = "myfile";
    static constexpr const char* kTrimmedName = "RecordedSound";

    // The recording state.
    std::string device;
    std::shared_ptr<engine::AudioClip> myAudioClip;
    float RecordTime = 0;  // seconds, summed from the frame times
    bool isRecording = false;
    std::vector<engine::GameObject*> WaveLines;

    // Wired by the owner's screen builder.
    VoiceRecordOwner* MyOwner = nullptr;
    engine::GameObject* RecordScreen = nullptr;  // the frames count only while it is shown
    engine::Button* RecordBtn = nullptr;         // its picture is its icon label
    std::array<std::string, 2> RecState;         // [0] idle, [1] recording
    engine::GameObject* WaveLineRoot = nullptr;  // at least 32 children
    engine::Text* TimeText = nullptr;            // the mm:ss counter; none on some owners
    engine::Text* SentenceText = nullptr;        // the English sentence sent for scoring
    engine::Text* MessageText = nullptr;         // where "no microphone" is said

    // The record button's action: starts a recording, or stops the one running and sends it.
    void RecordMyVoc();
    // Makes the record button usable one second after the start.
    engine::Task CanStopRecord();
    // Sets the wave bars from the newest samples; nothing while fewer than 128 are in.
    void GetMaxVolume();
    // Replaces myAudioClip by its first RecordTime seconds, named "RecordedSound".
    void CutAudio();

    // For the owner's panel when it opens: the bars are WaveLineRoot's children, the counter
    // reads "00:00", the button shows its idle picture and is usable.
    void SetRecPanel();
    void ResetWaveLines();
    void SetRecordUsable(bool usable);
    // The owner's screen closes mid-take: the microphone stops, nothing is sent, and the panel
    // is as SetRecPanel leaves it.
    void Abort();

    void Update() override;
    void OnDestroy() override;

    // "mm:ss" of whole minutes and seconds: 59.9 s is "00:59", 65 s "01:05".
    static std::string TimeLabel(float seconds);
    // Sample frames of a take of that many seconds at that rate, at most `recorded`.
    static int TrimmedFrames(float seconds, int rate, int recorded);
    // Said when the device has no microphone, in the edition's script.
    static const std::string& NoMicrophoneMessage();

  private:
    void StartRecording();
    void StopRecording();
    void ShowTime();
    double elapsed_ = 0;  // RecordTime, before it is rounded to a float
};

}  // namespace app
