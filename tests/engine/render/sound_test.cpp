// Sound out of the mixer and into the microphone through SDL's audio devices. SDL's disk driver
// stands in for the sound card: it writes what the device plays to a file and captures from
// another, so no real device is needed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/microphone.h"
#include "engine/backends/sdl_audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

std::vector<float> ReadFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Waits on the devices' own threads (not a measurement): they write and read the files.
template <typename Done>
bool WaitFor(Done done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct SoundTest : ::testing::Test {
    // Per process: ctest runs tests side by side.
    std::string played = ::testing::TempDir() + "sdl_played_" + std::to_string(getpid()) + ".raw";
    std::string heard = ::testing::TempDir() + "sdl_heard_" + std::to_string(getpid()) + ".raw";
    Engine engine;

    SoundTest() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
        setenv("SDL_DISKAUDIOFILEIN", heard.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    ~SoundTest() override {
        unsetenv("SDL_AUDIODRIVER");
        std::remove(played.c_str());
        std::remove(heard.c_str());
    }
};

TEST_F(SoundTest, TheDevicePlaysTheEnginesMix) {
    auto clip = AudioClip::Create("tone", 48000, 1, 48000);
    for (size_t i = 0; i < clip->data.size(); ++i) clip->data[i] = 0.5f * std::sin(i * 0.05f);
    auto& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    source.clip = clip;
    source.Play();

    SdlAudioOutput out;
    ASSERT_TRUE(out.Open());
    out.Pump();
    out.Pump();  // tops up only what the device has played meanwhile
    EXPECT_LE(out.queuedSeconds(), SdlAudioOutput::kLeadSeconds + 1e-3);
    ASSERT_TRUE(WaitFor([&] { return out.queuedSeconds() == 0; }));
    out.Close();

    std::vector<float> samples = ReadFloats(played);  // interleaved stereo
    ASSERT_GT(samples.size(), 2000u);
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    EXPECT_NEAR(loudest, 0.5f, 0.05f);
    EXPECT_EQ(samples[0], samples[1]);  // the mono clip on both channels
}

TEST_F(SoundTest, TheCaptureDeviceFeedsTheMicrophone) {
    std::vector<float> ramp(4000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000;
    std::ofstream(heard, std::ios::binary)
        .write(reinterpret_cast<const char*>(ramp.data()),
               static_cast<std::streamsize>(ramp.size() * sizeof(float)));
    auto mic = SdlMicrophone::Create();
    ASSERT_NE(mic, nullptr);
    ASSERT_FALSE(mic->Devices().empty());
    Microphone::SetInput(std::move(mic));

    auto clip = Microphone::Start("", false, 1, 16000);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        engine.Tick(1.0f / 30);
        return Microphone::GetPosition("") >= 4000;
    }));
    Microphone::End("");
    for (size_t i = 0; i < ramp.size(); i += 500) EXPECT_FLOAT_EQ(clip->data[i], ramp[i]) << i;
}

TEST(SoundWithoutDevicesTest, ASilentDeviceTakesTheSoundWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    Debug::Clear();
    SdlAudioOutput out;
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.silent());
    out.Pump();
    EXPECT_GT(out.queuedSeconds(), 0.0);
    ASSERT_TRUE(WaitFor([&] { return out.queuedSeconds() == 0; }));  // played at the real rate
    int audioLines = 0;
    for (const std::string& line : Debug::Lines()) audioLines += line.rfind("audio:", 0) == 0;
    EXPECT_EQ(audioLines, 1);
    EXPECT_TRUE(Debug::Contains("playing to a silent one"));
    out.Close();
    EXPECT_EQ(SdlMicrophone::Create(), nullptr);  // the silent stand-in is gone with it
    unsetenv("SDL_AUDIODRIVER");
}

// Whatever the machine has, probing the sound library prints nothing to the terminal.
TEST(SoundWithoutDevicesTest, TheSoundLibraryPrintsNothing) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::string errors = ::testing::TempDir() + "sdl_stderr_" + std::to_string(getpid()) + ".txt";
    std::fflush(stderr);
    int saved = dup(2);
    FILE* sink = std::fopen(errors.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), 2);
    {
        Engine engine;
        SdlAudioOutput out;
        out.Open();
        out.Close();
        auto mic = SdlMicrophone::Create();
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(sink);
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(errors);
    std::string printed((std::istreambuf_iterator<char>(in)), {});
    std::remove(errors.c_str());
    EXPECT_EQ(printed, "");
}

}  // namespace
