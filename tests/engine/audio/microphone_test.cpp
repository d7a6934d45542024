/*
 * Records from a simulated microphone and checks the clip it fills. Microphone::Start hands back a
 * clip at once, engine ticks then write the samples due, and GetPosition tells where the next one
 * goes. What is heard comes from a MicrophoneSource (silence, a tone or a WAV file) or from a
 * MicrophoneInput that delivers samples of its own. Source and input are set through static calls
 * on Microphone, while time comes from the fixture's engine, so a recording grows when Run or the
 * automation ticks it.
 */
#include "engine/audio/microphone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/assets/asset_files.h"
#include "engine/audio/audio_codecs.h"
#include "engine/audio/microphone_automation.h"
#include "engine/automation/automation.h"
#include "tests/engine/audio/media_test_support.h"

using namespace engine;
using media_test::LogWatch;

namespace {
constexpr int kRate = 8000;

struct MicrophoneTest : ::testing::Test {
    Engine engine;
    std::string device;
    // at(0) throws when no device is listed, which fails the test before its body runs.
    void SetUp() override { device = Microphone::devices().at(0); }
    // The default frame of 1/30 s is worth 266.67 samples at 8000 Hz.
    void Run(int frames, float dt = 1.0f / 30) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
};

// The phase is 0 at sample 0 of a recording. Sample 2 of a 1000 Hz tone is a quarter cycle in (2 *
// 1000 / 8000), so it holds the full amplitude.
float ToneAt(int i, float hz, float amplitude) {
    return amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
}
}  // namespace

TEST_F(MicrophoneTest, TheHeadlessMicrophoneIsListedAndSilentUntilToldOtherwise) {
    EXPECT_EQ(Microphone::devices(), std::vector<std::string>{ScriptedMicrophone::kDefaultDevice});
    auto clip = Microphone::Start(device, false, 60, kRate);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Microphone");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, kRate);
    EXPECT_EQ(clip->samples(), 60 * kRate);
    Run(10);
    EXPECT_GT(Microphone::GetPosition(device), 0);
    for (float v : clip->data) ASSERT_EQ(v, 0.0f);
}

TEST_F(MicrophoneTest, TheWritePositionFollowsGameTime) {
    Microphone::SetSource(MicrophoneSource::Tone(440, 0.5f));
    auto clip = Microphone::Start(device, false, 60, kRate);
    EXPECT_TRUE(Microphone::IsRecording(device));
    EXPECT_EQ(Microphone::GetPosition(device), 0);
    Run(1);
    EXPECT_EQ(Microphone::GetPosition(device), 266);  // 8000 / 30, the fraction carried
    Run(74);                                          // 2.5 s in all
    EXPECT_NEAR(Microphone::GetPosition(device), 20000, 1);
    // The tone is written sample for sample from the start of the recording.
    for (int i : {0, 1, 137, 19000}) EXPECT_NEAR(clip->data[i], ToneAt(i, 440, 0.5f), 1e-4f) << i;
    EXPECT_EQ(clip->data[20010], 0.0f);  // not yet written
}

TEST_F(MicrophoneTest, ALoopingRecordingWrapsItsWritePosition) {
    Microphone::SetSource(MicrophoneSource::Tone(100, 1.0f));
    auto clip = Microphone::Start("", true, 1, kRate);  // "" is the first device
    // 4 * 0.25 s is 8000 samples, exactly the clip's length, so the position is back at 0; 0.3 s
    // more makes 2400.
    Run(4, 0.25f);
    EXPECT_EQ(Microphone::GetPosition(device), 0);
    Run(1, 0.3f);
    EXPECT_EQ(Microphone::GetPosition(device), 2400);
    EXPECT_TRUE(Microphone::IsRecording(device));
    // The newest samples overwrite the oldest: sample 10 now holds recording sample 8010.
    EXPECT_NEAR(clip->data[10], ToneAt(8010, 100, 1.0f), 1e-4f);
}

TEST_F(MicrophoneTest, ANonLoopingRecordingEndsWhenItsClipIsFull) {
    Microphone::SetSource(MicrophoneSource::Tone(100, 1.0f));
    auto clip = Microphone::Start(device, false, 1, kRate);
    // 1.2 s is more than the 1 s clip holds. The recording stops by itself and the position
    // returns to 0, yet the last sample must have been written: it is about -0.08, so a 0 there
    // would show.
    Run(3, 0.4f);
    EXPECT_FALSE(Microphone::IsRecording(device));
    EXPECT_EQ(Microphone::GetPosition(device), 0);
    EXPECT_NEAR(clip->data[kRate - 1], ToneAt(kRate - 1, 100, 1.0f), 1e-4f);
}

TEST_F(MicrophoneTest, EndKeepsTheClipAndAnotherStartBeginsAfresh) {
    Microphone::SetSource(MicrophoneSource::Tone(100, 1.0f));
    auto first = Microphone::Start(device, false, 10, kRate);
    Run(3);
    Microphone::End(device);
    EXPECT_FALSE(Microphone::IsRecording(device));
    EXPECT_EQ(Microphone::GetPosition(device), 0);
    Run(3);
    // Three frames write 800 samples and three more would have reached 1600. Samples 700 and 900
    // both fall on peaks of the 100 Hz tone (80 samples a cycle), so a 0 means that nothing was
    // written there.
    EXPECT_EQ(first->data[900], 0.0f);  // nothing written after End
    EXPECT_NE(first->data[700], 0.0f);
    auto second = Microphone::Start(device, false, 10, kRate);
    // A new clip, so the caller's first recording is not overwritten.
    EXPECT_NE(second, first);
    Run(1);
    EXPECT_EQ(Microphone::GetPosition(device), 266);
    EXPECT_NEAR(second->data[5], ToneAt(5, 100, 1.0f), 1e-4f);  // the tone from its start
}

TEST_F(MicrophoneTest, AWavFileIsHeardResampledToTheRecordingRate) {
    media_test::TempDir dir;
    auto ramp = AudioClip::Create("ramp", 4000, 2, 16000);  // stereo, twice the rate
    for (int i = 0; i < 4000; ++i) {
        ramp->data[2 * i] = i / 8000.0f;
        ramp->data[2 * i + 1] = i / 8000.0f + 0.25f;  // mixes down to i / 8000 + 0.125
    }
    ASSERT_TRUE(WriteFileBytes(dir.File("say.wav"), EncodeWAV(*ramp)));
    auto source = MicrophoneSource::FromWavFile(dir.File("say.wav"));
    // Stops here on failure, since the optional is dereferenced next.
    ASSERT_TRUE(source.has_value());
    Microphone::SetSource(*source);
    auto clip = Microphone::Start(device, false, 1, kRate);
    Run(15);  // 0.5 s: 4000 samples, of which the file fills 2000
    // Recording sample i is file frame 2 * i: sample 100 reads frame 200, and 200 / 8000 + 0.125 =
    // 0.15. The margin covers the file's 16-bit steps.
    for (int i : {0, 100, 1999}) EXPECT_NEAR(clip->data[i], 2 * i / 8000.0f + 0.125f, 2e-4f) << i;
    EXPECT_EQ(clip->data[2100], 0.0f);  // silence after the file
}

TEST_F(MicrophoneTest, MistakesGiveNoRecordingAndALogLine) {
    // Each case has one mistake: an unknown device, no length, no rate.
    const std::vector<std::tuple<std::string, int, int>> cases = {
        {"No Such Device", 10, kRate}, {"", 0, kRate}, {"", 10, 0}};
    for (const auto& [name, seconds, rate] : cases) {
        LogWatch log;
        EXPECT_EQ(Microphone::Start(name, false, seconds, rate), nullptr);
        EXPECT_TRUE(log.Saw("Microphone.Start"));
    }
    EXPECT_FALSE(Microphone::IsRecording(device));
    LogWatch log;
    EXPECT_FALSE(MicrophoneSource::FromWavFile("/nonexistent/voice.wav").has_value());
    EXPECT_TRUE(log.Saw("/nonexistent/voice.wav"));
}

namespace {
// A device that delivers what it "captured", however much game time passed.
struct PushedInput : MicrophoneInput {
    std::vector<float> pending;
    std::vector<std::string> Devices() const override { return {"USB"}; }
    void Capture(const std::string&, int, std::vector<float>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        // Cleared so that a sample is delivered once; without it the next tick would append the
        // same ones again.
        pending.clear();
    }
};
}  // namespace

TEST_F(MicrophoneTest, ABackendInputDeliversCapturedSamples) {
    auto input = std::make_unique<PushedInput>();
    // Kept because SetInput takes ownership; use it just while this input is installed.
    PushedInput* raw = input.get();
    Microphone::SetInput(std::move(input));
    EXPECT_EQ(Microphone::devices(), std::vector<std::string>{"USB"});
    auto clip = Microphone::Start("USB", false, 1, kRate);
    Run(1);
    raw->pending = {0.1f, 0.2f, 0.3f};
    Run(1);
    // The position counts delivered samples: 3, where two frames of game time would give 533.
    EXPECT_EQ(Microphone::GetPosition("USB"), 3);
    EXPECT_FLOAT_EQ(clip->data[2], 0.3f);
    // Scripted input comes back for the automation.
    Microphone::SetSource(MicrophoneSource::Silence());
    EXPECT_EQ(Microphone::devices(), std::vector<std::string>{ScriptedMicrophone::kDefaultDevice});
}

TEST_F(MicrophoneTest, TheAutomationChoosesTheSignal) {
    HeadlessBackend backend(engine);
    Automation automation(engine, backend);
    // Must come before the first script line that uses the microphone commands.
    AddMicrophoneCommands(automation);
    media_test::TempDir dir;
    auto half = AudioClip::Create("half", 8000, 1, kRate);
    std::fill(half->data.begin(), half->data.end(), 0.5f);
    ASSERT_TRUE(WriteFileBytes(dir.File("half.wav"), EncodeWAV(*half)));

    automation.Run("microphone tone 1000 0.25");
    auto clip = Microphone::Start(device, false, 1, kRate);
    // The clip does not loop, so the five frames run in this test must stay short of its 1 s: a
    // full clip puts the position at 0, and the index of the newest sample below would be -1.
    automation.Run("frames 3");
    EXPECT_NEAR(clip->data[2], ToneAt(2, 1000, 0.25f), 1e-4f);
    // The new source takes over in the middle of the recording, so the check looks at the newest
    // sample, at position - 1.
    automation.Run("microphone file " + dir.File("half.wav"));
    automation.Run("frames 1");
    EXPECT_NEAR(clip->data[Microphone::GetPosition(device) - 1], 0.5f, 1e-3f);
    automation.Run("microphone silence");
    automation.Run("frames 1");
    EXPECT_EQ(clip->data[Microphone::GetPosition(device) - 1], 0.0f);
    // No subcommand, missing arguments, an unknown signal and an unreadable file must each throw.
    for (const char* bad :
         {"microphone", "microphone tone", "microphone hum 3", "microphone file /nonexistent.wav"})
        EXPECT_THROW(automation.Run(bad), AutomationError) << bad;
}
