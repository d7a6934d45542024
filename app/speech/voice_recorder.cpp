/*
 * Runs a spoken take as two states held in isRecording: RecordMyVoc switches between them, Update
 * measures and draws the running take, and stopping trims the clip, writes the WAV file and hands
 * over to the owner. RecordTime ties these steps together: Update sums it, ShowTime prints it and
 * CutAudio cuts by it, so the counter and the length of the take come from one number. SetRecPanel
 * has to run before the first take, because it collects the wave bars that GetMaxVolume and
 * ResetWaveLines work on.
 */
#include "app/speech/voice_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/sys_value.h"
#include "app/media/button_picture.h"
#include "app/speech/sav_wav.h"
#include "engine/audio/microphone.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

std::string VoiceRecorder::TimeLabel(float seconds) {
    // The cast drops the fraction and a negative time counts as 0: 125.7 s becomes 125 and prints
    // "02:05".
    const int whole = std::max(0, static_cast<int>(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

int VoiceRecorder::TrimmedFrames(float seconds, int rate, int recorded) {
    // 2.5 s at 8000 gives 20000 frames. The clamp comes before the cast to int, since converting a
    // double outside the range of int is undefined; 60.02 s gives 480160 and is held to 480000
    // when that many were recorded.
    const double frames = std::floor(static_cast<double>(seconds) * rate);
    return static_cast<int>(std::clamp(frames, 0.0, static_cast<double>(recorded)));
}

const std::string& VoiceRecorder::NoMicrophoneMessage() {
    static const std::string traditional = "找不到麥克風，無法錄音。";
    static const std::string simplified = "找不到麦克风，无法录音。";
    return SysValue::Pick(traditional, simplified);
}

void VoiceRecorder::RecordMyVoc() {
    if (isRecording)
        StopRecording();
    else
        StartRecording();
}

void VoiceRecorder::StartRecording() {
    if (MyOwner) MyOwner->RecordStarting();
    const auto microphones = engine::Microphone::devices();
    device = microphones.empty() ? std::string() : microphones.front();
    myAudioClip = device.empty()
                      ? nullptr
                      : engine::Microphone::Start(device, false, kLengthSeconds, kFrequency);
    // A null clip covers both a missing device and a failed start. isRecording is still false
    // here, so the next press tries again from the beginning.
    if (!myAudioClip) {
        engine::Debug::Log("VoiceRecorder: nothing recorded, no microphone to record with");
        if (MessageText) MessageText->text = NoMicrophoneMessage();
        return;
    }
    if (RecordBtn) SetButtonPicture(&RecordBtn->gameObject(), RecState[1]);
    SetRecordUsable(false);
    if (MyOwner) MyOwner->RecordStarted();
    isRecording = true;
    RecordTime = 0;
    elapsed_ = 0;
    ShowTime();
    StartTask(CanStopRecord());
}

engine::Task VoiceRecorder::CanStopRecord() {
    co_await engine::WaitForSeconds(1.0f);
    // The check keeps a take that ended within the second from making the button usable while the
    // owner is still handling it.
    if (isRecording) SetRecordUsable(true);
}

void VoiceRecorder::StopRecording() {
    SetRecordUsable(false);
    if (RecordBtn) SetButtonPicture(&RecordBtn->gameObject(), RecState[0]);
    engine::Microphone::End(device);
    // From here on Update adds no more time, so the RecordTime that CutAudio reads below is final.
    isRecording = false;
    if (MyOwner) MyOwner->RecordStopped();
    CutAudio();
    // Saving stands between the cut and SendRecording: the owner is handed only the sentence and
    // relies on the file already holding the trimmed take.
    if (myAudioClip) SavWav::Save(kFileName, *myAudioClip);
    ResetWaveLines();
    if (MyOwner) MyOwner->SendRecording(SentenceText ? SentenceText->text : std::string());
    if (MyOwner) MyOwner->RecordSent();
}

void VoiceRecorder::CutAudio() {
    // An empty clip is left as it is; its length of 0 would otherwise be the divisor in the next
    // step.
    if (!myAudioClip || myAudioClip->length() <= 0) return;
    // The rate is taken from the clip itself instead of kFrequency: 480000 samples over 60 s give
    // 8000, and a RecordTime of 2.5 s then keeps 20000 frames.
    const float rate = static_cast<float>(myAudioClip->samples()) / myAudioClip->length();
    const int frames = TrimmedFrames(RecordTime, static_cast<int>(rate), myAudioClip->samples());
    std::vector<float> samples(static_cast<size_t>(frames) * myAudioClip->channels);
    if (frames > 0) myAudioClip->GetData(samples, 0);
    auto trimmed = engine::AudioClip::Create(kTrimmedName, frames, 1, static_cast<int>(rate));
    if (frames > 0) trimmed->SetData(samples, 0);
    myAudioClip = trimmed;
}

void VoiceRecorder::GetMaxVolume() {
    // At position 1000 the window starts at sample 873. At position 126 the start would be -1, so
    // the bars stay as they are.
    const int p = engine::Microphone::GetPosition(device) - (kWaveSamples - 1);
    if (p < 0 || !myAudioClip) return;
    std::vector<float> samples(kWaveSamples);
    if (!myAudioClip->GetData(samples, p)) return;
    // Every fourth sample drives one bar, which spreads 128 samples over 32 bars; a sample of 0.05
    // gives a height of 6 + 50 = 56. With fewer bars wired the loop ends early.
    for (int i = 0; i < kWaveSamples; i += 4) {
        const size_t bar = static_cast<size_t>(i / 4);
        if (bar >= WaveLines.size()) break;
        WaveLines[bar]->rect.sizeDelta = {1, kBarRest + 1000 * samples[i]};
    }
}

void VoiceRecorder::SetRecPanel() {
    // Cleared first because the panel can be set up repeatedly, and the same bars would otherwise
    // be listed twice.
    WaveLines.clear();
    if (WaveLineRoot)
        for (size_t i = 0; i < WaveLineRoot->childCount(); ++i)
            WaveLines.push_back(&WaveLineRoot->child(i));
    ResetWaveLines();
    RecordTime = 0;
    elapsed_ = 0;
    ShowTime();
    if (RecordBtn) SetButtonPicture(&RecordBtn->gameObject(), RecState[0]);
    SetRecordUsable(true);
}

void VoiceRecorder::Abort() {
    // Ends a waiting CanStopRecord, which could otherwise make the button usable too early in a
    // take started soon after this one.
    StopAllTasks();
    if (isRecording) engine::Microphone::End(device);
    isRecording = false;
    SetRecPanel();
}

void VoiceRecorder::ResetWaveLines() {
    for (auto* bar : WaveLines) bar->rect.sizeDelta = {1, kBarRest};
}

void VoiceRecorder::SetRecordUsable(bool usable) {
    if (RecordBtn) RecordBtn->interactable = usable;
}

void VoiceRecorder::ShowTime() {
    if (!TimeText) return;
    std::string label = TimeLabel(RecordTime);
    // The label is written only when the text changes, about once a second instead of in each
    // frame.
    if (TimeText->text != label) TimeText->text = std::move(label);
}

void VoiceRecorder::Update() {
    if (!isRecording || !RecordScreen || !RecordScreen->activeInHierarchy()) return;
    GetMaxVolume();
    // Summed in double: a float sum of 1800 frames of 1/30 s reads 59.9994 s, a counter of
    // 00:59 and a take one sample short after a minute.
    elapsed_ += engine::Time::deltaTime();
    RecordTime = static_cast<float>(elapsed_);
    ShowTime();
}

void VoiceRecorder::OnDestroy() {
    // A screen torn down mid-recording (the way back to login) leaves no microphone running.
    if (isRecording) engine::Microphone::End(device);
    isRecording = false;
}

}  // namespace app
