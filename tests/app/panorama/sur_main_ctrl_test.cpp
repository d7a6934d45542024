// The panorama driver: the course's files fetched in their fixed order and only when stale,
// positions and directions parsed, the landscape view with its cover, time counts, and the
// release and course report on close.
#include "app/panorama/sur_main_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/content/content_fetch.h"
#include "app/core/widgets.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "tests/app/panorama/pano_fixture.h"

using namespace app;
using apptest::PanoFixture;
namespace fs = std::filesystem;

namespace {

// The tests compare whole request lists with this one, so the order counts as much as the names,
// and a file asked for twice would fail as well. The logo comes first and the second stage's
// picture last.
const std::vector<std::string> kCourseFiles = {
    "logo.jpg", "pano/gate.jpg", "npc.jpg", "q.jpg", "q.mp3", "a.mp3", "v.mp4", "pano/hall.jpg"};

void WriteLocal(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before a test opens the course and looks at file sizes.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Taken from the fixture's own bytes, so a listed size stays equal to that of the local copy when
// a fixture is replaced.
int64_t SizeOf(const std::string& fixture) {
    return static_cast<int64_t>(apptest::FixtureBytes(fixture).size());
}

// Anything but an mp3 gets the picture's bytes, v.mp4 included. That is enough for AllLocal, whose
// test looks at which files are fetched and which stay listed.
const char* FixtureFor(const std::string& file) {
    return file.ends_with(".mp3") ? "tone_1000hz_mono_22050.mp3" : "red_16x8.jpg";
}

struct SurMainCtrlTest : PanoFixture {
    // Every course file already in the content folder, as downloaded.
    void AllLocal() {
        for (const auto& f : kCourseFiles)
            WriteLocal(Local(f), apptest::FixtureBytes(FixtureFor(f)));
    }
};

}  // namespace

TEST_F(SurMainCtrlTest, FetchesEveryFileOnceInTheCoursesOrderWhenNothingIsLocal) {
    Open();
    EXPECT_EQ(MediaRequests(), kCourseFiles);
    for (const auto& f : kCourseFiles) EXPECT_TRUE(fs::exists(Local(f))) << f;
    const PanoCourseMedia& media = pano.main->Media();
    ASSERT_TRUE(media.picture2D);
    EXPECT_EQ(media.picture2D->width(), 16);
    const StagePinMedia& talk = media.stages[0].pins[1];
    EXPECT_TRUE(talk.npc_picture2D);
    EXPECT_TRUE(talk.questions[0].question_picture2D);
    EXPECT_TRUE(talk.questions[0].question_audioWav);
    EXPECT_TRUE(talk.questions[0].answer_audioWav);
    // Opening rewrites the course data itself: the stage's picturePath now points at the local
    // copy instead of the server's file.
    EXPECT_EQ(SysValue::Mypoint->data[0].stages[1].picturePath,
              "file://" + SysValue::locPath + "pano/hall.jpg");
}

// The update list names files with the size the server has. A local file is fetched again when its
// listed size differs; a file that is not listed counts as current. In the second case npc.jpg is
// listed one byte larger than the local copy, so it alone is fetched and its entry goes, while
// other.png, which the course does not use, and the matching logo.jpg stay listed in their order.
TEST_F(SurMainCtrlTest, DownloadsOnlyWhatIsMissingOrListedWithAnotherSize) {
    struct Case {
        const char* what;
        std::vector<api::FileListData> updateList;
        std::vector<std::string> fetched;
        std::vector<std::string> listedAfter;
    } cases[] = {
        {"all current, listed with their sizes or not listed",
         {{"logo.jpg", SizeOf("red_16x8.jpg")}, {"q.mp3", SizeOf("tone_1000hz_mono_22050.mp3")}},
         {},
         {"logo.jpg", "q.mp3"}},
        {"one stale entry among others",
         {{"other.png", 5},
          {"npc.jpg", SizeOf("red_16x8.jpg") + 1},
          {"logo.jpg", SizeOf("red_16x8.jpg")}},
         {"npc.jpg"},
         {"other.png", "logo.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so a file downloaded in one round cannot decide the next.
        AllLocal();
        SysValue::UpdateList = api::FileList{};
        SysValue::UpdateList->data = c.updateList;
        server.ClearRequests();
        Open();
        EXPECT_EQ(MediaRequests(), c.fetched);
        std::vector<std::string> listed;
        for (const auto& e : SysValue::UpdateList->data) listed.push_back(e.file);
        EXPECT_EQ(listed, c.listedAfter);
        pano.main->CloseUI();
        Frames(1);
    }
}

TEST_F(SurMainCtrlTest, AFailedDownloadIsTriedAgainAndOneGivenUpLeavesItsFileOut) {
    // The first three requests fail and all of them are for the logo, since a file is retried
    // before the next one is asked for. Eight files and three retries make eleven requests, the
    // first four for logo.jpg.
    mediaFailures = 3;
    Open();
    auto asked = MediaRequests();
    ASSERT_EQ(asked.size(), kCourseFiles.size() + 3);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 4),
              std::vector<std::string>(4, "logo.jpg"));
    EXPECT_TRUE(pano.main->Media().picture2D);
    pano.main->CloseUI();

    // Without this the files of the first run would still be current and the second run would ask
    // for nothing.
    fs::remove_all(dataDir / "data");
    server.ClearRequests();
    // Exactly as many failures as one file has attempts: the logo uses them all up and the files
    // after it arrive normally.
    mediaFailures = app::kFetchAttempts;
    Open();
    asked = MediaRequests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "logo.jpg"), app::kFetchAttempts);
    EXPECT_FALSE(pano.main->Media().picture2D);
    EXPECT_TRUE(engine::Debug::Contains("panorama: without " + SysValue::locPath + "logo.jpg"));
    EXPECT_TRUE(pano.main->Media().stages[0].pins[1].npc_picture2D);  // the rest came
}

TEST_F(SurMainCtrlTest, ParsesPositionsWithZNegatedAndTargetsOfMovePinsOnly) {
    auto& pins = SysValue::Mypoint->data[0].stages[0].pins;
    // Text "2.5" must come out as z -2.5. The bad x below turns only that component into 0; y and
    // z of the same pin keep their values.
    pins[0].pos_z = "2.5";
    pins[2].pos_x = "abc";
    Open();
    const auto& media = pano.main->Media();
    EXPECT_EQ(media.stages[0].pins[0].point_pos, engine::Vec3(3, 0, -2.5f));
    EXPECT_EQ(media.stages[0].pins[0].target_rot, engine::Vec3(1, 0, 0));
    EXPECT_EQ(media.stages[0].pins[1].target_rot, engine::Vec3());  // a dialogue pin
    EXPECT_EQ(media.stages[1].stage_rot, engine::Vec3(0, 0, -1));
    // Text that is not a number counts as 0, says so, and the course still opens.
    EXPECT_EQ(media.stages[0].pins[2].point_pos, engine::Vec3(0, 3, 10));
    EXPECT_TRUE(engine::Debug::Contains("\"abc\" is not a number"));
    EXPECT_EQ(pano.makers->MakerBtnList.size(), 3u);
}

TEST_F(SurMainCtrlTest, ACourseWithoutALogoLoadsNone) {
    SysValue::Mypoint->data[0].picture.clear();
    Open();
    EXPECT_FALSE(pano.main->Media().picture2D);
    EXPECT_EQ(MediaRequests().front(), "pano/gate.jpg");
    EXPECT_FALSE(pano.menu->PanoLogo->gameObject().activeSelf());
}

TEST_F(SurMainCtrlTest, OpensLandscapeUnderItsCoverAndClosesBackToPortrait) {
    EXPECT_FALSE(pano.main->SurUIRoot->activeSelf());
    // Started by hand rather than through Open, so that the download hint can be seen up while the
    // course loads.
    pano.main->SetUI();
    EXPECT_TRUE(app::DownLoadHint::isLoad);
    ASSERT_TRUE(RunUntil([this] { return pano.main->isLoad; }, 20));
    EXPECT_FALSE(app::DownLoadHint::isLoad);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(pano.main->SurUIRoot->activeInHierarchy());
    EXPECT_FALSE(mainUI->activeSelf());
    EXPECT_TRUE(pano.main->SurMenuMask->activeSelf());
    EXPECT_FALSE(pano.gyro->isActive);
    // The cover is still up 1.4 seconds after loading and gone by 1.6, which brackets its length
    // without depending on the exact frame.
    RunFor(1.4f);
    EXPECT_TRUE(pano.main->SurMenuMask->activeSelf());
    RunFor(0.2f);
    EXPECT_FALSE(pano.main->SurMenuMask->activeSelf());

    pano.menu->SetGyro();
    EXPECT_TRUE(pano.gyro->isActive);
    // Counted with the course open, so the exact difference after closing shows both a texture
    // left behind and one released too many.
    const int textures = engine::Resources::LiveTextureCount();
    pano.main->CloseUI();
    EXPECT_FALSE(pano.gyro->isActive);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_FALSE(pano.main->SurUIRoot->activeSelf());
    EXPECT_TRUE(mainUI->activeSelf());
    EXPECT_FALSE(pano.main->isLoad);
    EXPECT_EQ(renews, 1);
    // The logo, the character and item pictures and the stage picture are gone.
    EXPECT_EQ(engine::Resources::LiveTextureCount(), textures - 4);
    EXPECT_FALSE(pano.main->Media().picture2D);
}

TEST_F(SurMainCtrlTest,
       SecondsOfLoadingAndTheRestOfOneHundredOpenGiveNineCountsAndACourseOfOneHundred) {
    mediaFailures = 3;  // the logo comes at its fourth attempt, about three seconds in
    // The clock starts with SetUI, not with the end of loading. Of the 100 seconds about 3 go to
    // loading; the remaining 97 hold nine full tens, and the last 7 seconds are not counted. The
    // course report covers the whole 100.
    const float start = engine::Time::time();
    pano.main->SetUI();
    ASSERT_TRUE(RunUntil([this] { return pano.main->isLoad; }, 10));
    EXPECT_GT(engine::Time::time() - start, 2.9f);
    EXPECT_TRUE(Posts("exam/keep_counting").empty());  // nothing counted while loading
    ASSERT_TRUE(RunUntil([&] { return engine::Time::time() - start >= 100; }, 100));
    pano.main->CloseUI();
    // The reports are sent in the background; reading the server's list before none is outstanding
    // could miss the last ones.
    ASSERT_TRUE(RunUntil([this] { return net->DefNum == 0; }, 5));
    const auto counts = Posts("exam/keep_counting");
    ASSERT_EQ(counts.size(), 9u);
    for (const auto& c : counts) {
        EXPECT_EQ(c.fieldValue("cost_time"), "10");
        EXPECT_EQ(c.fieldValue("point_id"), "5");
        EXPECT_EQ(c.fieldValue("course_id"), "77");
    }
    const auto course = Posts("exam/send_course_test_result");
    ASSERT_EQ(course.size(), 1u);
    // The wait ends on the first frame at or past 100 seconds, so the reported time may be
    // slightly over.
    EXPECT_NEAR(std::stof(course[0].fieldValue("cost_time")), 100, 0.05);
    EXPECT_EQ(course[0].fieldValue("random_code"), net->random_code);
    EXPECT_FALSE(course[0].field("count_correct_pair"));
}

TEST_F(SurMainCtrlTest, ClosedWhileLoadingItNeverOpensAndASecondStartIsIgnored) {
    // Two failed attempts keep the load running long enough for the close to fall in the middle of
    // it.
    mediaFailures = 2;
    pano.main->SetUI();
    const std::string code = net->random_code;
    pano.main->SetUI();  // pressed twice: one run, one run code
    EXPECT_EQ(net->random_code, code);
    Frames(2);
    pano.main->CloseUI();
    EXPECT_FALSE(app::DownLoadHint::isLoad);
    // Longer than the two retries need, so a load that had survived the close would have opened
    // the view by now.
    RunFor(3);
    EXPECT_FALSE(pano.main->isLoad);
    EXPECT_FALSE(pano.main->SurUIRoot->activeSelf());
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    Open();  // and it starts afresh
    EXPECT_TRUE(pano.main->SurUIRoot->activeInHierarchy());
}

// Markers read the pins of the course they were made for: none may outlive it.
TEST_F(SurMainCtrlTest, ACourseWithoutStagesAfterOneWithStagesShowsNoMarkerOfTheOldOne) {
    engine::GameObject& holder = *pano.makers->MakerCtrlObj;
    // Taken before any course opens, so whatever the holder contains from the start is not
    // mistaken for a leftover marker.
    const size_t bare = holder.childCount();
    Open();
    ASSERT_FALSE(pano.makers->MakerBtnList.empty());
    pano.main->CloseUI();
    Frames(1);
    EXPECT_TRUE(pano.makers->MakerBtnList.empty());
    EXPECT_EQ(holder.childCount(), bare);

    Open();  // the markers of the first stage again, then set up for a course without stages
    api::PointData stageless = apptest::TwoStageCourse();
    stageless.stages.clear();
    // Replacing the data destroys the pins that the markers on screen were made from. SetMarkers
    // must then remove those markers although stage 0 no longer exists.
    SysValue::Mypoint->data = {stageless};
    pano.menu->SetMarkers(0);
    Frames(1);
    EXPECT_TRUE(pano.makers->MakerBtnList.empty());
    EXPECT_EQ(holder.childCount(), bare);
    pano.main->CloseUI();
    Open();
    // The taps have to wait until the cover is gone, or they might not reach the scene at all.
    RunFor(SurMainCtrl::kMaskSeconds);
    for (float x : {320.0f, 640.0f, 960.0f})
        for (float y : {180.0f, 360.0f, 540.0f}) Tap({x, y});  // nothing there to read freed pins
    EXPECT_TRUE(pano.makers->MakerBtnList.empty());
    EXPECT_EQ(pano.menu->nowStage, 0);
}

TEST_F(SurMainCtrlTest, LeavingTheSceneWhileTheCourseLoadsTakesTheDownloadHintDown) {
    // Far more failures than the few frames of this test can use up, so the course is certainly
    // still loading when the scene changes.
    mediaFailures = 1000;
    pano.main->SetUI();
    Frames(3);
    ASSERT_TRUE(app::DownLoadHint::isLoad);
    // The scene goes without CloseUI being called. The hint's flag is static and would outlive the
    // scene if tearing it down did not reset it.
    engine->LoadScene(app::kLoginScene);
    Frames(2);
    EXPECT_FALSE(app::DownLoadHint::isLoad);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
}
