// AR multimedia of the main scene, over the simulated camera, with a course package and media in
// the content folder and a loopback school server.
#include "app/tracking/target_sizes.h"
#include "tests/app/arlearn/ar_media_fixture.h"

using namespace app;
using namespace armediatest;

namespace {

TEST_F(ARMediaTest, APictureInViewSendsOneScannedRecordAndAnotherWhenFoundAgain) {
    Course("");
    Open();
    See("flower", kTracked);
    Frames(30);
    EXPECT_EQ(media->LTNum, 0);
    See("flower", kNoPose);
    Frames(3);
    EXPECT_EQ(media->LTNum, -1);
    See("flower", kTracked);
    Frames(3);
    Settle();
    EXPECT_EQ(Singles(), (Records{{"502", "scanned"}, {"502", "scanned"}}));
}

TEST_F(ARMediaTest, ThePicturePlaneLiesOnItsTargetScaledFromThePrintedSize) {
    Course("");
    Open();
    See("flower", kTracked);
    Frames(3);
    ASSERT_EQ(media->ARImageRoot->parent(), &Handler("flower").gameObject());
    const engine::Vec3 scale = media->ARImage->transform.localScale;
    EXPECT_FLOAT_EQ(scale.x, 20);
    EXPECT_FLOAT_EQ(scale.y, 0.1f);
    EXPECT_FLOAT_EQ(scale.z, 15);
    See("flower", kNoPose);
    Frames(3);
    EXPECT_EQ(media->ARImageRoot->parent(), nullptr);
}

// A video counts as watched after more than 80 % of its length; one whose length is not known
// (a file that does not decode) never does, however long it was shown.
TEST_F(ARMediaTest, AVideoIsWatchedOnlyAfterMoreThanFourFifthsOfAKnownLength) {
    struct Case {
        const char* name;
        float clipSeconds;  // 0: not a video
        float shownSeconds;
        bool watched;
    };
    const Case cases[] = {
        {"short of 80 %", 3, 2, false},
        {"beyond 80 %", 3, 2.8f, true},
        {"undecodable", 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("leaf_") + (c.clipSeconds > 0 ? "ok" : "bad") + ".mp4";
        if (c.clipSeconds > 0)
            ClipAs(file, c.clipSeconds);
        else
            testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / file,
                                   testsupport::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'v'});
        Course(file);
        const size_t before = Singles().size();
        Open();
        See("leaf", kTracked);
        RunFor(c.shownSeconds);
        // The picture comes first in course order: its content replaces the video's, and its
        // scanned record goes before the video's watched one.
        See("flower", kTracked);
        Frames(3);
        EXPECT_EQ(media->LTNum, 0);
        Settle();
        Records expected{{"501", "scanned"}, {"502", "scanned"}};
        if (c.watched) expected.push_back({"501", "watched"});
        const Records all = Singles();
        EXPECT_EQ(Records(all.begin() + before, all.end()), expected);
        See("flower", kNoPose);
        See("leaf", kNoPose);
        media->CloseUI();
        Frames(2);
    }
}

TEST_F(ARMediaTest, TenSecondsShownSendOneTimeCountAndLoadingDoesNotCount) {
    Course("");
    Open();
    RunFor(9.5f);
    Settle();
    EXPECT_EQ(Sent(kCount), 0u);
    RunFor(1);
    Settle();
    EXPECT_EQ(Sent(kCount), 1u);
    EXPECT_EQ(server.lastRequest().fieldValue("cost_time"), "10");
}

TEST_F(ARMediaTest, AModelQuestionWithoutAModelShowsNothingAndClosingSendsTheCourse) {
    Course("");
    Open();
    EXPECT_EQ(media->ARShowTitle->text, "AR多媒體/花園");
    See("bench", kTracked);
    Frames(3);
    EXPECT_EQ(media->LTNum, 2);
    EXPECT_EQ(Handler("bench").MyModel, nullptr);
    EXPECT_FALSE(media->ARShowPhotoBtn->activeSelf());  // nothing to photograph
    EXPECT_FALSE(media->ARShowScanHint->activeSelf());
    media->CloseUI();
    EXPECT_FALSE(media->ARShowRoot->activeSelf());
    EXPECT_EQ(calls, apptest::CallLog{"LocMenuCtrl.ReNewRec"});
    EXPECT_EQ(media->Media(0).answer_picture2D, nullptr);  // released
    Settle();
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.path, "/api/orvela/exam/send_course_test_result");
    EXPECT_FALSE(sent.fieldValue("random_code").empty());  // the code of this run
    EXPECT_EQ(sent.fieldValue("course_id"), "41");
}

// A target whose size is missing or not two positive numbers is left out; the others stay.
TEST(TargetSizes, AnUnreadableSizeLeavesOnlyThatTargetOut) {
    const auto path = std::filesystem::temp_directory_path() / "sorvanta-target-sizes.xml";
    const std::string xml = R"(<?xml version="1.0"?>
<DataSet><ImageTarget name="a" size="200 150"/><ImageTarget name="b"/>
<ImageTarget name="c" size="wide"/><ImageTarget name="d" size="-1 5"/>
<ImageTarget name="e" size="80.5 60"/></DataSet>)";
    testsupport::WriteFile(path, testsupport::Bytes(xml.begin(), xml.end()));
    const auto targets = ReadTargetSizes(path.string());
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].name, "a");
    EXPECT_FLOAT_EQ(targets[1].size.x, 80.5f);
    EXPECT_TRUE(ReadTargetSizes("/nonexistent/x.xml").empty());
    std::filesystem::remove(path);
}

}  // namespace
