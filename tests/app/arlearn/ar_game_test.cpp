// The AR matching game of the main scene, over the simulated camera, with a course package in
// the content folder and a loopback school server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/arlearn/ar_game_ctrl.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/tracking/ar_fixture.h"

using namespace app;

namespace {

api::PointQues Question(const std::string& title, const std::string& target) {
    api::PointQues q;
    q.question_title = title;
    q.database_id = target;
    return q;
}

// Puts the main scene's game into a known state for each test: an upload reply worth 85, a logging
// course menu, a 75 second course of three questions and a package holding their targets. A test
// may call Course or Package again, but has to do so before Open, which loads them.
struct ARGameTest : trackingtest::ArFixture {
    ARGameCtrl* game = nullptr;
    apptest::CourseMenuStub* menu = nullptr;
    apptest::CallLog calls;
    // The targets in the package, in course order.
    std::vector<std::string> targets = {"leaf", "flower", "bench"};

    void SetUp() override {
        OpenMain();
        Reply("exam/send_course_test_result", 200,
              R"({"result":"success","data":{"school_id":1,"score":"85"}})");
        // The main scene's game, with a stand-in for the course menu.
        game = engine->Find("ARGameCtrl")->GetComponent<ARGameCtrl>();
        menu =
            &apptest::AddStub<apptest::CourseMenuStub>(engine->CreateObject("CourseMenu"), calls);
        // Has to be in place before a result is sent, so that the game's ReNewRec call lands in
        // calls and not with another menu.
        game->MyLocCtrl = menu;
        Frames(1);
        Course(75,
               {Question("會變黃飄落的是什麼？", "leaf"), Question("蜜蜂愛拜訪什麼？", "flower"),
                Question("可以坐下休息的是什麼？", "bench")});
        Package(targets);
    }
    // The game takes its course from SysValue, not from arguments. The course sits at index 1 with
    // menuNum 1, so code that looked at index 0 would find an empty course.
    static void Course(float seconds, std::vector<api::PointQues> questions) {
        SysValue::Mypoint = api::PointList{};
        SysValue::Mypoint->data.resize(2);
        auto& c = SysValue::Mypoint->data[1];
        c.course_id = 31;
        c.type = 3;
        c.database_file = "game.zip";
        c.time_limitation = seconds;
        c.questions = std::move(questions);
        SysValue::menuNum = 1;
        SysValue::nowPointTitle = api::MapListPoint{};
        SysValue::nowPointTitle->point_id = 12;
        SysValue::nowPointTitle->title = "圖書館";
    }
    static void Package(const std::vector<std::string>& names) {
        std::vector<testsupport::TestTarget> t;
        for (const auto& n : names) t.push_back({n});
        testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "game.zip",
                               testsupport::PackageOf("game", t));
    }

    // Opens the game and runs until its first hint shows.
    void Open() {
        // SetUI only starts the load; the root becomes active some frames later. A failed
        // ASSERT_TRUE leaves just this helper, and the test that called it runs on.
        game->SetUI();
        ASSERT_TRUE(RunUntil([&] { return game->ARGameRoot->activeSelf(); }, 10));
    }
    std::string Hint() const { return game->ARGameHintText->text; }
    // The target that answers the hint shown.
    std::string Answer() const {
        // The order is shuffled, so the answer is found by comparing the shown hint with the
        // question titles, which must be unique within a course. Without a match the result is an
        // empty name.
        for (const auto& q : game->course().questions)
            if (q.question_title == Hint()) return q.database_id;
        return "";
    }
    std::string WrongTarget() const {
        for (const auto& t : targets)
            if (t != Answer()) return t;
        return "";
    }
    // Holds the picture in front of the camera for a few frames, then takes it away.
    void Show(const std::string& target, int frames = 5) {
        See(target, kTracked);
        Frames(frames);
        // The frames without a picture matter: the game judges again only after it has seen a
        // frame with no target.
        See(target, kNoPose);
        Frames(2);
    }
    size_t Results() const {
        size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == "/api/orvela/exam/send_course_test_result";
        return n;
    }
    std::pair<std::string, std::string> Countdown() const {
        return {game->TimeCountTextTens->text, game->TimeCountTextUnits->text};
    }
};

}  // namespace

TEST_F(ARGameTest, EveryQuestionIsAskedOnceAndTheLastRightAnswerEndsTheGame) {
    Open();
    EXPECT_EQ(game->ARGameTitle->text, "配對遊戲/圖書館");
    Frames(1);  // a frame with no target: nothing is held back from judging
    std::vector<std::string> asked;
    for (int q = 0; q < 3; ++q) {
        asked.push_back(Hint());
        Show(Answer());
        EXPECT_EQ(game->RightCount, q + 1);
        // The pause after a right answer lasts 2 seconds. The last one is not waited out here, so
        // that the check below can show that nothing is sent before that pause ends.
        if (q < 2) RunFor(2.1f);
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_TRUE(std::adjacent_find(asked.begin(), asked.end()) == asked.end());
    EXPECT_EQ(Results(), 0u);
    RunFor(2.1f);  // the pause after the last right answer, then the game is over
    // TimeCount is set to 0 by the ending, not by running down: the clock is still short of the
    // start time plus 75 seconds.
    EXPECT_EQ(game->TimeCount, 0);
    EXPECT_TRUE(game->isGameOver);
    EXPECT_GT(game->MyGoTime + game->course().time_limitation, engine->time());  // before time
    ASSERT_TRUE(RunUntil([&] { return game->ARGameResultBG->activeSelf(); }));
    EXPECT_EQ(Countdown(), (std::pair<std::string, std::string>{"0", "0"}));
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.fieldValue("count_correct_pair"), "3");
    EXPECT_EQ(sent.fieldValue("count_wrong_pair"), "0");
    EXPECT_EQ(sent.fieldValue("point_id"), "12");
    EXPECT_EQ(sent.fieldValue("course_id"), "31");
    EXPECT_EQ(game->ARGameResultScore->text, "85 分");
    EXPECT_EQ(calls, apptest::CallLog{"LocMenuCtrl.ReNewRec"});
    RunFor(3);
    EXPECT_EQ(Results(), 1u);
}

TEST_F(ARGameTest, AWrongPictureHeldInViewCountsOnceAndAgainAfterLeavingTheView) {
    Open();
    Frames(1);
    const std::string hint = Hint();
    const std::string wrong = WrongTarget();
    See(wrong, kTracked);
    Frames(30);  // one second in view
    EXPECT_EQ(game->WrongCount, 1);
    EXPECT_TRUE(game->ARGameIsRight->gameObject().activeSelf());
    EXPECT_EQ(game->ARGameIsRight->sprite, game->IsRightState[0]);
    See(wrong, kNoPose);
    Frames(2);
    See(wrong, kTracked);
    Frames(5);
    EXPECT_EQ(game->WrongCount, 2);
    EXPECT_EQ(game->RightCount, 0);
    EXPECT_EQ(Hint(), hint);  // the same question stays
}

TEST_F(ARGameTest, WithTwoPicturesInViewOnlyTheFirstInCourseOrderIsJudged) {
    Open();
    Frames(1);
    // Hold the answer together with a picture of a question earlier in course order.
    const auto& questions = game->course().questions;
    // QuesSort turns the position in the asking order into an index in course order.
    const int answer = game->QuesSort[game->nowQues];
    const int earlier = answer == 0 ? 1 : 0;  // with the answer first, the later one instead
    See(questions[answer].database_id, kTracked);
    See(questions[earlier].database_id, kTracked);
    Frames(5);
    // The shuffle decides which branch runs. With the answer at index 2, the picture at index 0 is
    // judged and is wrong; with the answer at index 0 it is judged itself, and the picture at
    // index 1 is ignored.
    if (earlier < answer) {
        EXPECT_EQ(game->WrongCount, 1);
        EXPECT_EQ(game->RightCount, 0);
    } else {
        EXPECT_EQ(game->WrongCount, 0);
        EXPECT_EQ(game->RightCount, 1);
    }
}

TEST_F(ARGameTest, TheNextHintComesTwoSecondsAfterARightMatchWithTrackingSuspendedMeanwhile) {
    Open();
    Frames(1);
    const std::string first = Hint();
    See(Answer(), kTracked);
    Frames(2);  // the tracker reports it in one frame, the game judges it in the next
    ASSERT_EQ(game->RightCount, 1);
    const float matchedAt = engine->time();
    EXPECT_EQ(game->ARGameIsRight->sprite, game->IsRightState[1]);
    // The picture is still in front of the camera, so suspending means switching the target
    // handlers off, not just ignoring what they report.
    for (auto* h : loader->ARTargetsCtrl) {
        EXPECT_FALSE(h->isTrack);
        EXPECT_FALSE(h->enabled());
    }
    ASSERT_TRUE(RunUntil([&] { return Hint() != first; }, 5));
    EXPECT_NEAR(engine->time() - matchedAt, 2.0f, 0.05f);
    EXPECT_FALSE(game->ARGameIsRight->gameObject().activeSelf());
    for (auto* h : loader->ARTargetsCtrl) EXPECT_TRUE(h->enabled());
}

TEST_F(ARGameTest, TheCountdownShowsTwoDigitsAndAQuestionWithoutTargetEndsOnlyByTime) {
    Course(75, {Question("找一找不存在的圖卡", "ghost")});
    backend->options().fixedDelta = 0.02f;
    Open();
    Frames(1);
    EXPECT_EQ(Countdown(), (std::pair<std::string, std::string>{"7", "4"}));  // 74.98 s
    // Skips ahead: 9.42 less one frame of 0.02 leaves 9.40, shown as 0 and 9. It also brings the
    // end within the 12 seconds waited below.
    game->TimeCount = 9.42f;
    Frames(1);
    EXPECT_EQ(Countdown(), (std::pair<std::string, std::string>{"0", "9"}));  // 9.4 s
    for (const auto& t : targets) Show(t);  // pictures of no question are never judged
    EXPECT_EQ(game->RightCount + game->WrongCount, 0);
    EXPECT_FALSE(game->isGameOver);
    ASSERT_TRUE(RunUntil([&] { return game->isGameOver; }, 12));
    Frames(1);
    EXPECT_EQ(Countdown(), (std::pair<std::string, std::string>{"0", "0"}));
    ASSERT_TRUE(RunUntil([&] { return game->ARGameResultBG->activeSelf(); }));
    RunFor(3);
    EXPECT_EQ(Results(), 1u);
    EXPECT_EQ(server.lastRequest().fieldValue("count_correct_pair"), "0");
}

TEST_F(ARGameTest, TimeRunningOutInThePauseAfterTheLastRightAnswerSendsOneResult) {
    // The limit of 1.5 seconds is shorter than the pause of 2, so time runs out while the pause is
    // still pending. Either could end the game; running 3 seconds passes both moments, and just
    // one result may be sent.
    Course(1.5f, {Question("蜜蜂愛拜訪什麼？", "flower")});
    Open();
    Frames(1);
    Show(Answer());
    RunFor(3);
    EXPECT_EQ(Results(), 1u);
    EXPECT_EQ(server.lastRequest().fieldValue("count_correct_pair"), "1");
    EXPECT_EQ(game->TimeCount, 0);
}

TEST_F(ARGameTest, LeavingBeforeTheEndSendsNothingAndTheCountdownRunsOnWhileAsked) {
    Open();
    Frames(1);
    game->IsCloseUIOpen();
    EXPECT_TRUE(game->ARGameLeaveBG->activeSelf());
    const float before = game->TimeCount;
    RunFor(1);
    EXPECT_NEAR(before - game->TimeCount, 1.0f, 0.05f);
    See(Answer(), kTracked);  // tracking is suspended while the panel asks
    Frames(3);
    EXPECT_EQ(game->RightCount, 0);
    game->CloseUI();
    EXPECT_FALSE(game->ARGameRoot->activeSelf());
    EXPECT_TRUE(loader->ARTargetsObj.empty());
    EXPECT_FALSE(tracker->cameraRunning());
    EXPECT_TRUE(game->ar_tracker.empty());
    // 80 seconds go past the limit of 75, so a countdown still alive after leaving would have
    // ended the game and sent a result.
    RunFor(80);
    EXPECT_EQ(Results(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ARGameTest, TheFirstQuestionsPictureHeldFromTheStartWaitsForAFrameWithoutTargets) {
    const std::string firstInCourse = SysValue::Mypoint->data[1].questions[0].database_id;
    game->SetUI();
    See(firstInCourse, kTracked);  // in view while the game loads
    ASSERT_TRUE(RunUntil([&] { return game->ARGameRoot->activeSelf(); }, 10));
    Frames(20);
    // Twenty frames in view and no verdict: a picture present since loading must leave once before
    // it counts.
    EXPECT_EQ(game->RightCount + game->WrongCount, 0);
    See(firstInCourse, kNoPose);
    Frames(2);
    See(firstInCourse, kTracked);
    Frames(2);
    // The sum is checked because the shuffle decides whether this picture is right or wrong.
    EXPECT_EQ(game->RightCount + game->WrongCount, 1);
}

TEST_F(ARGameTest, LeavingDuringTheRightPauseEndsItAndAReopenedGameStartsAfresh) {
    Open();
    Frames(1);
    Show(Answer());
    ASSERT_EQ(game->RightCount, 1);
    game->IsCloseUIOpen();
    game->CloseUI();
    // Longer than the 2 second pause, so a pause that outlived the game would have moved nowQues
    // to 1.
    RunFor(3);
    EXPECT_EQ(game->nowQues, 0);  // the pause did not move the left game on
    EXPECT_EQ(Results(), 0u);
    Open();
    const std::string first = Hint();
    RunFor(2.5f);
    EXPECT_EQ(Hint(), first);
    EXPECT_EQ(game->nowQues, 0);
    EXPECT_EQ(game->RightCount, 0);
}

TEST_F(ARGameTest, AReopenedGameBindsOnlyTheTargetsOfTheNewDataSet) {
    Open();
    ASSERT_EQ(game->ar_tracker.size(), 3u);
    for (const auto& t : game->ar_tracker) EXPECT_NE(t.get(), nullptr);
    game->CloseUI();
    Package({"leaf", "flower"});  // the same course list, a package without "bench"
    Open();
    ASSERT_EQ(game->ar_tracker.size(), 3u);
    EXPECT_NE(game->ar_tracker[0].get(), nullptr);
    EXPECT_NE(game->ar_tracker[1].get(), nullptr);
    // ar_tracker keeps one slot for each question in course order. bench has no target in the new
    // package, so its slot is empty rather than removed or still pointing at the target of the
    // closed game.
    EXPECT_EQ(game->ar_tracker[2].get(), nullptr);
    EXPECT_EQ(game->ar_tracker[0].get(), loader->ARTargetsCtrl[0]);
}

TEST_F(ARGameTest, TheSimplifiedEditionTitlesTheGameInItsScript) {
    SysValue::ischina = true;
    Open();
    EXPECT_EQ(game->ARGameTitle->text, "配对游戏/圖書館");
}

TEST_F(ARGameTest, AScoreArrivingAfterThePupilLeftIsRecordedButShowsNothing) {
    // Atomic because the handler runs on a server thread while the test reads the count.
    std::atomic<int> attempts{0};
    server.Post("/api/orvela/exam/send_course_test_result",
                [&](const auto&, httplib::Response& res) {
                    const bool fail = ++attempts == 1;
                    res.status = fail ? 503 : 200;
                    res.set_content(fail ? "" : R"({"result":"success","data":{"score":"40"}})",
                                    "application/json");
                });
    Course(1, {Question("蜜蜂愛拜訪什麼？", "flower")});
    Open();
    ASSERT_TRUE(RunUntil([&] { return attempts == 1; }, 3));  // time up; the upload fails once
    game->IsCloseUIOpen();
    game->CloseUI();
    ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }, 5));  // the retry gets through
    EXPECT_EQ(calls, apptest::CallLog{"LocMenuCtrl.ReNewRec"});
    // The retried score still refreshes the record, but the closed game's panel must not open for
    // it.
    EXPECT_FALSE(game->ARGameResultBG->activeSelf());
    EXPECT_EQ(game->ARGameResultScore->text, "");
}

TEST_F(ARGameTest, AGameLeftWhileItLoadsNeverOpens) {
    game->SetUI();
    Frames(3);
    game->CloseUI();
    RunFor(4);
    EXPECT_FALSE(game->ARGameRoot->activeSelf());
    // The end of the load must not bring the game up, and the loading flag must be off although
    // the game never opened.
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_FALSE(tracker->cameraRunning());
}

TEST_F(ARGameTest, ACourseWithoutAUsablePackageDoesNotOpenAndLeavesTheCameraOff) {
    SysValue::Mypoint->data[1].database_file = "game.rar";
    game->SetUI();
    RunFor(3);
    EXPECT_FALSE(game->ARGameRoot->activeSelf());
    EXPECT_FALSE(tracker->cameraRunning());
    EXPECT_FALSE(DownLoadHint::isLoad);
}

TEST_F(ARGameTest, ACourseWithoutQuestionsEndsAtOnceWithNoMatches) {
    // With nothing to ask, the game ends on opening with TimeCount at 0 instead of waiting out 75
    // seconds, and a result with zero counts is still sent.
    Course(75, {});
    Open();
    EXPECT_TRUE(game->isGameOver);
    EXPECT_EQ(game->TimeCount, 0);
    ASSERT_TRUE(RunUntil([&] { return game->ARGameResultBG->activeSelf(); }));
    EXPECT_EQ(server.lastRequest().fieldValue("count_correct_pair"), "0");
    EXPECT_EQ(server.lastRequest().fieldValue("count_wrong_pair"), "0");
}

TEST_F(ARGameTest, APictureStillHeldAfterItsJudgementIsNotJudgedAgainWhenTrackingResumes) {
    Open();
    Frames(1);
    const std::string answered = Answer();
    See(answered, kTracked);  // and held there
    // nowQues turns 1 when the pause ends and tracking resumes. The picture is still held then and
    // would be wrong for the new hint, so a second judgement would show in WrongCount.
    ASSERT_TRUE(RunUntil([&] { return game->nowQues == 1; }, 4));
    Frames(10);
    EXPECT_EQ(game->WrongCount, 0);
    // Out of view and back: judged against the new hint.
    See(answered, kNoPose);
    Frames(2);
    See(answered, kTracked);
    Frames(3);
    EXPECT_EQ(game->WrongCount, 1);
    // Held while the leave panel asks and after it is closed: not judged again.
    game->IsCloseUIOpen();
    Frames(5);
    // Closing the panel lets tracking resume with the picture still in view; the count has to stay
    // at 1 because no frame without a target came in between.
    game->IsCloseUIClose();
    Frames(5);
    EXPECT_EQ(game->WrongCount, 1);
}

// The leave panel and the pause after a right match each hold tracking; only when both have let
// go is a picture judged again.
TEST_F(ARGameTest, CancellingTheLeavePanelWithinTheRightPauseResumesTrackingOnlyAfterIt) {
    Open();
    Frames(1);
    const std::string answered = Answer();
    Show(answered, 2);
    ASSERT_EQ(game->RightCount, 1);
    game->IsCloseUIOpen();
    RunFor(0.5f);
    game->IsCloseUIClose();
    Frames(3);       // out of view a while,
    Show(answered);  // then the answered picture once more, within the pause
    EXPECT_EQ(game->RightCount, 1);
    EXPECT_EQ(game->nowQues, 0);
    ASSERT_TRUE(RunUntil([&] { return game->nowQues == 1; }, 3));
    Frames(1);
    EXPECT_EQ(game->nowQues, 1);  // no question passed over
    for (auto* h : loader->ARTargetsCtrl) EXPECT_TRUE(h->enabled());
    Show(Answer());
    EXPECT_EQ(game->RightCount, 2);
}

TEST_F(ARGameTest, ThePauseEndingBehindTheLeavePanelJudgesNothingThere) {
    Open();
    Frames(1);
    Show(Answer(), 2);
    game->IsCloseUIOpen();
    RunFor(2.5f);
    EXPECT_EQ(game->nowQues, 1);  // the next hint is up behind the panel
    for (auto* h : loader->ARTargetsCtrl) EXPECT_FALSE(h->enabled());
    Show(Answer());
    EXPECT_EQ(game->RightCount, 1);
    game->IsCloseUIClose();
    Frames(1);
    Show(Answer());
    EXPECT_EQ(game->RightCount, 2);
}

TEST_F(ARGameTest, TheLeavePanelWarnsOfLostRecordsOnlyUntilTheResultIsSent) {
    Open();
    game->IsCloseUIOpen();
    EXPECT_NE(game->ARGameLeaveText->text.find("所有記錄將無法保存"), std::string::npos);
    game->IsCloseUIClose();
    game->TimeCount = 0;
    Frames(1);
    ASSERT_TRUE(game->isGameOver);
    game->IsCloseUIOpen();
    EXPECT_EQ(game->ARGameLeaveText->text, "是否確定離開？");
    game->CloseUI();
    Open();  // a new game may lose its records again
    game->IsCloseUIOpen();
    EXPECT_NE(game->ARGameLeaveText->text.find("所有記錄將無法保存"), std::string::npos);
}
