// Results posted with an Idempotency-Key: a repeat is answered with the first reply and stores
// nothing, whatever token it carries; a key is the pupil's own and stands for one result only.
#include <gtest/gtest.h>

#include <functional>

#include "server/store.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

httplib::Headers Key(const std::string& key) {
    return {{"Idempotency-Key", key}};
}

class IdempotencyTest : public ServerTest {
  public:
    void SetUp() override {
        ServerTest::SetUp();
        token_ = Login();
        std::tie(game_point_, game_) = CourseOfType(token_, 3);
        std::tie(word_point_, dictionary_) = CourseOfType(token_, 1);
    }

    Reply Game(const std::string& token, const httplib::Headers& headers) {
        return Pairs(token, headers, 3, 1);
    }
    Reply Pairs(const std::string& token, const httplib::Headers& headers, int right, int wrong) {
        return Post(kCourse,
                    {{"token", token},
                     {"point_id", std::to_string(game_point_)},
                     {"course_id", std::to_string(game_["course_id"].get<int>())},
                     {"cost_time", "42.5"},
                     {"create_time", kTime},
                     {"count_correct_pair", std::to_string(right)},
                     {"count_wrong_pair", std::to_string(wrong)}},
                    headers);
    }
    Reply SpokenWord(const std::string& token, const httplib::Headers& headers) {
        return PostMultipart(
            kSingle,
            {{"token", token, "", ""},
             {"point_id", std::to_string(word_point_), "", ""},
             {"question_id", std::to_string(dictionary_["questions"][0]["question_id"].get<int>()),
              "", ""},
             {"create_time", kTime, "", ""},
             {"score", "87.5", "", ""},
             {"score_source_data", R"({"Id":"x","Score":87.5})", "", ""},
             {"answer_recording_audio", ToneWav(0.5, 0.3), "myfile.wav", "audio/wav"}},
            headers);
    }
    Reply TimeCount(const std::string& token, const httplib::Headers& headers) {
        return Post(kCount,
                    {{"token", token},
                     {"point_id", std::to_string(word_point_)},
                     {"course_id", std::to_string(dictionary_["course_id"].get<int>())},
                     {"cost_time", "10"},
                     {"create_time", kTime},
                     {"random_code", "abc123xyz9"}},
                    headers);
    }

    int64_t Count(const std::string& sql) {
        auto db = server_->store().Acquire();
        auto query = db->Prepare(sql);
        query.Step();
        return query.Int(0);
    }

    std::string token_;
    int game_point_ = 0, word_point_ = 0;
    nlohmann::json game_, dictionary_;
};

// One kind of result: how it is posted and the table its rows go to.
struct KindCase {
    const char* name;
    const char* table;
    Reply (IdempotencyTest::*post)(const std::string& token, const httplib::Headers& headers);
};

class RepeatTest : public IdempotencyTest, public ::testing::WithParamInterface<KindCase> {};

}  // namespace

TEST_P(RepeatTest, ARepeatWithANewTokenGetsTheFirstReplyAndStoresNothing) {
    const auto& c = GetParam();
    const std::string rows = std::string("SELECT COUNT(*) FROM ") + c.table;
    Reply first = (this->*c.post)(token_, Key("result-1"));
    ASSERT_EQ(first.status, 200) << first.raw;
    // A later sign-in supersedes the token the result was first sent with.
    const std::string later = Login();
    Reply repeat = (this->*c.post)(later, Key("\"result-1\""));
    EXPECT_EQ(repeat.status, 200) << repeat.raw;
    EXPECT_EQ(repeat.raw, first.raw);
    EXPECT_EQ(Count(rows), 1);
    // Without a key, or with another key, the same form is another result, as before.
    EXPECT_EQ((this->*c.post)(later, {}).status, 200);
    EXPECT_EQ((this->*c.post)(later, Key("result-2")).status, 200);
    EXPECT_EQ(Count(rows), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM idempotency_keys"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, RepeatTest,
    ::testing::Values(KindCase{"SpokenWord", "single_results", &IdempotencyTest::SpokenWord},
                      KindCase{"MatchingGame", "course_results", &IdempotencyTest::Game},
                      KindCase{"TimeCount", "time_counts", &IdempotencyTest::TimeCount}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdempotencyTest, TheRepeatIsAnsweredFromTheStoredReplyNotScoredAgain) {
    Reply first = Game(token_, Key("game-1"));
    ASSERT_EQ(first.body["data"]["score"], "70") << first.raw;
    {
        // With one question fewer the same pairs would now score otherwise.
        auto db = server_->store().WriteAlone();
        db->Prepare(
              "DELETE FROM questions WHERE course_id = ?1 AND ord = (SELECT MAX(ord) FROM "
              "questions WHERE course_id = ?1)")
            .Bind(game_["course_id"].get<int64_t>())
            .Run();
    }
    EXPECT_EQ(Game(token_, Key("game-2")).body["data"]["score"], "95");
    EXPECT_EQ(Game(token_, Key("game-1")).raw, first.raw);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 2);
}

TEST_F(IdempotencyTest, AKeyStandsForOneResultOfOnePupil) {
    ASSERT_EQ(Game(token_, Key("k")).status, 200);
    // The same key for other pairs, or on another endpoint, is refused and stores nothing.
    Reply other = Pairs(token_, Key("k"), 4, 0);
    EXPECT_EQ(other.status, 400);
    EXPECT_EQ(other.ErrorType(), "MISS_MATCH_PARAM");
    Reply elsewhere = TimeCount(token_, Key("k"));
    EXPECT_EQ(elsewhere.ErrorType(), "MISS_MATCH_PARAM");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM time_counts"), 0);
    // Another pupil's key of the same text is that pupil's own.
    const std::string second = Login(pupils_.at(1));
    Reply theirs = Pairs(second, Key("k"), 4, 0);
    EXPECT_EQ(theirs.status, 200) << theirs.raw;
    EXPECT_EQ(theirs.body["data"]["score"], "100");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 2);
}

TEST_F(IdempotencyTest, ARefusedPostKeepsNoKeyAndBadKeysAreRefused) {
    // A refusal is not a reply to repeat: the corrected result goes through under the same key.
    Reply refused = Pairs(token_, Key("retry-me"), -1, 0);
    EXPECT_EQ(refused.ErrorType(), "MISSING_PARAM");
    EXPECT_EQ(Game(token_, Key("retry-me")).status, 200);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 1);
    for (const std::string& bad :
         {std::string(129, 'k'), std::string("\"\""), std::string("a b")}) {
        Reply reply = Game(token_, Key(bad));
        EXPECT_EQ(reply.ErrorType(), "MISSING_PARAM") << bad;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 1);
}

}  // namespace servertest
