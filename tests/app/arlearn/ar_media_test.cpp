// AR multimedia of the main scene, over the simulated camera, with a course package and media in
// the content folder and a loopback school server.
#include <algorithm>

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
        {"to its end, then reloaded for another showing", 3, 3.2f, true},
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
        // scanned record goes before the video's watched one. The server takes its time over
        // them, so that both are still unacknowledged, in the order sent, when they are read.
        server.Post(kSingle, [this](const testsupport::ReceivedRequest&, httplib::Response& res) {
            server.Stall(std::chrono::milliseconds(400));
            res.set_content(R"({"result":"success"})", "application/json");
        });
        See("flower", kTracked);
        ASSERT_TRUE(RunUntil([&] { return media->LTNum == 0; }, 1));
        Records switched{{"502", "scanned"}};
        if (c.watched) switched.push_back({"501", "watched"});
        const Records unacknowledged = Unacknowledged();
        ASSERT_GE(unacknowledged.size(), switched.size());
        EXPECT_EQ(Records(unacknowledged.end() - switched.size(), unacknowledged.end()), switched);
        Frames(2);
        EXPECT_EQ(media->LTNum, 0);  // and stays
        Settle();
        Records expected{{"501", "scanned"}};
        expected.insert(expected.end(), switched.begin(), switched.end());
        Records arrived = Singles();
        arrived.erase(arrived.begin(), arrived.begin() + before);
        ASSERT_EQ(arrived.size(), expected.size());
        std::sort(arrived.begin() + 1, arrived.end());
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(arrived, expected);
        See("flower", kNoPose);
        See("leaf", kNoPose);
        media->CloseUI();
        Frames(2);
    }
}

TEST_F(ARMediaTest, TheDataSetLoadsASecondAfterThePackageIsUnpacked) {
    Course("");
    const float start = engine->time();
    media->SetUI();
    RunFor(0.9f);
    EXPECT_FALSE(loader->isLoad);
    ASSERT_TRUE(RunUntil([&] { return loader->isLoad; }, 1));
    EXPECT_NEAR(engine->time() - start, 1.0f, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return media->isLoad; }, 20));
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
