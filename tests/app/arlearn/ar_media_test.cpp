// AR multimedia of the main scene, over the simulated camera, with a course package and media in
// the content folder and a loopback school server.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/arlearn/ar_media_ctrl.h"
#include "app/core/sys_value.h"
#include "app/media/video_root.h"
#include "app/tracking/target_sizes.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/tracking/ar_fixture.h"
#include "tests/support/video_clips.h"

using namespace app;

namespace {

constexpr int kTracked = 3, kNoPose = 0;
constexpr const char* kSingle = "/api/orvela/exam/send_single_test_result";
constexpr const char* kCount = "/api/orvela/exam/keep_counting";

using Records = std::vector<std::pair<std::string, std::string>>;

struct MenuStub : apptest::CallerStub, CourseRecordRefresher {
    void ReNewRec() override { Called("LocMenuCtrl.ReNewRec"); }
};

api::PointQues Question(int id, int mode, const std::string& target) {
    api::PointQues q;
    q.question_id = id;
    q.mode = mode;
    q.database_id = target;
    return q;
}

struct ARMediaTest : trackingtest::ArFixture {
    ARMediaCtrl* media = nullptr;
    MenuStub* menu = nullptr;
    apptest::CallLog calls;

    void SetUp() override {
        OpenMain();
        Reply("exam/send_single_test_result", 200, R"({"result":"success"})");
        Reply("exam/keep_counting", 200, R"({"result":"success"})");
        Reply("exam/send_course_test_result", 200,
              R"({"result":"success","data":{"school_id":1,"score":"0"}})");
        media = engine->Find("ARMediaCtrl")->GetComponent<ARMediaCtrl>();
        menu = &apptest::AddStub<MenuStub>(engine->CreateObject("CourseMenu"), calls);
        media->MyLocCtrl = menu;
        Frames(1);
        testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "media.zip",
                               testsupport::PackageOf("media", {{"leaf"}, {"flower"}, {"bench"}}));
        testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "flower.png",
                               testsupport::TwoTonePng(8, 6, 200, 80, 40));
    }
    // In course order: a picture on "flower", a video on "leaf" (from `video`), a model
    // question without its model on "bench".
    void Course(const std::string& video) {
        SysValue::Mypoint = api::PointList{};
        SysValue::Mypoint->data.resize(1);
        auto& c = SysValue::Mypoint->data[0];
        c.course_id = 41;
        c.type = 2;
        c.database_file = "media.zip";
        c.questions = {Question(502, 3, "flower"), Question(501, 1, "leaf"),
                       Question(503, 2, "bench")};
        c.questions[0].answer_picture = "flower.png";
        c.questions[1].answer_video = video;
        SysValue::menuNum = 0;
        SysValue::nowPointTitle = api::MapListPoint{};
        SysValue::nowPointTitle->point_id = 12;
        SysValue::nowPointTitle->title = "花園";
    }
    void ClipAs(const std::string& name, float seconds) {
        std::filesystem::copy_file(testsupport::MakeClip(testsupport::Clip(seconds, false)),
                                   std::filesystem::path(SysValue::locPath) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Open() {
        media->SetUI();
        ASSERT_TRUE(RunUntil([&] { return media->isLoad; }, 20));
    }
    // The single records the server has had: question id and watched flag.
    Records Singles() const {
        Records out;
        for (const auto& r : server.requests())
            if (r.path == kSingle)
                out.push_back({r.fieldValue("question_id"),
                               r.fieldValue("is_watch_video") == "True" ? "watched" : "scanned"});
        return out;
    }
    size_t Sent(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    void Settle() {
        ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    }
};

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
        // The picture comes first in course order: its content replaces the video's, which
        // sends the picture's scanned record and the video's watched one in the same frame.
        // Each is a request of its own, so the server may have them in either order.
        See("flower", kTracked);
        Frames(3);
        EXPECT_EQ(media->LTNum, 0);
        Settle();
        Records expected{{"501", "scanned"}, {"502", "scanned"}};
        if (c.watched) expected.push_back({"501", "watched"});
        const Records all = Singles();
        Records got(all.begin() + before, all.end());
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), expected.front());  // the video was seen first
        std::sort(got.begin() + 1, got.end());
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(got, expected);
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
