/*
 * Steps the app frame by frame and checks what the video panel shows against what its player does.
 * The fixture builds a panel on a canvas of its own; a test gives a clip's link to the panel's
 * root, runs frames or seconds of engine time, then compares the root's fields, the player's state
 * and the widgets. The player's running count of started loads serves as the witness for work that
 * cannot be seen, such as a rewind done twice. Gesture state and the screen's size and orientation
 * are shared by the whole process, so the fixture resets them around each test.
 */
#include "app/scenes/video_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/gesture/ui_ctrl_action.h"
#include "app/media/button_picture.h"
#include "app/scenes/gesture_layer.h"
#include "app/scenes/icons.h"
#include "app/scenes/ui_builder.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/video_clips.h"

using namespace app;
using engine::VideoState;
using testsupport::ClipRecipe;
using testsupport::MakeClip;

namespace {

// MakeClip gives a plain path, while the load routine takes links, hence the scheme in front.
std::string Link(const ClipRecipe& recipe) {
    return "file://" + MakeClip(recipe);
}

// The video panel on a test canvas of its own, with the app's gesture reader.
struct VideoPanelTest : apptest::AppFixture {
    // The shared gesture state is reset before the gesture layer is built, so that a drag left
    // over from an earlier test cannot steer this one. The frame at the end lets the new panel go
    // through one update before a test looks at it.
    VideoPanelTest() {
        UICtrlAction::ResetShared();
        BuildGestureLayer();
        canvas = &ui::Canvas("VideoTestCanvas");
        panel = BuildVideoPanel(*canvas, "TestVideoRoot");
        Frames(1);
    }
    // The screen outlives the fixture. Without this, a test that ends in landscape or at a
    // tablet's size would hand that screen to the next one.
    ~VideoPanelTest() override {
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
        engine::Screen::SetSize(720, 1280);
    }
    VideoRoot& root() { return *panel.root; }
    engine::VideoPlayer& player() { return *panel.root->scrMedia; }
    // Loads through the load routine and runs until the video plays.
    void LoadPlaying(const std::string& link) {
        // Both conditions are needed: isVideoLoad also goes up when a file could not be opened, so
        // alone it does not mean that there is a picture. A failed ASSERT here leaves only this
        // helper; the calling test goes on.
        root().SetVideoMgn(link);
        ASSERT_TRUE(RunUntil([&] { return root().isVideoLoad && root().playerPlaying(); }, 2));
    }
    std::string Label() { return panel.windowed.time->TimeText->text; }
    bool OverlayShown() { return panel.bigPlay->VideoBigPlayBG->activeSelf(); }
    engine::GameObject* canvas;
    VideoPanel panel;
};

TEST_F(VideoPanelTest, TheLoadRoutineEndsAtTheEndOfTheSecondFrameAndTheVideoPlaysByItself) {
    const std::string link = Link(testsupport::Clip(3, true));
    // The count runs on over the player's life, so tests take it first and compare the difference.
    const int64_t loads = player().loadsStarted();
    // Called between frames, as a test does: the next frame's end is the first one it waits for.
    root().SetVideoMgn(link);
    EXPECT_EQ(root().MyLink, link);
    EXPECT_FALSE(root().isVideoLoad);
    // Two frames leave the flag down and the third finds it up, which pins the routine to an exact
    // frame and not merely to some time limit.
    Frames(2);
    EXPECT_FALSE(root().isVideoLoad);
    Frames(1);
    EXPECT_TRUE(root().isVideoLoad);
    // One pass of the load routine starts four loads on the player, while a rewind starts two. The
    // other tests tell the two apart by these numbers.
    EXPECT_EQ(player().loadsStarted(), loads + 4);
    EXPECT_EQ(player().link(), link);
    ASSERT_TRUE(RunUntil([&] { return root().playerPlaying(); }, 1));
    // About 1.2 s of 3 s is 0.4 of the bar, clear of the 0.3 checked below, and the label cuts the
    // time down to 00:01.
    RunFor(1.2f);
    EXPECT_EQ(Label(), "00:01 / 00:03");
    EXPECT_EQ(root().s_playTime, "00:01");
    EXPECT_EQ(root().s_mediaDuration, "00:03");
    EXPECT_EQ(ButtonPicture(panel.windowed.play->PlayVideoBtn), icons::kPause);
    EXPECT_FALSE(OverlayShown());
    EXPECT_NEAR(panel.windowed.seek->Playbar->fillAmount, root().playTime / root().mediaDuration,
                1e-6);
    EXPECT_GT(panel.windowed.seek->Playbar->fillAmount, 0.3f);
}

TEST_F(VideoPanelTest, AVideoPastItsEndThresholdIsRewoundOnceAndStandsPaused) {
    // Each length is tried on both sides of its threshold. For 5 s, 90 % is 4500 ms, between 4400
    // and 4600; for 60 s, 99 % is 59400 ms, between 58000 and 59500.
    struct Case {
        float seconds;
        int pauseAtMs;
        bool rewinds;
    } cases[] = {
        {5, 4400, false},
        {5, 4600, true},  // 90 % for a short video
        {60, 58000, false},
        {60, 59500, true},  // 99 % for one longer than 10 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s paused at " + std::to_string(c.pauseAtMs));
        LoadPlaying(Link(testsupport::Clip(c.seconds, c.seconds < 10)));
        player().Seek(c.pauseAtMs);
        player().Pause();
        const int64_t loads = player().loadsStarted();
        // Many more frames than one rewind needs: a rewind that set itself off again would show as
        // more than two loads.
        Frames(20);
        EXPECT_EQ(player().loadsStarted(), c.rewinds ? loads + 2 : loads);
        EXPECT_EQ(player().state(), VideoState::Paused);
        if (c.rewinds) {
            EXPECT_EQ(player().position(), 0);
            EXPECT_EQ(Label(), c.seconds < 10 ? "00:00 / 00:05" : "00:00 / 01:00");
        } else {
            EXPECT_EQ(player().position(), c.pauseAtMs);
        }
        EXPECT_TRUE(OverlayShown());
        EXPECT_EQ(ButtonPicture(panel.windowed.play->PlayVideoBtn), icons::kPlay);
    }
}

TEST_F(VideoPanelTest, AShortVideoThatEndsStandsPausedAtTheStartWithTheOverlay) {
    LoadPlaying(Link(testsupport::Clip(5, true)));
    const int64_t loads = player().loadsStarted();
    // A second longer than the clip, so that the end is reached and a repeated rewind would have
    // time to be counted.
    RunFor(6);
    EXPECT_EQ(player().loadsStarted(), loads + 2);  // one rewind for one end
    EXPECT_EQ(player().state(), VideoState::Paused);
    EXPECT_EQ(Label(), "00:00 / 00:05");
    EXPECT_TRUE(OverlayShown());
    // The overlay plays it again.
    ASSERT_TRUE(panel.bigPlay->VideoBigPlayBG->GetComponent<engine::Button>()->Press());
    Frames(2);
    EXPECT_TRUE(root().playerPlaying());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(VideoPanelTest, ASegmentPausesAfterItsLengthOfAdvancingPlayback) {
    LoadPlaying(Link(testsupport::Clip(10, false)));
    // The start is in milliseconds and the length in seconds: 5000 with 3 must pause near 8000.
    // The tolerance allows for the pause falling on a frame. Once it has fired, stopTime is back
    // at 0.
    root().JumpTime(5000, 3);
    Frames(1);
    EXPECT_NEAR(player().position(), 5000, 40);
    EXPECT_TRUE(RunUntil([&] { return !root().playerPlaying(); }, 4));
    EXPECT_NEAR(player().position(), 8000, 70);
    EXPECT_EQ(root().stopTime, 0);

    // A stall does not count: paused for a second in the middle, the pause comes that much later.
    root().JumpTime(1000, 3);
    RunFor(1);
    player().Pause();
    RunFor(1);
    // The clock is read when play resumes. One of the three seconds was used before the stall, so
    // two remain, and the position ends at 1000 + 3000 = 4000.
    const float started = engine->time();
    player().Play();
    EXPECT_TRUE(RunUntil([&] { return !root().playerPlaying(); }, 4));
    EXPECT_NEAR(engine->time() - started, 2, 0.1);
    EXPECT_NEAR(player().position(), 4000, 70);

    // The play/pause button cancels the segment's own pause.
    root().JumpTime(2000, 1);
    Frames(3);
    // The segment is one second long and only three frames old, so its pause is still to come. Had
    // the two presses left it standing, it would stop the video during the two seconds run below.
    panel.windowed.play->playVideo();  // pauses
    panel.windowed.play->playVideo();  // plays on
    EXPECT_EQ(root().stopTime, 0);
    RunFor(2);
    EXPECT_TRUE(root().playerPlaying());
}

// Parts of a second are cut off, not rounded: 599999 ms gives 09:59. Minutes are not turned into
// hours: 6000000 ms is 6000 s, which reads 100:00.
TEST(VideoTimeText, MinutesAndSecondsWithAtLeastTwoDigits) {
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {5000, "00:05"}, {125000, "02:05"}, {599999, "09:59"}, {6000000, "100:00"}};
    for (const auto& c : cases) EXPECT_EQ(VideoRoot::SetTimeString(c.ms), c.text) << c.ms;
}

TEST_F(VideoPanelTest, AHundredMinuteVideoAndAMissingFileReadAsTheyShould) {
    ClipRecipe longClip = testsupport::Clip(6000, false);
    longClip.rate = "1/600";
    LoadPlaying(Link(longClip));
    Frames(2);
    EXPECT_EQ(Label(), "00:00 / 100:00");

    // A file that cannot be opened still completes the load routine, so isVideoLoad goes up and
    // only the player's state tells of the error. The duration is then 0, and the bar must read 0
    // although its fill is otherwise playTime divided by that duration.
    const int64_t loads = player().loadsStarted();
    root().SetVideoMgn("file:///nonexistent/clip.mp4");
    RunFor(1);
    EXPECT_TRUE(root().isVideoLoad);
    EXPECT_EQ(player().state(), VideoState::Error);
    EXPECT_EQ(Label(), "00:00 / 00:00");
    EXPECT_EQ(root().mediaDuration, 0);
    EXPECT_EQ(panel.windowed.seek->Playbar->fillAmount, 0);
    EXPECT_EQ(player().loadsStarted(), loads + 4);  // the load routine only, no rewinds
}

TEST_F(VideoPanelTest, TheTimeLineSeeksAndAfterUnloadingNothingChanges) {
    LoadPlaying(Link(testsupport::Clip(4, false)));
    // A segment is set first so that the seek has one to cancel. Half of the 4 s clip is 2000 ms.
    root().JumpTime(0, 3);
    panel.windowed.seek->TimelineCtrl->SetValue(0.5f);
    EXPECT_EQ(root().stopTime, 0);
    Frames(1);
    EXPECT_NEAR(player().position(), 2000, 40);

    root().UnSetVideoMgn();
    EXPECT_FALSE(root().isVideoLoad);
    // What the widgets show right after unloading is kept and compared again two seconds later;
    // the panel must no longer follow the player.
    const std::string label = Label();
    const float fill = panel.windowed.seek->Playbar->fillAmount;
    const std::string picture = ButtonPicture(panel.windowed.play->PlayVideoBtn);
    const bool overlay = OverlayShown();
    RunFor(2);  // the empty video plays and ends meanwhile
    EXPECT_EQ(Label(), label);
    EXPECT_EQ(panel.windowed.seek->Playbar->fillAmount, fill);
    EXPECT_EQ(ButtonPicture(panel.windowed.play->PlayVideoBtn), picture);
    EXPECT_EQ(OverlayShown(), overlay);
}

TEST_F(VideoPanelTest, FullScreenTurnsToLandscapeWithTheInsetsOfTheScreen) {
    // For the phone, W is about 590.8, the picture W * 16 / 9 is about 1050.3 wide, and the inset
    // comes to about 114.9 at each side. For the tablet, 720 is the height of a 16:9 picture 1280
    // wide, and down is negative because y grows upwards.
    struct Case {
        const char* what;
        int width, height;
        float sideInset, down;
    } cases[] = {
        // W = 1280 * 9 / 19.5: the picture is inset by (1280 - W * 16 / 9) / 2 at each side.
        {"9:19.5 phone", 1080, 2340, (1280 - 1280 * 9 / 19.5f * 16 / 9) / 2, 0},
        // W = 960: the picture moves down by (960 - 720) / 2.
        {"3:4 tablet", 1536, 2048, 0, -120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen::SetSize(c.width, c.height);
        engine::GameObject& screen = *panel.fullScreen->VideoScreen;
        // The windowed offsets are read before entering, so that leaving is checked against the
        // layout this panel really had.
        const engine::Vec2 min = screen.rect.offsetMin(), max = screen.rect.offsetMax();
        root().setFullScreen();
        EXPECT_TRUE(root().isFullScreen);
        Frames(4);
        EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
        EXPECT_NEAR(screen.rect.offsetMin().x, c.sideInset, 0.01);
        EXPECT_NEAR(screen.rect.offsetMax().x, -c.sideInset, 0.01);
        EXPECT_NEAR(screen.rect.anchoredPosition.y, c.down, 0.01);
        engine::GameObject& whole = *panel.fullScreen->MainLessonVideoPlayerCtrl;
        EXPECT_EQ(whole.rect.offsetMin(), engine::Vec2(0, 0));
        EXPECT_EQ(whole.rect.offsetMax(), engine::Vec2(0, 0));
        EXPECT_TRUE(panel.fullScreen->VideoBG->activeSelf());
        EXPECT_TRUE(panel.fullScreen->FullVideoCtrl->activeSelf());
        EXPECT_EQ(ButtonPicture(panel.fullScreen->FullScreenBtn), icons::kFullscreenExit);
        EXPECT_EQ(ButtonPicture(panel.fullScreen->FullScreenModeBtn), icons::kFullscreenExit);

        // The same call leads out again. The picture's own offsets must return, and the whole view
        // must get back its top offset of -165, which full screen had set to 0.
        root().setFullScreen();
        Frames(2);
        EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
        EXPECT_EQ(screen.rect.offsetMin(), min);
        EXPECT_EQ(screen.rect.offsetMax(), max);
        EXPECT_EQ(whole.rect.offsetMax(), engine::Vec2(0, -165));
        EXPECT_FALSE(panel.fullScreen->VideoBG->activeSelf());
        EXPECT_FALSE(panel.fullScreen->FullVideoCtrl->activeSelf());
        EXPECT_EQ(ButtonPicture(panel.fullScreen->FullScreenBtn), icons::kFullscreen);
    }
}

TEST_F(VideoPanelTest, APanelDestroyedInFullScreenLeavesTheScreenUpright) {
    root().setFullScreen();
    Frames(4);
    ASSERT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    // Nobody leaves full screen here before the panel goes. The orientation belongs to the screen
    // and not to the panel, so the next scene would otherwise open sideways.
    engine->Destroy(*canvas);  // as its scene goes
    Frames(1);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
}

TEST_F(VideoPanelTest, TheFullScreenStripShowsAfterASecondHidesAtThreeAndATapTogglesIt) {
    // The tap button is enabled only in full screen. The strip is looked at 0.9 s, 1.2 s and 3.1 s
    // after entering, on either side of its showing and its hiding.
    engine::GameObject& strip = *panel.fullCtrl->MyCtrlRoot;
    EXPECT_FALSE(panel.fullCtrl->MyBtn->enabled());
    root().setFullScreen();
    RunFor(0.9f);
    EXPECT_FALSE(strip.activeSelf());
    EXPECT_TRUE(panel.fullCtrl->MyBtn->enabled());
    EXPECT_TRUE(panel.fullCtrl->VideoCtrlsHide->activeSelf());
    RunFor(0.3f);
    // Shown is checked through the hierarchy, as a strip that is active under an inactive parent
    // would not be seen.
    EXPECT_TRUE(strip.activeInHierarchy());
    RunFor(1.9f);  // 3.1 s after entering
    EXPECT_FALSE(strip.activeSelf());

    engine::Button& tap = *panel.fullCtrl->MyBtn;
    ASSERT_TRUE(tap.Press());
    Frames(1);
    EXPECT_TRUE(strip.activeSelf());
    ASSERT_TRUE(tap.Press());
    Frames(1);
    EXPECT_FALSE(strip.activeSelf());

    // Leaving turns off the tap button and its picture as well, so that a touch on the windowed
    // panel cannot bring the strip up.
    root().setFullScreen();
    Frames(2);
    EXPECT_FALSE(strip.activeSelf());
    EXPECT_FALSE(panel.fullCtrl->MyBtn->enabled());
    EXPECT_FALSE(panel.fullCtrl->MyImage->enabled());
    EXPECT_EQ(panel.fullCtrl->CountTime, 3);
}

TEST_F(VideoPanelTest, OnTheSeekBarPictureAShortTouchDoesNotSeekAndADragDoes) {
    // A play bar picture across the lower screen, as the full-screen view attaches one.
    auto& bar = ui::Node(*canvas, "PlayBarBG", {{0.5f, 0}, {0, 200}, {600, 60}})
                    .AddComponent<engine::RawImage>();
    root().MyBarRect = &bar;
    LoadPlaying(Link(testsupport::Clip(10, false)));
    // Paused as soon as it plays, the clip stays at 0, so that a later change of position can only
    // come from a seek.
    player().Pause();
    Frames(1);
    // Touches are given in screen pixels, so the bar's place is taken as a screen rectangle and
    // not from its canvas numbers.
    const engine::Rect r = engine::ScreenRect(bar.gameObject());
    const float y = r.y + r.height / 2;
    // Touches at 30 % of the bar, then moved by less than a tenth of the screen width (72 px).
    backend->TouchDown(0, {r.x + r.width * 0.3f, y});
    Frames(2);
    backend->TouchMove(0, {r.x + r.width * 0.3f + 60, y});
    Frames(2);
    EXPECT_FALSE(UICtrlAction::isSingleAct);
    // 60 px on a bar 600 px wide adds 0.1 to the 0.3 of the first touch. The ratio follows the
    // finger already, but nothing is sought until the touch counts as a drag.
    EXPECT_NEAR(root().SeekTimeRatio, 0.4f, 0.01f);
    EXPECT_EQ(player().position(), 0);
    EXPECT_FALSE(root().playerPlaying());
    // Further on, a drag: it seeks to the place under the finger and plays.
    backend->TouchMove(0, {r.x + r.width * 0.8f, y});
    // The finger is now half the bar, 300 px, from where it went down, well past the 72 px. One
    // frame recognises the drag, and after the next the player stands near 0.8 * 10 s = 8000 ms.
    Frames(1);
    EXPECT_TRUE(UICtrlAction::isSingleAct);
    EXPECT_NEAR(root().SeekTimeRatio, 0.8f, 0.01f);
    Frames(1);
    EXPECT_NEAR(player().position(), 8000, 70);
    EXPECT_TRUE(root().playerPlaying());
    backend->TouchUp(0, {r.x + r.width * 0.8f, y});
    Frames(2);
}

}  // namespace
