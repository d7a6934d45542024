// The result uploads against the reference school server with the demo school: the app signs
// in, finds the demo courses through its own requests, sends every kind of result, and the rows
// the server stores are checked field by field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "engine/app/application.h"
#include "server/tone_wav.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/support/demo_school.h"
#include "tests/app/support/fixed_clock.h"

using namespace app;

namespace {

// Both replies carry their number in data.score, so each callback puts its own word in front:
// "stars 3" and "points 55" stay apart in the shared call log.
struct ScoreStub : apptest::CallerStub, StarResultCaller, CourseResultCaller {
    void GetStarResult(const api::ApiFeedback& r) override { Called("stars " + r.data.score); }
    void GameSuccess(const api::ApiFeedback& r) override { Called("points " + r.data.score); }
};

// Matches the clock fixed in SetUp: change one and the other has to follow, since the create_time
// columns are compared with this text.
constexpr const char* kFormTime = "2025-04-01 08:30:00";

struct UploadsOnSchoolServerTest : apptest::WithDemoSchool<apptest::RequestFixture> {
    std::map<int, apptest::DemoCourse> byType;  // the first course of each type
    ScoreStub* screen = nullptr;

    // The order matters: engine and net are used only after RequestFixture::SetUp, and the clock
    // is fixed before a test builds a record, because Single and Course stamp theirs with
    // CreateTimeNow.
    void SetUp() override {
        StartSchool();
        RequestFixture::SetUp();
        apptest::FixLocalTime(2025, 4, 1, 8, 30, 0);
        engine::GameObject& screens = engine->CreateObject("Screens");
        screen = &Add<ScoreStub>(screens);
        byType = apptest::SignInAndFindCourses(*net, school->pupils()[0], screens,
                                               [&] { return Settle(); });
        // Stops the test here, naming the type, if the demo school lacks a course of types 1 to 5.
        // The helpers below rely on this, as byType.at would throw.
        for (int type = 1; type <= 5; ++type) ASSERT_TRUE(byType.count(type)) << type;
    }

    // Builds a result for the first item of the type's course. Mode 5 names a pin of the first
    // stage and leaves question_id at its default; the other modes do the reverse. The at(0) calls
    // throw if the course has no such item.
    api::SendSingle Single(int type, int mode) {
        const apptest::DemoCourse& c = byType.at(type);
        api::SendSingle s;
        s.mode = mode;
        s.point_id = c.point.point_id;
        s.create_time = CreateTimeNow();
        if (mode == 5)
            s.pin_id = c.course.stages.at(0).pins.at(0).pin_id;
        else
            s.question_id = c.course.questions.at(0).question_id;
        return s;
    }
    // The course type doubles as the result's mode. 42.5 has an exact binary form, so the float
    // sent can be compared with the stored double without a tolerance.
    api::SendCourse Course(int type) {
        const apptest::DemoCourse& c = byType.at(type);
        api::SendCourse r;
        r.mode = type;
        r.point_id = c.point.point_id;
        r.course_id = c.course.course_id;
        r.cost_time = 42.5f;
        r.create_time = CreateTimeNow();
        return r;
    }

    server::Statement Query(server::Database& db, const char* sql) { return db.Prepare(sql); }
};

}  // namespace

TEST_F(UploadsOnSchoolServerTest, EveryKindOfResultIsStoredAsSent) {
    // A spoken word with its recording.
    const std::string recording = server::ToneWav(0.6, 0.3, 0.8);
    // The temporary stream closes at the end of this statement, so the recording is complete on
    // disk before DoSendSingle needs it.
    std::ofstream(RecordingFilePath(), std::ios::binary) << recording;
    api::VoiceResult voice{"v-1", "", "", 87.5f, {87.5f}};
    auto word = Single(1, 1);
    word.score = 87.5f;
    word.score_source_data = api::WriteRecord(voice);
    net->DoSendSingle(word, screen);
    // An AR target whose video was watched, and a panorama pin.
    auto target = Single(2, 2);
    target.is_watch_video = true;
    // With no screen given, this reply adds nothing to calls, which leaves the spoken word as the
    // one source of a "stars" entry.
    net->DoSendSingle(target, nullptr);
    auto pin = Single(5, 5);
    net->DoSendSingle(pin, nullptr);
    Settle();

    // A game of the first matching game: 3 right, 1 wrong.
    auto game = Course(3);
    game.count_correct_pair = 3;
    game.count_wrong_pair = 1;
    net->DoSendCourse(game, screen, nullptr);
    // A dictionary run and a time count with this run's code.
    net->SetCode();
    // Copied so that the rows read back later are compared with the code in force when the
    // dictionary run and the time count were sent.
    const std::string runCode = net->random_code;
    net->DoSendCourse(Course(1), nullptr, nullptr);
    net->DoSendCount(TimeCountRecord(byType.at(1).point.point_id, byType.at(1).course.course_id));
    Settle();

    // The server's own scores came back to the screen: 87.5 gives three stars; 3 of the game's
    // questions right with one wrong match gives its points.
    int questions = static_cast<int>(byType.at(3).course.questions.size());
    // Integer arithmetic: with 5 questions, 100 * 3 / 5 - 5 = 55; with 7, 300 / 7 gives 42 and so
    // 37. The min keeps a course of 2 questions at 100 - 5 = 95, and the max stops a very long
    // course from going below 0. The course must have at least one question, or this divides by
    // zero.
    int points = std::max(0, 100 * std::min(3, questions) / questions - 5);
    // The two replies come from separate requests, so the log is sorted before comparing; "points"
    // sorts before "stars".
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (apptest::CallLog{"points " + std::to_string(points), "stars 3"}));

    auto db = school->server().store().Acquire();
    // Ordering by kind makes the rows come back as 1, 2, 5 whatever order the uploads arrived in,
    // and the steps below count on that.
    auto singles =
        Query(*db,
              "SELECT kind, question_id, pin_id, score, stars, score_source_data, "
              "recording, is_watch_video, create_time FROM single_results ORDER BY kind");
    ASSERT_TRUE(singles.Step());
    EXPECT_EQ(singles.Int(0), 1);
    EXPECT_EQ(singles.Int(1), word.question_id);
    EXPECT_DOUBLE_EQ(singles.Real(3), 87.5);
    EXPECT_EQ(singles.Int(4), 3);
    EXPECT_EQ(singles.Text(5), word.score_source_data);
    // Compared as raw bytes, since a WAV file holds zero bytes that a text comparison could stop
    // at.
    auto stored = singles.Blob(6);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), recording);
    EXPECT_EQ(singles.Text(8), kFormTime);
    ASSERT_TRUE(singles.Step());
    EXPECT_EQ(singles.Int(0), 2);
    EXPECT_EQ(singles.Int(1), target.question_id);
    EXPECT_EQ(singles.Int(7), 1);
    ASSERT_TRUE(singles.Step());
    EXPECT_EQ(singles.Int(0), 5);
    // A pin result belongs to no question, so the column must be NULL rather than hold a 0 from
    // the unset question_id.
    EXPECT_TRUE(singles.IsNull(1));
    EXPECT_EQ(singles.Int(2), pin.pin_id);
    // No fourth row: each of the three singles was stored exactly once.
    EXPECT_FALSE(singles.Step());

    // Ordered by mode, so the dictionary run comes first although the game was sent before it.
    auto courses = Query(*db,
                         "SELECT mode, course_id, cost_time, count_correct_pair, count_wrong_pair, "
                         "random_code, score, create_time FROM course_results ORDER BY mode");
    ASSERT_TRUE(courses.Step());
    EXPECT_EQ(courses.Int(0), 1);
    EXPECT_EQ(courses.Int(1), byType.at(1).course.course_id);
    EXPECT_EQ(courses.Text(5), runCode);
    // The pair counts belong to the matching game; for the dictionary run they must be NULL, not
    // 0. The game's row below shows the opposite case, with counts but a NULL run code.
    EXPECT_TRUE(courses.IsNull(3));
    ASSERT_TRUE(courses.Step());
    EXPECT_EQ(courses.Int(0), 3);
    EXPECT_EQ(courses.Int(1), game.course_id);
    EXPECT_DOUBLE_EQ(courses.Real(2), 42.5);
    EXPECT_EQ(courses.Int(3), 3);
    EXPECT_EQ(courses.Int(4), 1);
    EXPECT_TRUE(courses.IsNull(5));
    EXPECT_EQ(courses.Text(6), std::to_string(points));
    EXPECT_EQ(courses.Text(7), kFormTime);
    EXPECT_FALSE(courses.Step());

    auto counts = Query(*db, "SELECT cost_time, random_code, course_id FROM time_counts");
    ASSERT_TRUE(counts.Step());
    // The 10 comes from TimeCountRecord, not from the 42.5 seconds that Course puts into the
    // course results.
    EXPECT_DOUBLE_EQ(counts.Real(0), 10);
    EXPECT_EQ(counts.Text(1), runCode);
    EXPECT_EQ(counts.Int(2), byType.at(1).course.course_id);
    EXPECT_FALSE(counts.Step());
}
