// The outbox against the reference school server, behind a relay that can cut a reply or play a
// server that is down: a result is stored once however its replies are lost, waits on disk for
// its own pupil, and a damaged or refused entry holds up nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_message.h"
#include "app/net/net_uploads.h"
#include "app/net/result_outbox.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "server/demo.h"
#include "server/school_server.h"
#include "server/tone_wav.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/support/demo_school.h"
#include "tests/support/cutting_proxy.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

struct GameScreen : apptest::CallerStub, CourseResultCaller {
    void GameSuccess(const api::ApiFeedback& r) override { Called("points " + r.data.score); }
};

// The first course of a type in the demo school, with its point and first question.
struct DemoItem {
    // The question stays 0 for a course that has no questions.
    int32_t point_id = 0, course_id = 0, question_id = 0;
};

struct OutboxTest : apptest::RequestFixture {
    std::unique_ptr<apptest::DemoSchool> school;
    std::unique_ptr<testsupport::CuttingProxy> proxy;
    std::vector<server::DemoPupil> pupils;
    // The server may log from its own threads while the test reads the list, so both sides take
    // this lock.
    std::mutex logMutex;
    std::vector<std::string> refusals;  // the server's log: one line per refused post
    // Holds the caller stubs. The engine owns it and a scene load destroys it, so a test that goes
    // back to the login scene has to create it again.
    engine::GameObject* screens = nullptr;

    // Each step needs the one before: the proxy needs the school's port, the settings need the
    // proxy's port, and the server address must be in place before the base SetUp brings up the
    // app.
    void SetUp() override {
        school = std::make_unique<apptest::DemoSchool>(dataDir / "school",
                                                       [this](const std::string& line) {
                                                           std::lock_guard lock(logMutex);
                                                           refusals.push_back(line);
                                                       });
        pupils = school->pupils();
        proxy = std::make_unique<testsupport::CuttingProxy>(school->port());
        AppSettings::Current().SetServer("http://127.0.0.1:" + std::to_string(proxy->port()) + "/");
        RequestFixture::SetUp();
        screens = &engine->CreateObject("Screens");
    }
    void TearDown() override {
        // The app goes first so that no request is running when its servers stop. The school must
        // be reset here and not left to the destructor: members are destroyed in reverse order, so
        // the mutex and the list its log callback uses would be gone before it.
        backend.reset();
        engine.reset();
        proxy.reset();
        school.reset();
    }

    ResultOutbox& outbox() { return *ResultOutbox::Of(*engine->Find("TopNetCtrl")); }
    size_t Pending() { return outbox().store().List().size(); }
    // A failing request keeps DefNum raised between its retries, so zero means that everything
    // started has finished, not merely that nothing is on the wire. A failed ASSERT in this helper
    // leaves only the helper; the test goes on.
    void Settle(float timeout = 10) {
        ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, timeout));
    }

    // Waits for the first callback and accepts nothing but a single LoginSuccess. The log is
    // cleared on both sides, so a test sees only the calls made after its sign-in.
    void SignIn(const server::DemoPupil& pupil) {
        calls.clear();
        net->DoLogin(pupil.account, pupil.password, "", &Add<apptest::LoginStub>(*screens),
                     nullptr);
        ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
        ASSERT_EQ(calls, apptest::CallLog{"LoginSuccess"});
        calls.clear();
    }
    // The app is closed while its uploads retry: what lived in memory is gone, the outbox stays.
    void CloseTheApp() {
        net->CleanComponent();
        Frames(1);
    }

    // The table name is joined into the text because an SQL parameter can stand for a value but
    // not for a table.
    int64_t Rows(const std::string& table) {
        auto db = school->server().store().Acquire();
        auto query = db->Prepare("SELECT COUNT(*) FROM " + table);
        query.Step();
        return query.Int(0);
    }
    size_t Refusals() {
        std::lock_guard lock(logMutex);
        return refusals.size();
    }

    // Reads the ids from the server's own store, so the results built from them name a point,
    // course and question that the server knows.
    DemoItem Item(int type) {
        auto db = school->server().store().Acquire();
        auto course = db->Prepare("SELECT point_id, id FROM courses WHERE type = ?1 ORDER BY id");
        course.Bind(type);
        EXPECT_TRUE(course.Step());
        DemoItem item{static_cast<int32_t>(course.Int(0)), static_cast<int32_t>(course.Int(1)), 0};
        auto question = db->Prepare("SELECT id FROM questions WHERE course_id = ?1 ORDER BY ord");
        question.Bind(item.course_id);
        if (question.Step()) item.question_id = static_cast<int32_t>(question.Int(0));
        return item;
    }
    // The counts decide the score the server gives: 3 right and 1 wrong come back as 70 points.
    api::SendCourse Game(int right, int wrong) {
        const DemoItem game = Item(3);
        api::SendCourse r;
        r.mode = 3;
        r.point_id = game.point_id;
        r.course_id = game.course_id;
        r.cost_time = 30;
        r.create_time = CreateTimeNow();
        r.count_correct_pair = right;
        r.count_wrong_pair = wrong;
        return r;
    }
    // The type picks the course the question is taken from and the mode goes into the answer as
    // given. The score inside score_source_data repeats the 90 of the score field.
    api::SendSingle Single(int type, int mode) {
        const DemoItem item = Item(type);
        api::SendSingle s;
        s.mode = mode;
        s.point_id = item.point_id;
        s.question_id = item.question_id;
        s.create_time = CreateTimeNow();
        s.score = 90;
        s.score_source_data = R"({"Id":"v","Score":90})";
        return s;
    }
};

}  // namespace

TEST_F(OutboxTest, AReplyLostAfterTheServerStoredTheResultIsAnsweredFromTheFirstReply) {
    SignIn(pupils[0]);
    // The first post reaches the server and is stored, but its reply is cut, so to the app it
    // looks like a failure and is retried.
    proxy->CutNextReplies(1);
    net->DoSendCourse(Game(3, 1), &Add<GameScreen>(*screens), nullptr);
    EXPECT_EQ(Pending(), 1u);  // kept before the first attempt
    Settle();
    EXPECT_EQ(proxy->cutReplies(), 1);
    // The lost reply was recorded as a failure at first; the success of the retry takes that
    // record out again.
    EXPECT_EQ(net->MyComErrorMsg.size(), 0u);
    EXPECT_EQ(calls, apptest::CallLog{"points 70"});
    // Two posts arrived but one row and one key exist: the second was recognised by its key and
    // answered with the stored reply, which still carries the 70 points.
    EXPECT_EQ(Rows("course_results"), 1);
    EXPECT_EQ(Rows("idempotency_keys"), 1);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(OutboxTest, PendingResultsAreSentOnlyAfterTheirOwnPupilSignsIn) {
    SignIn(pupils[0]);
    proxy->SetDown(true);
    const std::string recording = server::ToneWav(0.6, 0.3, 0.8);
    // The recording has to be on disk before the answer is sent, since it is taken from this path.
    std::ofstream(RecordingFilePath(), std::ios::binary) << recording;
    net->DoSendSingle(Single(1, 1), nullptr);
    net->DoSendSingle(Single(2, 2), nullptr);
    net->DoSendCourse(Game(4, 0), nullptr, nullptr);
    RunFor(1);
    // A newer recording must not replace the one kept with the answer.
    std::ofstream(RecordingFilePath(), std::ios::binary) << "a later take";
    ASSERT_EQ(Pending(), 3u);
    CloseTheApp();
    proxy->SetDown(false);

    SignIn(pupils[1]);
    // Longer than the 3 s between retries, so an entry sent for the wrong pupil would have shown
    // up in the tables by now.
    RunFor(4);
    EXPECT_EQ(Rows("single_results") + Rows("course_results"), 0);
    EXPECT_EQ(Pending(), 3u);

    // Logging out on the way keeps them as well.
    engine->Find("TopNetCtrl")->GetComponent<NetMessage>()->BackHome();
    Frames(2);
    screens = &engine->CreateObject("Screens");  // the login scene was loaded again
    SignIn(pupils[0]);
    Settle();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Rows("single_results"), 2);
    EXPECT_EQ(Rows("course_results"), 1);
    auto db = school->server().store().Acquire();
    // The join shows whose result was stored, and the blob shows which take: it must be the tone
    // written before the send and not "a later take".
    auto word = db->Prepare(
        "SELECT recording, p.account FROM single_results s JOIN pupils p "
        "ON p.id = s.pupil_id WHERE kind = 1");
    ASSERT_TRUE(word.Step());
    auto stored = word.Blob(0);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), recording);
    EXPECT_EQ(word.Text(1), pupils[0].account);
}

TEST_F(OutboxTest, ADamagedEntryIsSetAsideAndTheOthersAreStillSent) {
    SignIn(pupils[0]);
    proxy->SetDown(true);
    net->SetCode();
    net->DoSendCount(TimeCountRecord(Item(1).point_id, Item(1).course_id));
    net->DoSendSingle(Single(2, 2), nullptr);
    net->DoSendCourse(Game(2, 0), nullptr, nullptr);
    RunFor(1);
    CloseTheApp();
    auto entries = outbox().store().List();
    ASSERT_EQ(entries.size(), 3u);
    const std::string folder = outbox().store().folder();
    std::ofstream(folder + "/" + entries[1].name + ".json", std::ios::trunc) << "{\"key\": \"";
    // Whole JSON, but a value of the wrong type.
    std::ofstream(folder + "/000000000097-ef.json")
        << R"({"key":"ef","owner":")" << entries[0].owner
        << R"(","request":"NetSendCount","fields":[{"name":"token","value":""}],"refused_since":7})";
    // An entry under a number one digit too long, and one far larger than any form the server
    // takes: never read, set aside.
    const std::string kept = entries[2].name + ".json";
    fs::copy_file(folder + "/" + kept, folder + "/0" + kept);
    std::ofstream(folder + "/000000000096-ab.json")
        << R"({"key":"ab","owner":")" << entries[0].owner
        << R"(","request":"NetSendCount","fields":[{"name":"token","value":")"
        << std::string(2 * 1024 * 1024, 'x') << "\"}]}";
    // Left by writes that a crash cut short: a temporary file, and a part without its entry.
    std::ofstream(folder + "/000000000099-ab.json.tmp") << "{";
    std::ofstream(folder + "/000000000098-cd-6.wav") << "RIFF";
    proxy->SetDown(false);

    SignIn(pupils[0]);
    Settle();
    EXPECT_EQ(Rows("time_counts"), 1);
    EXPECT_EQ(Rows("course_results"), 1);
    EXPECT_EQ(Rows("single_results"), 0);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(outbox().store().SetAside(), 4u);
    for (const std::string& name :
         {entries[1].name, "0" + entries[2].name, std::string("000000000096-ab")})
        EXPECT_TRUE(engine::Debug::Contains("outbox: entry " + name + " set aside as damaged"))
            << name;
    EXPECT_FALSE(std::filesystem::exists(folder + "/000000000099-ab.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/000000000098-cd-6.wav"));
}

TEST_F(OutboxTest, ARefusedResendWaitsForTheNextSignInAndIsDroppedAfterThirtyDays) {
    std::tm day{};
    // tm counts years from 1900 and months from 0, so 126 and 1 are February 2026.
    day.tm_year = 126;
    day.tm_mon = 1;
    day.tm_mday = 1;
    day.tm_hour = 9;
    engine::Application::State().fixedLocalTime = day;
    SignIn(pupils[0]);
    proxy->SetDown(true);
    auto unknown = Single(2, 2);
    unknown.question_id = 987654;  // at no point: the server refuses it outright
    // With the relay down this attempt fails without an answer, so the entry is kept with no
    // refusal yet. The first refusal comes at the sign-in below.
    net->DoSendSingle(unknown, nullptr);
    RunFor(1);
    CloseTheApp();
    proxy->SetDown(false);

    // One sign-in must bring exactly one refusal. The 4 s after settling would let a retry at the
    // usual 3 s show as a second one. The day is captured by reference, so the change of month
    // further down takes effect here too.
    auto signInOnDay = [&](int mday) {
        day.tm_mday = mday;
        engine::Application::State().fixedLocalTime = day;
        const size_t before = Refusals();
        SignIn(pupils[0]);
        Settle(2);  // not kept raised by a retry every 3 s
        RunFor(4);
        EXPECT_EQ(Refusals(), before + 1) << "day " << mday;
    };
    signInOnDay(1);
    ASSERT_EQ(Pending(), 1u);
    // The time of the first refusal. Later refusals must not move it, or the thirty days would
    // start again at each sign-in.
    EXPECT_EQ(outbox().store().List()[0].refusedSince, "2026-02-01 09:00:00Z");
    signInOnDay(20);
    EXPECT_EQ(Pending(), 1u);
    signInOnDay(28);  // February 2026 has 28 days: 27 days on, kept
    EXPECT_EQ(Pending(), 1u);
    day.tm_mon = 2;
    // From 1 February it is 27 days to the 28th and 3 more to 3 March, which makes 30. The entry
    // is sent and refused once more before it is dropped.
    signInOnDay(3);  // 30 days on
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(
        engine::Debug::Contains("dropped, refused by the server since 2026-02-01 09:00:00Z"));
    EXPECT_EQ(Rows("single_results"), 0);
}

TEST_F(OutboxTest, AResendCaughtByANewSignInGoesAgainWithTheNewToken) {
    SignIn(pupils[0]);
    proxy->SetDown(true);
    net->SetCode();
    net->DoSendCount(TimeCountRecord(Item(1).point_id, Item(1).course_id));
    RunFor(1);
    CloseTheApp();
    // The next start signs in with the saved token where the server cannot be reached: the
    // resend carries that token and waits 3 s between attempts.
    outbox().SignedInWithSavedToken();
    RunFor(1);
    ASSERT_EQ(net->DefNum, 1);
    // Between two attempts the pupil signs in again, which supersedes the token the resend
    // carries: it is sent again with the new one, not left to be told the old one expired.
    proxy->SetDown(false);
    SignIn(pupils[0]);
    Settle();
    RunFor(4);
    EXPECT_EQ(Rows("time_counts"), 1);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_FALSE(net->isExpire);
}
