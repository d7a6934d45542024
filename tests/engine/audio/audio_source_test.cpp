/*
 * Drives AudioSource and AudioMixer by hand: Run ticks the engine in 0.1 s frames and Mix asks the
 * mixer for samples. Play, Pause, Stop and SetTime act on the source at once, while its position
 * moves when the engine ticks. The mixer sums what the playing sources have at their positions,
 * scaled by volume and clamped. Clips of constant value make the expected sums simple to work out,
 * and the fixture's own clip lasts one second, or ten frames.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/engine/audio/media_test_support.h"

using namespace engine;

namespace {
constexpr float kFrame = 0.1f;

// A clip of constant value, so what the mixer reads is easy to predict.
std::shared_ptr<AudioClip> Constant(float seconds, float value, int channels = 1, int rate = 1000) {
    auto clip = AudioClip::Create("constant", static_cast<int>(seconds * rate), channels, rate);
    std::fill(clip->data.begin(), clip->data.end(), value);
    return clip;
}

struct AudioSourceTest : ::testing::Test {
    Engine engine;
    AudioSource* source = nullptr;
    void SetUp() override {
        source = &engine.CreateObject("Speaker").AddComponent<AudioSource>();
        // Off here so that the tests choose when the clip starts; a source has it on by default,
        // as the Auto object further down shows.
        source->playOnAwake = false;
        source->clip = Constant(1.0f, 0.5f);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    // Mixing does not move a source's position: the one-shot test mixes once at 0.3 s and still
    // finds 0.7 s after four more ticks. The buffer starts at 9 so that samples the mixer fails to
    // write stand out.
    std::vector<float> Mix(int frames, int channels = 1, int rate = 1000) {
        std::vector<float> out(static_cast<size_t>(frames) * channels, 9.0f);
        engine.Service<AudioMixer>().Mix(out.data(), frames, channels, rate);
        return out;
    }
};
}  // namespace

TEST_F(AudioSourceTest, PlaysByGameTimeAndStopsAtTheEnd) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Run(4);
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    Run(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9f, 1e-4f);
    // The tenth frame brings the position to the clip's 1 s, which ends it and rewinds it to 0.
    Run(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

namespace {
// Starts its source in its first Update, in the middle of a frame.
struct PlayInUpdate : Component {
    AudioSource* target = nullptr;
    void Update() override {
        // Without the frame check each Update would restart the clip and the position would stay
        // at 0.
        if (Time::frameCount() == 1) target->Play();
    }
};
}  // namespace

TEST_F(AudioSourceTest, APlayDuringAFrameCountsFromThatFramesEnd) {
    engine.CreateObject("Starter").AddComponent<PlayInUpdate>().target = source;
    Run(1);
    EXPECT_TRUE(source->isPlaying());
    // The 0.1 s of the frame that called Play is not counted, so the two frames that follow give
    // 0.2 and not 0.3.
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Run(2);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayOrUnPauseResume) {
    const std::vector<std::function<void(AudioSource&)>> resumes = {
        [](AudioSource& s) { s.UnPause(); }, [](AudioSource& s) { s.Play(); }};
    for (const auto& resume : resumes) {
        // Clears the 0.7 s left by the round before, so both ways of resuming start from the same
        // state.
        source->Stop();
        source->Play();
        Run(4);
        source->Pause();
        EXPECT_FALSE(source->isPlaying());
        Run(3);
        EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
        resume(*source);
        EXPECT_TRUE(source->isPlaying());
        Run(3);
        EXPECT_NEAR(source->time(), 0.7f, 1e-4f);
    }
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingClipAndStopRewinds) {
    source->Play();
    Run(6);
    source->Play();
    Run(2);
    // Had the second Play been ignored, this would be 0.8.
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, SeekingSetsThePositionPlayingOrNot) {
    source->SetTime(0.5f);  // stopped: Play starts from there
    source->Play();
    Run(3);
    EXPECT_NEAR(source->time(), 0.8f, 1e-4f);
    source->SetTime(0.25f);
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
    Run(2);
    EXPECT_NEAR(source->time(), 0.45f, 1e-4f);
    source->SetTime(-3.0f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->SetTime(99.0f);  // clamped to the end: the clip ends with the next frame
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
    Run(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAround) {
    source->loop = true;
    source->Play();
    // 14 frames are 1.4 s, which leaves 0.4 s after one pass through the 1 s clip.
    Run(14);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
}

TEST_F(AudioSourceTest, AnotherClipStopsAndRewindsTheSource) {
    source->Play();
    Run(4);
    source->Pause();
    // Assigning a clip is more than a store: it ends the paused playback, so the next Play cannot
    // resume at 0.4 s.
    source->clip = Constant(2.0f, 0.25f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->Play();  // from the start of the new clip, not the old pause point
    Run(3);
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
}

TEST_F(AudioSourceTest, SettingTheSameClipAgainStartsItOver) {
    // Holds on to the clip while the source has none.
    auto word = source->clip.shared();
    source->Play();
    Run(4);
    source->Pause();  // stop what plays, set the clip (none, then the clip), play
    source->clip = nullptr;
    source->clip = word;
    source->Play();
    Run(1);
    // A resumed clip would be at 0.5; 0.1 shows that it started over.
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
    EXPECT_TRUE(source->clip == word);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithoutTouchingIt) {
    source->Play();
    Run(3);
    source->PlayOneShot(Constant(0.35f, 0.25f), 0.5f);
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
    // Clip 0.5 plus one-shot 0.25 * 0.5, both at the source's volume.
    source->volume = 0.8f;
    // 0.8 * 0.625 = 0.5, which stays below the clamp.
    EXPECT_NEAR(Mix(1)[0], 0.8f * (0.5f + 0.125f), 1e-5f);
    Run(3);
    EXPECT_EQ(source->oneShotCount(), 1);  // 0.3 s of 0.35 heard
    Run(1);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.7f, 1e-4f);
}

TEST_F(AudioSourceTest, PauseAndStopReachTheOneShots) {
    source->PlayOneShot(Constant(0.3f, 0.25f));
    EXPECT_FALSE(source->isPlaying());  // a one-shot is not the source's clip
    Run(1);
    source->Pause();
    // One second passes, far more than the one-shot's 0.3 s, yet the pause keeps it in the list.
    Run(10);
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
    source->UnPause();
    EXPECT_NEAR(Mix(1)[0], 0.25f, 1e-5f);
    source->Stop();
    EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, AnInactiveSourceStopsAndRefusesToPlay) {
    source->Play();
    Run(2);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    media_test::LogWatch log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Saw("does not play"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
    auto& obj = engine.CreateObject("Auto");
    // Inactive first, so that the clip is in place before SetActive(true) enables the source,
    // which is the moment playOnAwake acts.
    obj.SetActive(false);
    auto& autoSource = obj.AddComponent<AudioSource>();
    autoSource.clip = source->clip.shared();
    EXPECT_FALSE(autoSource.isPlaying());
    obj.SetActive(true);
    EXPECT_TRUE(autoSource.isPlaying());
}

TEST_F(AudioSourceTest, TheMixerSumsSourcesAtTheirVolumesAndClamps) {
    EXPECT_EQ(Mix(4), std::vector<float>(4, 0.0f));  // nothing playing: silence
    source->volume = 0.5f;
    source->Play();
    // 0.5 * 0.5 is exact in binary, so equality needs no margin.
    EXPECT_EQ(Mix(4), std::vector<float>(4, 0.25f));
    auto& loud = engine.CreateObject("Loud").AddComponent<AudioSource>();
    loud.clip = Constant(1.0f, 0.9f);
    loud.Play();
    // 0.25 + 0.9 = 1.15, clamped to 1.
    EXPECT_EQ(Mix(2), std::vector<float>(2, 1.0f));
    loud.mute = true;
    EXPECT_EQ(Mix(2), std::vector<float>(2, 0.25f));
    engine.Service<AudioMixer>().volume = 0.0f;
    EXPECT_EQ(Mix(2), std::vector<float>(2, 0.0f));
}

TEST_F(AudioSourceTest, TheMixerMapsChannelsAndResamples) {
    // A stereo clip: left 0.2, right 0.6, 1000 Hz.
    auto stereo = AudioClip::Create("stereo", 1000, 2, 1000);
    // Samples are interleaved: even indexes are left, odd ones right.
    for (size_t i = 0; i < stereo->data.size(); ++i) stereo->data[i] = i % 2 ? 0.6f : 0.2f;
    source->clip = stereo;
    source->Play();
    EXPECT_EQ(Mix(1, 2), (std::vector<float>{0.2f, 0.6f}));
    // One output channel gets the mean of the two: (0.2 + 0.6) / 2 = 0.4.
    auto mono = Mix(1, 1);
    EXPECT_NEAR(mono[0], 0.4f, 1e-6f);
    // A ramp read at twice the clip's rate moves half a sample per output frame.
    auto ramp = AudioClip::Create("ramp", 1000, 1, 1000);
    for (int i = 0; i < 1000; ++i) ramp->data[i] = i / 1000.0f;
    source->clip = ramp;
    source->Play();
    // Each output frame moves 1000 / 2000 = 0.5 samples, so the second lies halfway between 0 and
    // 0.001 and is interpolated to 0.0005.
    auto out = Mix(3, 1, 2000);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0005f, 1e-6f);
    EXPECT_NEAR(out[2], 0.001f, 1e-6f);
}

TEST_F(AudioSourceTest, TheMixerStopsReadingAtTheEndOfANonLoopingClip) {
    source->clip = Constant(0.002f, 0.5f);  // 2 samples
    source->Play();
    // Four frames are asked of a two-sample clip; the last must be written as 0, not left at 9 or
    // read past the end.
    auto out = Mix(4);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.0f);
}

TEST_F(AudioSourceTest, ADestroyedSourceLeavesTheMixer) {
    source->Play();
    Destroy(source->gameObject());
    // The mixer's list is checked one tick after Destroy, not straight away.
    Run(1);
    EXPECT_TRUE(engine.Service<AudioMixer>().sources().empty());
    EXPECT_EQ(Mix(2), std::vector<float>(2, 0.0f));
}
