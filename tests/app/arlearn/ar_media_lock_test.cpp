// AR multimedia's overlays on the main scene: the video locked full screen (landscape, tracking
// suspended, locked time counted as watched) and the list of pictures to look for.
#include "app/arlearn/ar_show_full_screen.h"
#include "app/media/button_picture.h"
#include "app/scenes/icons.h"
#include "engine/core/input.h"
#include "engine/render/renderer.h"
#include "tests/app/arlearn/ar_media_fixture.h"
#include "tests/app/support/covered_controls.h"
#include "tests/engine/render/reference_images.h"

using namespace app;
using namespace armediatest;

namespace {

struct ARMediaLockTest : ARMediaTest {
    ARShowFullScreen* full = nullptr;
    void SetUp() override {
        ARMediaTest::SetUp();
        full = media->MyFullScreen;
        ASSERT_NE(full, nullptr);
    }
    // A video of a minute at one picture a second on "leaf", shown.
    void ShowMinuteVideo() {
        testsupport::ClipRecipe clip = testsupport::Clip(60, false);
        clip.fps = 1;
        std::filesystem::copy_file(testsupport::MakeClip(clip),
                                   std::filesystem::path(SysValue::locPath) / "leaf60.mp4",
                                   std::filesystem::copy_options::overwrite_existing);
        Course("leaf60.mp4");
        Open();
        See("leaf", kTracked);
        ASSERT_TRUE(RunUntil([&] { return media->MyVideo->playerPlaying(); }, 5));
    }
    bool Landscape() const {
        return engine::Screen::orientation() == engine::ScreenOrientation::LandscapeLeft;
    }
};

// 80 % of a minute is 48 s: time watched full screen counts, and the watched record goes when
// the video is unlocked (closing the full-screen view); a second close changes nothing.
// Resumed tracking finds the card anew, as after any suspension: the content is taken down
// (sending a second watched record, as one showing may) and shown again from its start.
TEST_F(ARMediaLockTest, LockedTimeCountsTowardsWatchedAndUnlockingSendsTheRecord) {
    struct Case {
        const char* name;
        float lockedSeconds;  // after 20 s on the card
        bool watched;
    };
    for (const Case& c : {Case{"short of 48 s", 27.5f, false}, Case{"beyond 48 s", 28.6f, true}}) {
        SCOPED_TRACE(c.name);
        const size_t before = Singles().size();
        ShowMinuteVideo();
        RunFor(20 - media->TrackTime);
        ASSERT_TRUE(Press("ARShowVideoLock"));
        EXPECT_TRUE(media->isVideo);
        EXPECT_TRUE(Landscape());
        EXPECT_TRUE(Active("ARShowFullScreenBG"));
        EXPECT_EQ(ButtonPicture(media->ARShowVideoLock), icons::kFullscreenExit);
        RunFor(c.lockedSeconds);
        // Tracking is suspended: the card is not seen, yet the video stays shown and counts.
        EXPECT_FALSE(Handler("leaf").isTrack);
        EXPECT_FALSE(Handler("leaf").enabled());
        EXPECT_EQ(media->LTNum, 1);
        EXPECT_FALSE(media->ARShowPicBtn->activeSelf());
        EXPECT_TRUE(media->ARShowVideoFrame->activeSelf());
        EXPECT_NEAR(media->TrackTime, 20 + c.lockedSeconds, 0.1f);
        const engine::Vec2 frame = full->ARShowVideoframe->rect.sizeDelta;
        EXPECT_FLOAT_EQ(frame.x, 2275.5f);
        EXPECT_FLOAT_EQ(frame.y, 1280);

        full->CloseUI();
        full->CloseUI();  // ignored while the first close finishes
        Frames(1);
        EXPECT_FALSE(Landscape());
        EXPECT_FALSE(media->isVideo);
        EXPECT_FALSE(Active("ARShowFullScreenBG"));
        EXPECT_FALSE(media->ARShowVideoFrame->activeSelf());
        EXPECT_EQ(ButtonPicture(media->ARShowVideoLock), icons::kFullscreen);
        EXPECT_TRUE(Handler("leaf").enabled());
        Frames(3);
        EXPECT_TRUE(Handler("leaf").isTrack);
        EXPECT_EQ(media->LTNum, 1);
        Settle();
        Records expected{{"501", "scanned"}};
        if (c.watched) expected.insert(expected.end(), 2, {"501", "watched"});
        expected.push_back({"501", "scanned"});
        const Records all = Singles();
        EXPECT_EQ(Records(all.begin() + before, all.end()), expected);
        See("leaf", kNoPose);
        media->CloseUI();
        Frames(2);
    }
}

TEST_F(ARMediaLockTest, TheFullScreenVideoDrawsNothingOverItsControls) {
    if (Active("ARWarningBtn")) {
        ASSERT_TRUE(Press("ARWarningBtn"));
    }
    // As after the course menu: it stays behind the activity, and the title button hides.
    engine->FindAll("LocMenuRoot").at(0)->SetActive(true);
    ShowMinuteVideo();
    ASSERT_TRUE(Press("ARShowVideoLock"));
    RunFor(1);
    ASSERT_TRUE(Active("ARShowFullScreenBG"));
    EXPECT_EQ(apptest::CoveredControls(), std::vector<std::string>{});
    full->PlayVideo("play");  // paused: the picture holds still for the reference
    Frames(2);
    EXPECT_TRUE(engine::testing::MatchesReference(engine::Renderer::Get().Render(640, 360),
                                                  "full_screen_video"));
}

TEST_F(ARMediaLockTest, ThePlayButtonOnTheCardShowsWhetherTheVideoPlays) {
    ShowMinuteVideo();
    Frames(1);
    ASSERT_TRUE(Active("ARShowVideoBtn"));
    EXPECT_EQ(ButtonPicture(media->ARShowVideoBtn), icons::kPauseCircle);
    ASSERT_TRUE(Press("ARShowVideoBtn"));
    Frames(1);
    ASSERT_TRUE(media->MyVideo->playerPaused());
    EXPECT_EQ(ButtonPicture(media->ARShowVideoBtn), icons::kPlayCircle);
    ASSERT_TRUE(Press("ARShowVideoBtn"));
    Frames(1);
    EXPECT_EQ(ButtonPicture(media->ARShowVideoBtn), icons::kPauseCircle);
}

TEST_F(ARMediaLockTest, FullScreenPlayPausesAPlayingVideoAndResetRestartsAPausedOne) {
    ShowMinuteVideo();
    ASSERT_TRUE(Press("ARShowVideoLock"));
    RunFor(2.5f);
    ASSERT_TRUE(media->MyVideo->playerPlaying());
    EXPECT_FALSE(Active("ARShowVideoPlayS"));
    full->PlayVideo("play");
    Frames(2);
    EXPECT_TRUE(media->MyVideo->playerPaused());
    EXPECT_TRUE(Active("ARShowVideoPlayS"));
    EXPECT_TRUE(Active("ARShowVideoState"));
    EXPECT_EQ(full->ARShowVideoTime->text, "00:02 | 01:00");
    EXPECT_NEAR(full->ARShowVideoPlayBar->fillAmount, 2.0f / 60, 0.01f);
    EXPECT_EQ(media->MyVideo->MyBarRect, full->ARShowVideoPlayBarBG);  // drags seek
    full->PlayVideo("reset");
    Frames(2);
    EXPECT_TRUE(media->MyVideo->playerPlaying());
    EXPECT_LT(media->MyVideo->scrMedia->position(), 500);
    EXPECT_FALSE(Active("ARShowVideoPlayS"));
    full->PlayVideo("rewind");  // not a control: nothing
    Frames(1);
    EXPECT_TRUE(media->MyVideo->playerPlaying());
    // A scene change with the view open (the expiry banner's way back) leaves the screen upright.
    engine->LoadScene(app::kLoginScene);
    Frames(2);
    EXPECT_FALSE(Landscape());
}

// Measured upright: 9:16 and narrower phones get the 16:9 rectangle of 1280 units' height, wider
// screens one as wide as 1280 units are on their short side.
TEST(ARShowFullScreenLayout, TheRectangleFollowsTheUprightScreenRatio) {
    struct Case {
        float w, h, x, y;
    };
    for (const Case& c : {Case{720, 1280, 2275.5f, 1280}, Case{1080, 2340, 2275.5f, 1280},
                          Case{768, 1024, 1706.667f, 960}}) {
        const engine::Vec2 size = ARShowFullScreen::LandscapeFrameSize(c.w, c.h);
        EXPECT_NEAR(size.x, c.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(size.y, c.y, 0.01f) << c.w << "x" << c.h;
    }
}

// Opening the list takes the shown picture down and suspends tracking; closing it restores both.
TEST_F(ARMediaTest, ThePictureListTakesContentDownAndSuspendsTracking) {
    Course("");
    SysValue::Mypoint->data[0].questions[0].question_picture = "flower.png";
    SysValue::Mypoint->data[0].questions[0].question_title = "花 Flower";
    Open();
    ASSERT_EQ(media->PicObjs.size(), 3u);
    EXPECT_EQ(media->PicObjs[0]->child(0).GetComponent<engine::RawImage>()->texture,
              media->Media(0).question_picture2D);
    EXPECT_NE(media->Media(0).question_picture2D, nullptr);
    EXPECT_EQ(media->PicObjs[0]->child(1).GetComponent<engine::Text>()->text, "花 Flower");
    See("flower", kTracked);
    Frames(3);
    ASSERT_EQ(media->LTNum, 0);
    EXPECT_FALSE(media->ARShowPicBtn->activeSelf());  // hidden while a picture is recognised
    See("flower", kNoPose);
    Frames(2);
    EXPECT_EQ(media->ARShowPicBtnText->text, "顯示AR掃描提示圖片");

    ASSERT_TRUE(Press("ARShowPicBtn"));
    EXPECT_TRUE(Active("ARShowPicList"));
    EXPECT_EQ(media->ARShowPicBtnText->text, "隱藏AR掃描提示圖片");
    See("flower", kTracked);
    Frames(3);
    EXPECT_EQ(media->LTNum, -1);
    EXPECT_EQ(media->ARImageRoot->parent(), nullptr);
    EXPECT_FALSE(Handler("flower").isTrack);
    EXPECT_FALSE(Handler("flower").enabled());

    ASSERT_TRUE(Press("ARShowPicBtn"));
    EXPECT_FALSE(Active("ARShowPicList"));
    EXPECT_EQ(media->ARShowPicBtnText->text, "顯示AR掃描提示圖片");
    Frames(3);
    EXPECT_EQ(media->LTNum, 0);
    EXPECT_EQ(media->ARImageRoot->parent(), &Handler("flower").gameObject());
    Settle();
    EXPECT_EQ(Singles(), (Records{{"502", "scanned"}, {"502", "scanned"}}));
    // A second opening lists the pictures afresh.
    media->CloseUI();
    EXPECT_TRUE(media->PicObjs.empty());
}

struct ARMediaSimplifiedTest : ARMediaTest {
    void SetUp() override { OpenEdition(1); }
};

TEST_F(ARMediaSimplifiedTest, TitleAndListLabelsAreInSimplifiedScript) {
    Course("");
    Open();
    EXPECT_EQ(media->ARShowTitle->text, "AR多媒体/花園");
    EXPECT_EQ(media->ARShowPicBtnText->text, "显示AR扫描提示图片");
    ASSERT_TRUE(Press("ARShowPicBtn"));
    EXPECT_EQ(media->ARShowPicBtnText->text, "隐藏AR扫描提示图片");
    EXPECT_EQ(TextOf("ARShowPicListTitle"), "找一找这些图卡");
}

}  // namespace
