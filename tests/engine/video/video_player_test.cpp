/*
 * Tests a VideoPlayer on generated clips, with the headless backend stepping game time by 1/30 s a
 * frame, so that positions in milliseconds follow from frame counts. A test loads a link, runs
 * frames until the state leaves NotReady, then plays, pauses, seeks, stops or hides the player and
 * reads back its state, position, sound and picture. Opening takes at least a frame, so checks
 * that need the file come after a wait. Pictures are compared by a hash of the texture's pixels.
 */
#include "engine/video/video_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "engine/backends/headless.h"
#include "engine/core/log.h"
#include "tests/support/video_clips.h"

using namespace engine;
using testsupport::ClipRecipe;
using testsupport::MakeClip;

namespace {

// A player on the headless backend at 30 frames per second.
struct VideoPlayerTest : ::testing::Test {
    // The backend is built from the engine, so the engine must be declared first; it is then also
    // destroyed after the backend.
    Engine engine;
    HeadlessBackend backend{engine};
    VideoPlayer* player = nullptr;
    VideoPlayerTest() {
        // The log is shared between tests, so lines left by an earlier one are dropped before the
        // player exists.
        Debug::Clear();
        player = &engine.CreateObject("Video").AddComponent<VideoPlayer>();
    }
    void Frames(int n) { backend.Frames(n); }
    // Loads and runs frames until the player knows the file (a few frames at most).
    void LoadAndWait(const std::string& link) {
        // A file that fails to open also ends this wait, because Error is not NotReady either. The
        // ASSERT leaves this helper but not the calling test, which goes on after a failure.
        player->Load(link);
        ASSERT_TRUE(backend.RunUntil([&] { return player->state() != VideoState::NotReady; }, 1))
            << link;
    }
    // Folds the pixels byte by byte, xor first and then multiply, so the order of the bytes counts
    // as well as their values. The player must already have a texture.
    uint64_t PictureHash() const {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : player->texture()->pixels()) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};

TEST_F(VideoPlayerTest, ReportsNothingUntilItKnowsTheFileThenPlaysByGameTime) {
    const std::string clip = MakeClip(testsupport::Clip(5, true));
    ASSERT_FALSE(clip.empty());
    player->Load("file://" + clip);
    EXPECT_EQ(player->state(), VideoState::NotReady);
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->duration(), 0);
    Frames(1);  // the headless frame waits for the open
    ASSERT_EQ(player->state(), VideoState::Playing);
    EXPECT_NEAR(player->duration(), 5000, 60);
    EXPECT_EQ(player->position(), 0);  // playing counts from the end of the frame that started it
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 48);
    ASSERT_NE(player->audio()->clip.get(), nullptr);
    EXPECT_NEAR(player->audio()->clip->length(), 5, 0.1);
    EXPECT_TRUE(player->audio()->isPlaying());

    // 30 frames of 1/30 s are 1000 ms of playback. The audio source counts in seconds, so the same
    // moment reads as 1 there.
    Frames(30);
    EXPECT_NEAR(player->position(), 1000, 1);
    EXPECT_NEAR(player->audio()->time(), 1, 0.01);
    // A moving picture: the texture changes as playback goes on.
    uint64_t before = PictureHash();
    // Six more frames are 200 ms, long enough for the clip to move on to another picture.
    Frames(6);
    EXPECT_NE(PictureHash(), before);
    EXPECT_GT(player->picturesShown(), 10);
}

TEST_F(VideoPlayerTest, PauseSeekStopAndTheEnd) {
    LoadAndWait("file://" + MakeClip(testsupport::Clip(2, true)));
    Frames(10);
    player->Pause();
    int64_t at = player->position();
    Frames(10);
    EXPECT_EQ(player->state(), VideoState::Paused);
    EXPECT_EQ(player->position(), at);
    EXPECT_FALSE(player->audio()->isPlaying());

    // Targets outside the clip are clamped: -20 becomes 0 and 999999 becomes the duration. The
    // duration is read while the table is built, which works because the file is known by then.
    struct Case {
        int64_t seek, expected;
    } cases[] = {{1500, 1500}, {-20, 0}, {999999, player->duration()}};
    for (const auto& c : cases) {
        // The player is still paused here, so the frame after the seek adds no time and the
        // position can be compared exactly.
        player->Seek(c.seek);
        Frames(1);
        EXPECT_EQ(player->position(), c.expected) << c.seek;
    }
    // From 1800 ms, 15 frames would lead to 2300 ms, past the end of a clip of about 2000 ms. The
    // position must stop at the duration instead of running on.
    player->Seek(1800);
    player->Play();
    Frames(15);
    EXPECT_EQ(player->state(), VideoState::Ended);
    EXPECT_EQ(player->position(), player->duration());
    // Playing an ended video starts it over.
    player->Play();
    Frames(1);
    EXPECT_EQ(player->state(), VideoState::Playing);
    // A restart from 0 has advanced by about one frame at this point, some 33 ms; resuming at the
    // old position would give about 2000.
    EXPECT_LT(player->position(), 100);
    player->Stop();
    Frames(3);
    EXPECT_EQ(player->state(), VideoState::Stopped);
    EXPECT_EQ(player->position(), 0);
}

TEST_F(VideoPlayerTest, TheSamePositionShowsTheSamePictureHoweverItWasReached) {
    const std::string clip = "file://" + MakeClip(testsupport::Clip(4, false));
    LoadAndWait(clip);
    // Gets to the first position by ordinary playback, so that the seek further down arrives at it
    // by a different way.
    backend.RunUntil([&] { return player->position() >= 2500; }, 5);
    player->Pause();
    Frames(1);
    // Position and hash are both read from the paused player, so they describe the same moment.
    const int64_t at = player->position();
    const uint64_t played = PictureHash();
    player->Seek(0);
    Frames(2);
    // The picture at 0 has to differ, or the match after seeking back would prove nothing.
    EXPECT_NE(PictureHash(), played);
    player->Seek(at);
    Frames(2);
    EXPECT_EQ(PictureHash(), played);
}

TEST_F(VideoPlayerTest, BareNamesComeFromTheAssetFolder) {
    // The asset folder is static and outlives this test, so the old value is kept and put back at
    // the end. A failure inside LoadAndWait does not skip that step.
    const std::string previous = VideoPlayer::AssetFolder();
    VideoPlayer::SetAssetFolder(testsupport::ClipFolder().string());
    const std::string name =
        std::filesystem::path(MakeClip(testsupport::Clip(1, false))).filename();
    EXPECT_EQ(VideoPlayer::ResolveLink(name), (testsupport::ClipFolder() / name).string());
    EXPECT_EQ(VideoPlayer::ResolveLink("file:///data/a.mp4"), "/data/a.mp4");
    LoadAndWait(name);
    EXPECT_EQ(player->state(), VideoState::Playing);
    VideoPlayer::SetAssetFolder(previous);
}

TEST_F(VideoPlayerTest, BadFilesGiveTheErrorStateOrPlayWhatTheyCan) {
    const std::string good = MakeClip(testsupport::Clip(3, true));
    struct Case {
        const char* what;
        std::string path;
        bool plays;
        bool sound;
        const char* logged;  // when it does not play
    } cases[] = {
        {"missing", "/nonexistent/clip.mp4", false, false, "VideoPlayer: cannot open"},
        {"not a video", testsupport::TextFile("notes.mp4", "this is not a video\n"), false, false,
         "VideoPlayer: cannot open"},
        {"pictures past the side limit in a small header",
         testsupport::MakeMjpegClipClaiming(8192, 8192), false, false, "VideoPlayer: refused, "},
        {"truncated", testsupport::TruncatedCopy(good, 0.5), true, true, ""},
        {"no sound stream", MakeClip(testsupport::Clip(3, false)), true, false, ""},
    };
    // One player goes through the whole table, so a load must also work when the previous case
    // left it in Error or Ended.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = std::chrono::steady_clock::now();
        // Remembers where this case's log lines begin; the line at this index is the first one the
        // load adds.
        const size_t logFrom = Debug::Lines().size();
        LoadAndWait("file://" + c.path);
        if (!c.plays) {
            // Refused at the open, or at the first picture a few frames later.
            backend.RunUntil([&] { return player->state() == VideoState::Error; }, 2);
            EXPECT_EQ(player->state(), VideoState::Error);
            // An ASSERT, because the next check reads the line at logFrom and needs it to exist.
            ASSERT_GT(Debug::Lines().size(), logFrom);
            EXPECT_NE(Debug::Lines()[logFrom].find(c.logged), std::string::npos)
                << Debug::Lines()[logFrom];
            EXPECT_FALSE(player->error().empty());
            EXPECT_EQ(player->position(), 0);
            EXPECT_EQ(player->duration(), 0);
            EXPECT_EQ(player->picturesShown(), 0);
            // Nothing more happens, and nothing waits.
            player->Play();
            player->Seek(500);
            Frames(3);
            EXPECT_EQ(player->state(), VideoState::Error);
            continue;
        }
        // A truncated file keeps its sound, and a file without a sound stream plays with a null
        // audio clip.
        EXPECT_EQ(player->audio()->clip.get() != nullptr, c.sound);
        // It plays to its end and stops there, however much of it decodes.
        backend.RunUntil([&] { return player->state() == VideoState::Ended; }, 5);
        EXPECT_EQ(player->state(), VideoState::Ended);
        EXPECT_GT(player->picturesShown(), 0);
        // Wall-clock time, not game time: a damaged file must not hold the frames up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST_F(VideoPlayerTest, ALoadDuringPlaybackStartsAfreshAndCallsBeforeReadyHold) {
    LoadAndWait("file://" + MakeClip(testsupport::Clip(3, true)));
    Frames(20);
    player->Load("file://" + MakeClip(testsupport::Clip(2, false)));
    // No frame has run since the second Load, so the old position, duration and sound must be gone
    // as soon as the call returns.
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->duration(), 0);
    EXPECT_EQ(player->audio()->clip.get(), nullptr);
    // Asked for before the file is known, both hold once it is.
    player->Pause();
    player->Seek(1200);
    Frames(3);
    EXPECT_EQ(player->state(), VideoState::Paused);
    EXPECT_NEAR(player->duration(), 2000, 60);
    // Exact, because the remembered pause keeps time from adding to the remembered seek. A picture
    // must still be shown, although playback has not run.
    EXPECT_EQ(player->position(), 1200);
    EXPECT_GT(player->picturesShown(), 0);
}

}  // namespace

namespace {

TEST_F(VideoPlayerTest, AHiddenPlayerStandsStillAndPicksUpItsSoundWhenShownAgain) {
    LoadAndWait("file://" + MakeClip(testsupport::Clip(5, true)));
    Frames(15);
    player->gameObject().SetActive(false);
    // Read after hiding, so the 15 frames that follow, 500 ms of game time, must add nothing.
    const int64_t at = player->position();
    Frames(15);
    EXPECT_EQ(player->position(), at);
    EXPECT_FALSE(player->audio()->isPlaying());
    player->gameObject().SetActive(true);
    Frames(15);
    EXPECT_EQ(player->state(), VideoState::Playing);
    EXPECT_TRUE(player->audio()->isPlaying());
    // Sound and picture may differ by 40 ms, a little more than one 33 ms frame.
    EXPECT_NEAR(player->audio()->time() * 1000, player->position(), 40);
    // 15 visible frames add about 500 ms; the margin of 100 ms leaves room for the restart.
    EXPECT_GT(player->position(), at + 400);
}

}  // namespace

namespace {

TEST_F(VideoPlayerTest, TheSoundOfAPlayingVideoReachesTheMixAndStopsWithAPause) {
    LoadAndWait("file://" + MakeClip(testsupport::Clip(3, true)));
    Frames(10);
    // Mixes 2205 stereo frames at 22050 Hz, a tenth of a second, and returns the root mean square
    // over the 4410 samples. It pulls from the mixer directly, so no audio device is needed.
    auto loudness = [&] {
        std::vector<float> out(2 * 2205);
        engine.Service<AudioMixer>().Mix(out.data(), 2205, 2, 22050);
        double sum = 0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / out.size());
    };
    EXPECT_GT(loudness(), 0.05);  // the clip's tone
    player->Pause();
    Frames(1);
    // Exactly zero: a pause must silence the source, not just lower it.
    EXPECT_EQ(loudness(), 0);
}

}  // namespace
