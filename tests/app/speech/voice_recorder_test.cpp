// The shared recording routine on a bare recording panel: the one-second lock, the wave bars,
// the counter, the trimming and the WAV file, the order of the owner's steps, and the edges
// (no microphone, a recording held past the buffer).
#include "app/speech/voice_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/media/button_picture.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/ui_builder.h"
#include "app/speech/sav_wav.h"
#include "engine/app/application.h"
#include "engine/assets/asset_files.h"
#include "engine/audio/microphone.h"
#include "tests/app/support/app_fixture.h"
#include "tests/app/support/caller_stubs.h"

using namespace app;

namespace {

// Writes each step the recorder asks of its owner into the shared call log, so a test can compare
// the whole sequence at once. SendRecording returns immediately and adds the sentence to its
// entry.
struct Owner : apptest::CallerStub, VoiceRecordOwner {
    void RecordStarting() override { Called("starting"); }
    void RecordStarted() override { Called("started"); }
    void RecordStopped() override { Called("stopped"); }
    void SendRecording(const std::string& sentence) override { Called("send " + sentence); }
    void RecordSent() override { Called("sent"); }
};

// Wires a recorder to a panel built by hand, with no dictionary screen or speech service behind
// it. SetUp fills in the recorder's fields first, then runs a frame and calls SetRecPanel, so each
// test begins with an idle panel.
struct RecorderTest : apptest::AppFixture {
    VoiceRecorder* rec = nullptr;
    engine::Button* button = nullptr;
    engine::Text* sentence = nullptr;
    engine::Text* message = nullptr;
    apptest::CallLog calls;

    void SetUp() override {
        engine::GameObject& canvas = ui::Canvas("RecCanvas");
        engine::GameObject& panel = ui::Node(canvas, "RecPanel", ui::Fill());
        rec = &panel.AddComponent<VoiceRecorder>();
        rec->MyOwner = &apptest::AddStub<Owner>(panel, calls);
        rec->RecordScreen = &panel;
        // The picture at rest comes first, the one shown while recording second.
        rec->RecState = {"idle", "busy"};
        button = &ui::IconButton(panel, "RecBtn", {}, "idle", "VoiceRecorder.RecordMyVoc",
                                 [this] { rec->RecordMyVoc(); });
        rec->RecordBtn = button;
        rec->WaveLineRoot = &ui::Node(panel, "WaveLineRoot", {});
        // The tests look at the bars through rec->WaveLines, which the fixture leaves for the
        // recorder to fill.
        for (int i = 0; i < VoiceRecorder::kWaveBars; ++i)
            ui::Node(*rec->WaveLineRoot, "WaveLine", {});
        rec->TimeText = &ui::Label(panel, "RecTime", {}, "");
        sentence = rec->SentenceText = &ui::Label(panel, "RecEn", {}, "Good morning!");
        message = rec->MessageText = &ui::Label(panel, "RecHint", {}, "say it");
        Frames(1);
        rec->SetRecPanel();
    }

    // Presses the record button now (between frames), as a tap would.
    bool Press() { return button->Press(); }
    float BarHeight(int i) const { return rec->WaveLines[i]->rect.sizeDelta.y; }
    std::string Picture() const { return ButtonPicture(&button->gameObject()); }
    // A missing file comes back as an empty vector, so a size check fails cleanly instead of
    // reading nothing.
    static std::vector<uint8_t> SavedFile() {
        return engine::ReadFileBytes(SavWav::PathOf(VoiceRecorder::kFileName))
            .value_or(std::vector<uint8_t>{});
    }
};

// WAV numbers are little-endian: bytes 80 3E 00 00 give 0x80 + 0x3E00 = 16000. The top byte is
// widened to unsigned before the shift, as 128 or more shifted by 24 does not fit a signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Returns the raw bits; for a sample the caller casts to int16_t to get the sign back.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

}  // namespace

TEST(RecorderTextTest, CounterShowsWholeMinutesAndSeconds) {
    // Seconds are cut, not rounded, so 59.9 still reads 00:59, and a negative time reads as zero.
    const std::vector<std::pair<float, const char*>> cases = {
        {0, "00:00"},  {0.99f, "00:00"},  {59.9f, "00:59"}, {60, "01:00"},
        {65, "01:05"}, {600.5f, "10:00"}, {-1, "00:00"}};
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(VoiceRecorder::TimeLabel(seconds), label) << seconds;
}

TEST(RecorderTextTest, TrimmedLengthFollowsTheTimeButNeverPassesWhatWasRecorded) {
    EXPECT_EQ(VoiceRecorder::TrimmedFrames(2.5f, 8000, 480000), 20000);
    // 1.00012 s * 8000 is 8000.96, and the part frame is dropped.
    EXPECT_EQ(VoiceRecorder::TrimmedFrames(1.00012f, 8000, 480000), 8000);
    // 75 s would be 600,000 frames, more than the 480,000 recorded, so the recorded count wins.
    EXPECT_EQ(VoiceRecorder::TrimmedFrames(75.0f, 8000, 480000), 480000);
    EXPECT_EQ(VoiceRecorder::TrimmedFrames(0, 8000, 480000), 0);
}

TEST_F(RecorderTest, TheButtonIsLockedForTheFirstSecondThenStopsTheRecording) {
    ASSERT_TRUE(Press());
    EXPECT_TRUE(rec->isRecording);
    EXPECT_EQ(Picture(), "busy");
    EXPECT_FALSE(button->interactable);
    Frames(27);  // 0.9 s
    EXPECT_FALSE(Press());
    EXPECT_TRUE(rec->isRecording);
    // 27 + 4 frames are 1.03 s, just past the lock.
    Frames(4);
    EXPECT_TRUE(button->interactable);
    ASSERT_TRUE(Press());
    EXPECT_FALSE(rec->isRecording);
    EXPECT_FALSE(engine::Microphone::IsRecording(rec->device));
    EXPECT_EQ(Picture(), "idle");
    EXPECT_FALSE(button->interactable);  // until the owner has the score
    // The stub owner sends at once, so the whole sequence is in the log as soon as the stopping
    // press returns.
    EXPECT_EQ(calls,
              (apptest::CallLog{"starting", "started", "stopped", "send Good morning!", "sent"}));
}

TEST_F(RecorderTest, BarsRestUntil128SamplesAreInThenFollowTheNewestOnes) {
    backend->options().fixedDelta = 0.01f;  // 80 samples a frame
    engine::Microphone::SetSource(engine::MicrophoneSource::Tone(440, 0.25f));
    ASSERT_TRUE(Press());
    Frames(2);  // the bars saw 0, then 79 samples
    // Read between frames, this is the position the next frame's bars are drawn from.
    const int position = engine::Microphone::GetPosition(rec->device);
    ASSERT_GE(position, VoiceRecorder::kWaveSamples - 1);
    for (int i = 0; i < VoiceRecorder::kWaveBars; ++i) ASSERT_EQ(BarHeight(i), 6) << i;
    Frames(1);
    // Set from the 128 samples up to the position the frame began with.
    const int from = position - (VoiceRecorder::kWaveSamples - 1);
    const auto& samples = rec->myAudioClip->data;
    bool moved = false;
    for (int i = 0; i < VoiceRecorder::kWaveBars; ++i) {
        EXPECT_FLOAT_EQ(BarHeight(i), 6 + 1000 * samples[from + 4 * i]) << i;
        EXPECT_EQ(rec->WaveLines[i]->rect.sizeDelta.x, 1);
        moved = moved || BarHeight(i) != 6;
    }
    // Guards against a silent window, in which bars that never moved would pass the checks above.
    EXPECT_TRUE(moved);
    Frames(100);
    ASSERT_TRUE(Press());
    // Stopping puts the bars back to their resting height of 6.
    for (int i = 0; i < VoiceRecorder::kWaveBars; ++i) EXPECT_EQ(BarHeight(i), 6) << i;
}

TEST_F(RecorderTest, CounterReadsTheRecordedTime) {
    EXPECT_EQ(rec->TimeText->text, "00:00");
    ASSERT_TRUE(Press());
    Frames(1797);  // 59.9 s of frames
    EXPECT_EQ(rec->TimeText->text, "00:59");
    Frames(3);
    EXPECT_EQ(rec->TimeText->text, "01:00");
}

TEST_F(RecorderTest, CountsOnlyWhileItsScreenIsShown) {
    ASSERT_TRUE(Press());
    Frames(30);
    rec->RecordScreen->SetActive(false);
    Frames(30);
    rec->RecordScreen->SetActive(true);
    // Sixty frames have passed, but the thirty with the screen hidden add nothing to the time.
    EXPECT_NEAR(rec->RecordTime, 1.0f, 1e-4);
}

// 2.5 s of a tone louder than full scale: 20,000 sample frames, saved byte for byte as the
// canonical 16-bit file with every sample clamped before it is scaled.
TEST_F(RecorderTest, ATwoAndAHalfSecondTakeIsTrimmedAndSavedAsTheWavFile) {
    const auto source = engine::MicrophoneSource::Tone(300, 1.25f);
    engine::Microphone::SetSource(source);
    ASSERT_TRUE(Press());
    // 75 frames at 30 a second are the 2.5 s.
    Frames(75);
    ASSERT_TRUE(Press());
    ASSERT_TRUE(rec->myAudioClip);
    EXPECT_EQ(rec->myAudioClip->name, "RecordedSound");
    EXPECT_EQ(rec->myAudioClip->samples(), 20000);
    EXPECT_EQ(rec->myAudioClip->channels, 1);
    EXPECT_EQ(rec->myAudioClip->frequency, 8000);

    const auto wav = SavedFile();
    // A 44-byte header, then 20,000 samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 40000u);
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, eight bytes in all: 40,044 - 8 =
    // 40,036.
    EXPECT_EQ(U32(wav, 4), 36u + 40000u);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(U32(wav, 16), 16u);
    EXPECT_EQ(U16(wav, 20), 1);  // PCM
    EXPECT_EQ(U16(wav, 22), 1);  // channels
    EXPECT_EQ(U32(wav, 24), 8000u);
    // Bytes a second: 8000 frames * 1 channel * 2 bytes. The next field is the size of one frame,
    // 2.
    EXPECT_EQ(U32(wav, 28), 16000u);
    EXPECT_EQ(U16(wav, 32), 2);
    EXPECT_EQ(U16(wav, 34), 16);
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(U32(wav, 40), 40000u);
    int clamped = 0;
    for (int i = 0; i < 20000; ++i) {
        const float heard = source.SampleAt(i, 8000);
        // Scaling cuts towards zero: 1.25 is clamped to 1 and gives 32767, while -0.5 gives
        // -16383.5 and is stored as -16383.
        const auto expected =
            static_cast<int16_t>(std::trunc(std::clamp(heard, -1.0f, 1.0f) * 32767.0f));
        ASSERT_EQ(static_cast<int16_t>(U16(wav, 44 + 2 * i)), expected) << i;
        clamped += std::abs(heard) > 1;
    }
    // Proves the tone really went past full scale, so the clamping was exercised.
    EXPECT_GT(clamped, 0);
}

TEST_F(RecorderTest, ATakeHeldPastTheBufferKeepsTheSixtySecondsItHolds) {
    ASSERT_TRUE(Press());
    Frames(61 * 30);
    // The counter runs on past the buffer, while the clip stops at 60 s * 8000 = 480,000 samples,
    // or 960,000 bytes.
    EXPECT_EQ(rec->TimeText->text, "01:01");
    ASSERT_TRUE(Press());
    EXPECT_EQ(rec->myAudioClip->samples(), 480000);
    EXPECT_EQ(SavedFile().size(), 44u + 960000u);
}

TEST_F(RecorderTest, WithoutAMicrophoneItSaysSoAndRecordsNothing) {
    // The empty device list is what makes the microphone absent.
    engine::Microphone::SetInput(std::make_unique<engine::ScriptedMicrophone>(
        engine::MicrophoneSource::Silence(), std::vector<std::string>{}));
    // The press itself is accepted; it is the recorder that declines to record.
    EXPECT_TRUE(Press());
    EXPECT_FALSE(rec->isRecording);
    EXPECT_EQ(message->text, VoiceRecorder::NoMicrophoneMessage());
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(Picture(), "idle");
    Frames(40);
    // The owner is told before the microphone is looked for, so the first step is logged and none
    // of the later ones.
    EXPECT_EQ(calls, (apptest::CallLog{"starting"}));
    EXPECT_FALSE(std::filesystem::exists(SavWav::PathOf(VoiceRecorder::kFileName)));
}

TEST_F(RecorderTest, TheWavFileGoesIntoACacheFolderThatIsNotThereYet) {
    // Changed after the panel was built, so the recorder has to look the folder up when it saves.
    // Neither level of it exists yet.
    engine::Application::State().temporaryCachePath = (dataDir / "fresh" / "cache").string();
    ASSERT_TRUE(Press());
    Frames(31);
    ASSERT_TRUE(Press());
    EXPECT_EQ(SavWav::PathOf("myfile"), (dataDir / "fresh" / "cache" / "myfile.wav").string());
    EXPECT_EQ(SavedFile().size(),
              44u + 2u * VoiceRecorder::TrimmedFrames(rec->RecordTime, 8000, 480000));
}
