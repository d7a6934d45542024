// Result uploads: what each kind of result stores, what the reply says, and how the learning
// records and stage records follow.
#include <gtest/gtest.h>

#include "server/store.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// Results are posted to the server's endpoints and then checked in the reply, in the database rows
// and in the record pages a pupil reads back. A test usually starts from CourseOfType, which gives
// a point id and the course's JSON, and takes the ids for its uploads from that JSON instead of
// fixed numbers. The helpers send token_, so SetUp must have logged in first, and a test that
// assigns token_ changes whose results it sees. Tests that read the first row or count a whole
// table need a store that holds no earlier results.
class ResultsTest : public ServerTest {
  protected:
    // The base class goes first because Login needs the server that fixture prepares; the token it
    // returns is the one the helpers below send.
    void SetUp() override {
        ServerTest::SetUp();
        token_ = Login();
    }

    // RefusedUploadsStoreNothing uses extra_field to add is_watch_video, which a spoken word may
    // not carry; the other tests leave it at its default.
    Reply SpokenWord(int point_id, const nlohmann::json& word, double score,
                     const std::string& extra_field = "") {
        return PostSpokenWord(token_, point_id, word, score, extra_field);
    }

    // The query must yield a row with a number in its first column. The result of Step is not
    // looked at, which suits COUNT(*): it gives one row even for an empty table, where a plain
    // SELECT would give none.
    int64_t Rows(const char* table_count_sql) {
        auto db = server_->store().Acquire();
        auto query = db->Prepare(table_count_sql);
        query.Step();
        return query.Int(0);
    }

    // The endpoint answers for the whole point, so the course is picked out of the list.
    // ADD_FAILURE marks the test as failed but lets it run on with a null value, so a caller that
    // needs to stop at once has to check for that itself.
    nlohmann::json PointRecord(int point_id, int course_id) {
        Reply reply = Post("/api/orvela/record/single_point",
                           {{"point_id", std::to_string(point_id)}, {"token", token_}});
        for (const auto& entry : reply.body["data"])
            if (entry["course_id"] == course_id) return entry;
        ADD_FAILURE() << "no record of course " << course_id << ": " << reply.raw;
        return {};
    }

    // percent is read from the point entry that holds the course, one level above the detail
    // returned, so it is not a figure of this course alone. It is written only when the course is
    // found, which is why callers set it to 0 beforehand.
    nlohmann::json AllRecordDetail(int course_id, float* percent = nullptr) {
        Reply reply = Post("/api/orvela/record/all", {{"token", token_}});
        for (const auto& point : reply.body["data"])
            for (const auto& detail : point["records"])
                if (detail["course_id"] == course_id) {
                    if (percent) *percent = point["percent"];
                    return detail;
                }
        ADD_FAILURE() << "no record of course " << course_id;
        return {};
    }

    std::string token_;
};

// Two tries at the same word, 87.5 and then 55, separate what a reply reports, the stars of that
// try, from what the course list keeps, the best so far.
TEST_F(ResultsTest, ASpokenWordIsStoredWithItsRecordingAndAnsweredWithStars) {
    auto [point_id, dictionary] = CourseOfType(token_, 1);
    const auto& word = dictionary["questions"][0];
    Reply reply = SpokenWord(point_id, word, 87.5);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["data"]["score"], "3");
    EXPECT_EQ(SpokenWord(point_id, word, 55).body["data"]["score"], "1") << "this try's stars";

    {
        // The braces end the life of the query and of the acquired handle before the next requests
        // are posted.
        auto db = server_->store().Acquire();
        auto query = db->Prepare(
            "SELECT score, stars, length(recording), create_time, received_at > 0 "
            "FROM single_results ORDER BY id");
        // Ordering by id makes the first row the 87.5 try, whatever was uploaded after it.
        ASSERT_TRUE(query.Step());
        EXPECT_DOUBLE_EQ(query.Real(0), 87.5);
        EXPECT_EQ(query.Int(1), 3);
        // The length can be compared with this ToneWav call only while the upload helper sends the
        // very same tone; other arguments there need the same change here.
        EXPECT_EQ(query.Int(2), static_cast<int64_t>(ToneWav(0.5, 0.3).size()));
        EXPECT_EQ(query.Text(3), kTime);
        EXPECT_EQ(query.Int(4), 1);
    }

    // The course list carries the best stars; the records count the word as done.
    auto [again_point, again] = CourseOfType(token_, 1);
    // The later try earned one star and must not lower the 3 of the first; the second word was
    // never tried and stays at 0.
    EXPECT_EQ(again["questions"][0]["best_record"], 3);
    EXPECT_EQ(again["questions"][1]["best_record"], 0);
    auto lines = PointRecord(point_id, dictionary["course_id"])["records"];
    // The two lines set different goals for the same words, at least one star and three stars.
    // With one word of two done, even the easier line is still open.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["title"], "每個單字至少一顆星 (1/2)");
    EXPECT_FALSE(lines[0]["is_finished"]);
    float percent = 0;
    auto detail = AllRecordDetail(dictionary["course_id"], &percent);
    // Each of the two lines counts its words: one of two, and one of two with three stars.
    EXPECT_EQ(detail["complete_count"], 2);
    EXPECT_EQ(detail["total"], 4);
    EXPECT_GT(percent, 0);
}

// A video question counts towards two lines, once as a card found and once as a video watched. The
// first upload leaves out is_watch_video and moves only the first line; the second sends it and
// moves only the other.
TEST_F(ResultsTest, ARecognisedTargetAndAWatchedVideoShowInTheRecords) {
    auto [point_id, media] = CourseOfType(token_, 2);
    // The pointer leads into media, so it holds only while that JSON is alive and unchanged. The
    // null check below ends the test before a dereference if the course has no question of mode 1.
    const nlohmann::json* video = nullptr;
    for (const auto& q : media["questions"])
        if (q["mode"] == 1) video = &q;
    ASSERT_NE(video, nullptr);
    Reply seen = Post(kSingle, {{"token", token_},
                                {"point_id", std::to_string(point_id)},
                                {"question_id", Id((*video)["question_id"])},
                                {"create_time", kTime}});
    ASSERT_EQ(seen.status, 200) << seen.raw;
    auto lines = PointRecord(point_id, media["course_id"])["records"];
    EXPECT_EQ(lines[0]["title"], "找到每張圖卡 (1/4)");
    EXPECT_EQ(lines[1]["title"], "看完每段影片 (0/1)");

    // This reply is not checked; the second line going from 0/1 to 1/1 is what shows that the
    // upload was taken.
    Post(kSingle, {{"token", token_},
                   {"point_id", std::to_string(point_id)},
                   {"question_id", Id((*video)["question_id"])},
                   {"create_time", kTime},
                   {"is_watch_video", "True"}});
    lines = PointRecord(point_id, media["course_id"])["records"];
    EXPECT_EQ(lines[0]["title"], "找到每張圖卡 (1/4)") << "the same target counts once";
    EXPECT_EQ(lines[1]["title"], "看完每段影片 (1/1)");
}

// A pin goes to the same endpoint as a question, with pin_id in place of question_id. Its result
// must show in three places: the flag in the course JSON, the tallies of its stage and the
// course's count in the full record.
TEST_F(ResultsTest, AFinishedPinIsMarkedInTheCourseAndCountedInItsStage) {
    auto [point_id, panorama] = CourseOfType(token_, 5);
    const auto& stage = panorama["stages"][0];
    const nlohmann::json* dialogue = nullptr;
    for (const auto& pin : stage["pins"])
        if (pin["mode"] == 2) dialogue = &pin;
    ASSERT_NE(dialogue, nullptr);
    Reply reply = Post(kSingle, {{"token", token_},
                                 {"point_id", std::to_string(point_id)},
                                 {"pin_id", Id((*dialogue)["pin_id"])},
                                 {"create_time", kTime}});
    ASSERT_EQ(reply.status, 200) << reply.raw;

    auto [again_point, again] = CourseOfType(token_, 5);
    // The comparison works both ways: the uploaded pin must be finished and its neighbours in the
    // stage must not be. The course is fetched again for this because panorama was read before the
    // upload.
    for (const auto& pin : again["stages"][0]["pins"])
        EXPECT_EQ(pin["is_finished"].get<bool>(), pin["pin_id"] == (*dialogue)["pin_id"]);

    Reply stages = Post("/api/orvela/record/stages",
                        {{"course_id", Id(panorama["course_id"])}, {"token", token_}});
    ASSERT_EQ(stages.status, 200) << stages.raw;
    ASSERT_EQ(stages.body["data"].size(), panorama["stages"].size());
    // Stages come back in the course's own order, so index 0 is the stage whose pin was uploaded.
    EXPECT_EQ(stages.body["data"][0]["stage_id"], stage["stage_id"]);
    EXPECT_EQ(stages.body["data"][0]["stage_title"], stage["title"]);
    // A tally reads done/existing for one kind of pin within one stage. This stage has one
    // conversation pin, one info pin and no game pin, and a kind the stage lacks reads 0/0 instead
    // of being left out.
    EXPECT_EQ(stages.body["data"][0]["pin_conversation_record"], "1/1");
    EXPECT_EQ(stages.body["data"][0]["pin_info_record"], "0/1");
    EXPECT_EQ(stages.body["data"][0]["pin_game_record"], "0/0");
    EXPECT_EQ(stages.body["data"][1]["pin_conversation_record"], "0/0");
    EXPECT_EQ(AllRecordDetail(panorama["course_id"])["complete_count"], 1);

    // Another pupil's progress is their own.
    token_ = Login(pupils_[1]);
    // AllRecordDetail sends token_, so assigning it is all that switches the pupil; the course and
    // its id stay the same.
    EXPECT_EQ(AllRecordDetail(panorama["course_id"])["complete_count"], 0);
}

// The runs here fit 25 points for a right pair less 5 for a wrong one: 3 right and 1 wrong give 75
// - 5 = 70, and 4 right and 0 wrong give 100. These figures belong to a game of four questions,
// hence the size check; a game of another size needs them worked out again.
TEST_F(ResultsTest, AMatchingGameIsScoredInPointsFromItsPairs) {
    auto [point_id, game] = CourseOfType(token_, 3);
    ASSERT_EQ(game["questions"].size(), 4u);
    // No random_code is sent, because a game run that carries one is refused with
    // MISS_MATCH_PARAM.
    auto play = [&](int right, int wrong) {
        return Post(kCourse, {{"token", token_},
                              {"point_id", std::to_string(point_id)},
                              {"course_id", Id(game["course_id"])},
                              {"cost_time", "42.5"},
                              {"create_time", kTime},
                              {"count_correct_pair", std::to_string(right)},
                              {"count_wrong_pair", std::to_string(wrong)}});
    };
    Reply reply = play(3, 1);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["data"]["score"], "70");
    EXPECT_EQ(AllRecordDetail(game["course_id"])["complete_count"], 1);  // played, no more
    // The lines stand in the order played, all pairs matched, full score. Three pairs of four tick
    // just the first.
    auto lines = PointRecord(point_id, game["course_id"])["records"];
    EXPECT_TRUE(lines[0]["is_finished"]);
    EXPECT_FALSE(lines[1]["is_finished"]);

    // A run without a mistake ticks the two remaining lines at once.
    EXPECT_EQ(play(4, 0).body["data"]["score"], "100");
    lines = PointRecord(point_id, game["course_id"])["records"];
    EXPECT_TRUE(lines[1]["is_finished"]);
    EXPECT_TRUE(lines[2]["is_finished"]);

    auto db = server_->store().Acquire();
    // A second run has been posted by now; ORDER BY id LIMIT 1 takes the earlier one, with its 3
    // right and 1 wrong. The code column must be NULL, as the game sent none, and the score is
    // read as the same text the reply gave.
    auto query = db->Prepare(
        "SELECT cost_time, count_correct_pair, count_wrong_pair, random_code IS NULL, score "
        "FROM course_results ORDER BY id LIMIT 1");
    ASSERT_TRUE(query.Step());
    EXPECT_DOUBLE_EQ(query.Real(0), 42.5);
    EXPECT_EQ(query.Int(1), 3);
    EXPECT_EQ(query.Int(2), 1);
    EXPECT_EQ(query.Int(3), 1);
    EXPECT_EQ(query.Text(4), "70");
}

TEST_F(ResultsTest, AMissionIsGradedFromItsWrongAnswers) {
    auto [point_id, mission] = CourseOfType(token_, 4);
    // The return type is deduced as a JSON value, so the grade is copied out of the temporary
    // Reply before that is destroyed. Returning a reference here would leave it dangling.
    auto finish = [&](int choice, int recording, int text, int sentence, int spell) {
        return Post(kCourse, {{"token", token_},
                              {"point_id", std::to_string(point_id)},
                              {"course_id", Id(mission["course_id"])},
                              {"cost_time", "300"},
                              {"create_time", kTime},
                              {"count_wrong_discover_choice", std::to_string(choice)},
                              {"count_wrong_discover_recording", std::to_string(recording)},
                              {"count_wrong_discover_text", std::to_string(text)},
                              {"count_wrong_discover_sentence", std::to_string(sentence)},
                              {"count_wrong_discover_spell", std::to_string(spell)}})
            .body["data"]["score"];
    };
    // The demo mission has five stages that can be answered wrongly.
    EXPECT_EQ(finish(0, 0, 0, 0, 0), "A");
    // By their totals, 2 wrong answers give a B, 5 give a C and 6 give a D; the 6 all sit in one
    // count.
    EXPECT_EQ(finish(1, 1, 0, 0, 0), "B");
    EXPECT_EQ(finish(1, 1, 1, 1, 1), "C");
    EXPECT_EQ(finish(6, 0, 0, 0, 0), "D");
    // The last run was a D, yet the line for an A stays ticked, so the records look at the pupil's
    // earlier runs as well as the latest. The order of the runs matters: with the A last, the test
    // could not tell the two apart.
    auto lines = PointRecord(point_id, mission["course_id"])["records"];
    EXPECT_TRUE(lines[0]["is_finished"]);
    EXPECT_TRUE(lines[1]["is_finished"]) << "an A was reached once";
    EXPECT_EQ(AllRecordDetail(mission["course_id"])["complete_count"], 2);
}

// A course's share is the menu's lines ticked: every pair matched is not the full score, and a
// finished mission is not an A.
TEST_F(ResultsTest, TheRecordsCountTheConditionsTheCourseMenuShows) {
    // complete is the number of true values in ticked and total is its length, so {true, true,
    // false} goes with 2 and 3. The game case matches all four pairs but loses 25 points to 5
    // wrong ones, which leaves only the full-score line open.
    struct Case {
        int type;
        httplib::Params run;  // beyond token, point_id, course_id, create_time
        std::vector<bool> ticked;
        int complete, total;
    } cases[] = {
        {3,
         {{"cost_time", "30"}, {"count_correct_pair", "4"}, {"count_wrong_pair", "5"}},
         {true, true, false},
         2,
         3},  // 75 points
        {4,
         {{"cost_time", "300"},
          {"count_wrong_discover_choice", "6"},
          {"count_wrong_discover_recording", "0"},
          {"count_wrong_discover_text", "0"},
          {"count_wrong_discover_sentence", "0"},
          {"count_wrong_discover_spell", "0"}},
         {true, false},
         1,
         2},  // grade D
    };
    for (const Case& c : cases) {
        // The trace adds the course type to failures, also to those raised inside the helpers. The
        // cases use different types, so a run of one does not tick lines of the other.
        SCOPED_TRACE(c.type);
        auto [point_id, course] = CourseOfType(token_, c.type);
        httplib::Params form = {{"token", token_},
                                {"point_id", std::to_string(point_id)},
                                {"course_id", Id(course["course_id"])},
                                {"create_time", kTime}};
        // Params is a multimap, so insert drops nothing and a name present on both sides would be
        // sent twice. That is why run must not repeat the four fields above.
        form.insert(c.run.begin(), c.run.end());
        Reply reply = Post(kCourse, form);
        ASSERT_EQ(reply.status, 200) << reply.raw;
        const nlohmann::json lines = PointRecord(point_id, course["course_id"])["records"];
        std::vector<bool> ticked;
        for (const auto& line : lines) ticked.push_back(line["is_finished"]);
        // Comparing whole vectors also checks how many lines there are and in which order; a
        // missing or extra line fails here.
        EXPECT_EQ(ticked, c.ticked);
        float percent = 0;
        auto detail = AllRecordDetail(course["course_id"], &percent);
        EXPECT_EQ(detail["complete_count"], c.complete);
        EXPECT_EQ(detail["total"], c.total);
        // One open line must keep the point below 100, even though the course was played to its
        // end.
        EXPECT_LT(percent, 100);
    }
}

// One form serves both endpoints, since a time count and a visit to this kind of course take the
// same fields. They land in separate tables, and random_code is the value that both rows share.
TEST_F(ResultsTest, VisitsAndTimeCountsAreStoredWithTheRunCode) {
    auto [point_id, dictionary] = CourseOfType(token_, 1);
    httplib::Params base = {{"token", token_},
                            {"point_id", std::to_string(point_id)},
                            {"course_id", Id(dictionary["course_id"])},
                            {"cost_time", "10"},
                            {"create_time", kTime},
                            {"random_code", "abc123xyz9"}};
    Reply count = Post(kCount, base);
    ASSERT_EQ(count.status, 200) << count.raw;
    EXPECT_EQ(count.body["result"], "success");
    Reply visit = Post(kCourse, base);
    ASSERT_EQ(visit.status, 200) << visit.raw;
    EXPECT_EQ(visit.body["data"]["score"], "");

    auto db = server_->store().Acquire();
    auto counts = db->Prepare("SELECT cost_time, random_code, create_time FROM time_counts");
    ASSERT_TRUE(counts.Step());
    EXPECT_DOUBLE_EQ(counts.Real(0), 10);
    EXPECT_EQ(counts.Text(1), "abc123xyz9");
    EXPECT_EQ(counts.Text(2), kTime);
    auto runs = db->Prepare("SELECT random_code, count_correct_pair IS NULL FROM course_results");
    ASSERT_TRUE(runs.Step());
    EXPECT_EQ(runs.Text(0), "abc123xyz9");
    // A visit sends no pair counts, and the column must then be NULL: a 0 would read as a game in
    // which no pair was right.
    EXPECT_EQ(runs.Int(1), 1);
}

// The ids come from real courses, so a refusal is due to how the fields are combined or filled in
// and not to an id that exists nowhere.
TEST_F(ResultsTest, RefusedUploadsStoreNothing) {
    auto [word_point, dictionary] = CourseOfType(token_, 1);
    auto [media_point, media] = CourseOfType(token_, 2);
    auto [game_point, game] = CourseOfType(token_, 3);
    auto [mission_point, mission] = CourseOfType(token_, 4);
    auto [pano_point, panorama] = CourseOfType(token_, 5);
    std::string target = Id(media["questions"][0]["question_id"]);
    std::string pin = Id(panorama["stages"][0]["pins"][1]["pin_id"]);
    std::string mp = std::to_string(media_point), gp = std::to_string(game_point);
    std::string game_id = Id(game["course_id"]);

    // These two uploads go through the helper because a complete spoken word needs its recording;
    // the table below starts with the same upload lacking one.
    EXPECT_EQ(SpokenWord(word_point, dictionary["questions"][0], 50, "is_watch_video").ErrorType(),
              "MISS_MATCH_PARAM");
    // A score of 150 lies outside the accepted range, and such a value gets the same error type as
    // an absent field.
    EXPECT_EQ(SpokenWord(word_point, dictionary["questions"][0], 150).ErrorType(), "MISSING_PARAM");
    // The error types follow a pattern. MISS_MATCH_PARAM means a field this kind of upload does
    // not take, and MISSING_PARAM one that is absent, badly formed or out of range. DATA_NOT_FOUND
    // means an id that does not belong to the point or to this kind of upload, and TOKEN_EXPIRED a
    // token no longer valid. A new case should differ from an accepted upload in one respect, or
    // the type may come from another check.
    struct Case {
        const char* what;
        const char* path;
        httplib::Params form;
        const char* type;
    } cases[] = {
        {"spoken word without its recording",
         kSingle,
         {{"token", token_},
          {"point_id", std::to_string(word_point)},
          {"question_id", Id(dictionary["questions"][0]["question_id"])},
          {"create_time", kTime},
          {"score", "80"},
          {"score_source_data", "{}"}},
         "MISSING_PARAM"},
        {"question and pin at once",
         kSingle,
         {{"token", token_},
          {"point_id", mp},
          {"question_id", target},
          {"pin_id", pin},
          {"create_time", kTime}},
         "MISS_MATCH_PARAM"},
        {"neither question nor pin",
         kSingle,
         {{"token", token_}, {"point_id", mp}, {"create_time", kTime}},
         "MISSING_PARAM"},
        {"a score for an AR target",
         kSingle,
         {{"token", token_},
          {"point_id", mp},
          {"question_id", target},
          {"create_time", kTime},
          {"score", "3"}},
         "MISS_MATCH_PARAM"},
        {"a target at another point",
         kSingle,
         {{"token", token_}, {"point_id", gp}, {"question_id", target}, {"create_time", kTime}},
         "DATA_NOT_FOUND"},
        {"a game question is no single result",
         kSingle,
         {{"token", token_},
          {"point_id", gp},
          {"question_id", Id(game["questions"][0]["question_id"])},
          {"create_time", kTime}},
         "DATA_NOT_FOUND"},
        {"a pin at another point",
         kSingle,
         {{"token", token_}, {"point_id", mp}, {"pin_id", pin}, {"create_time", kTime}},
         "DATA_NOT_FOUND"},
        {"a badly formed time",
         kSingle,
         {{"token", token_},
          {"point_id", mp},
          {"question_id", target},
          {"create_time", "02/09/2024 10:11"}},
         "MISSING_PARAM"},
        {"a run code for the game",
         kCourse,
         {{"token", token_},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "1"},
          {"create_time", kTime},
          {"count_correct_pair", "1"},
          {"count_wrong_pair", "0"},
          {"random_code", "abc"}},
         "MISS_MATCH_PARAM"},
        {"a game without its wrong pairs",
         kCourse,
         {{"token", token_},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "1"},
          {"create_time", kTime},
          {"count_correct_pair", "1"}},
         "MISSING_PARAM"},
        {"a negative count",
         kCourse,
         {{"token", token_},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "1"},
          {"create_time", kTime},
          {"count_correct_pair", "-1"},
          {"count_wrong_pair", "0"}},
         "MISSING_PARAM"},
        {"a course at another point",
         kCourse,
         {{"token", token_},
          {"point_id", mp},
          {"course_id", game_id},
          {"cost_time", "1"},
          {"create_time", kTime},
          {"count_correct_pair", "1"},
          {"count_wrong_pair", "0"}},
         "DATA_NOT_FOUND"},
        {"pair counts for a mission",
         kCourse,
         {{"token", token_},
          {"point_id", std::to_string(mission_point)},
          {"course_id", Id(mission["course_id"])},
          {"cost_time", "1"},
          {"create_time", kTime},
          {"count_correct_pair", "1"}},
         "MISS_MATCH_PARAM"},
        {"a visit without its run code",
         kCourse,
         {{"token", token_},
          {"point_id", std::to_string(word_point)},
          {"course_id", Id(dictionary["course_id"])},
          {"cost_time", "1"},
          {"create_time", kTime}},
         "MISSING_PARAM"},
        {"a time count that is no number",
         kCount,
         {{"token", token_},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "ten"},
          {"create_time", kTime},
          {"random_code", "abc"}},
         "MISSING_PARAM"},
        {"a time count with a score",
         kCount,
         {{"token", token_},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "10"},
          {"create_time", kTime},
          {"random_code", "abc"},
          {"score", "1"}},
         "MISS_MATCH_PARAM"},
        {"a run code longer than any",
         kCount,
         {{"token", token_},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "10"},
          {"create_time", kTime},
          {"random_code", std::string(257, 'r')}},
         "MISSING_PARAM"},
        {"an upload with a superseded token",
         kCount,
         {{"token", "superseded"},
          {"point_id", gp},
          {"course_id", game_id},
          {"cost_time", "10"},
          {"create_time", kTime},
          {"random_code", "abc"}},
         "TOKEN_EXPIRED"},
    };
    // EXPECT instead of ASSERT lets the remaining cases run after a failure, and what names the
    // one that failed.
    for (const auto& c : cases) {
        Reply reply = Post(c.path, c.form);
        EXPECT_GE(reply.status, 400) << c.what;
        EXPECT_EQ(reply.ErrorType(), c.type) << c.what << ": " << reply.raw;
    }
    // Multipart forms are not held to the 8 KB of URL-encoded ones: each field still is.
    Reply huge = PostMultipart(kCount, {{"token", token_, "", ""},
                                        {"point_id", gp, "", ""},
                                        {"course_id", game_id, "", ""},
                                        {"cost_time", "10", "", ""},
                                        {"create_time", kTime, "", ""},
                                        {"random_code", std::string(10 << 20, 'r'), "", ""}});
    // The run code is 10 << 20 = 10,485,760 characters long. The refusal must come from the check
    // of that field, with the usual error type, and not from a limit on the whole form. The
    // message shows only the first 200 characters of the reply to keep a failure readable.
    EXPECT_EQ(huge.status, 400);
    EXPECT_EQ(huge.ErrorType(), "MISSING_PARAM") << huge.raw.substr(0, 200);
    // The tables are counted once, after all the refusals, so a failure here does not say which
    // upload got in. An accepted upload added to this test would break the zeros.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM single_results"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM time_counts"), 0);
}

// The second Login is called for its effect on the server, which is to retire the earlier token.
// Its return value is dropped, so token_ still holds the old one afterwards.
TEST_F(ResultsTest, AnOldTokenCannotUploadAfterANewLogin) {
    auto [point_id, game] = CourseOfType(token_, 3);
    std::string old = token_;
    Login();
    // The form is complete and valid for a game, which leaves the token as the only ground for
    // refusal. The status is then 401, not the 400 that a faulty field gets.
    Reply reply = Post(kCourse, {{"token", old},
                                 {"point_id", std::to_string(point_id)},
                                 {"course_id", Id(game["course_id"])},
                                 {"cost_time", "1"},
                                 {"create_time", kTime},
                                 {"count_correct_pair", "1"},
                                 {"count_wrong_pair", "0"}});
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.ErrorType(), "TOKEN_EXPIRED");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), 0);
}

}  // namespace
}  // namespace servertest
