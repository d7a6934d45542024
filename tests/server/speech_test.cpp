// The speech-scoring endpoint: a raw WAV body, the expected sentence in the query, a VoiceResult
// in reply; and the scoring rules behind it.
#include <gtest/gtest.h>

#include "api/records_json.h"
#include "server/scoring.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

TEST(SpeechScoreTest, ScoresHowMuchOfTheNeededTimeWasSpokenAndHowClearly) {
    const std::string sentence = "Plants need water and sunlight.";  // 26 letters
    double needed = server::ExpectedSpeechSeconds(sentence);
    EXPECT_NEAR(needed, 0.3 + 26 * 0.075, 1e-9);

    auto full = server::ScoreRecording(ToneWav(needed, 0.3, needed + 1), sentence);
    ASSERT_TRUE(full);
    EXPECT_GE(full->score, 95);
    EXPECT_NEAR(full->seconds, needed + 1, 0.01);
    ASSERT_EQ(full->word_scores.size(), 5u);
    for (double word : full->word_scores) EXPECT_GE(word, 90);

    auto half = server::ScoreRecording(ToneWav(needed / 2, 0.3), sentence);
    EXPECT_NEAR(half->score, 50, 3);
    auto too_long = server::ScoreRecording(ToneWav(needed * 2, 0.3), sentence);
    EXPECT_NEAR(too_long->score, 50, 3);
    auto soft = server::ScoreRecording(ToneWav(needed, 0.03), sentence);
    EXPECT_LT(soft->score, full->score);
    EXPECT_GT(soft->score, 50);
    auto silent = server::ScoreRecording(ToneWav(0, 0, 2), sentence);
    EXPECT_EQ(silent->score, 0);

    EXPECT_EQ(server::ExpectedSpeechSeconds(""), 0.5);
    EXPECT_NEAR(server::ExpectedSpeechSeconds("蘋果"), 0.8, 1e-9);
    EXPECT_FALSE(server::ScoreRecording("not a wav file", sentence));
    EXPECT_FALSE(server::ScoreRecording(ToneWav(1, 0.3).substr(0, 30), sentence));
}

class SpeechEndpointTest : public ServerTest {
  protected:
    Reply Score(const std::string& query, const std::string& body,
                const char* type = "application/octet-stream") {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        auto result = client.Post(("/api/ERS" + query).c_str(), body, type);
        Reply reply;
        if (!result) {
            ADD_FAILURE() << "no reply";
            return reply;
        }
        reply.status = result->status;
        reply.raw = result->body;
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        return reply;
    }
};

TEST_F(SpeechEndpointTest, AnswersAVoiceResultThatIsTheSameForTheSameRecording) {
    std::string wav = ToneWav(0.675, 0.3, 1.5);  // "apple": 0.3 + 5 x 0.075 s
    Reply reply = Score("?stext=apple", wav);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    auto result = api::ParseRecord<api::VoiceResult>(reply.raw);
    ASSERT_TRUE(result);
    EXPECT_GE(result->Score, 95);
    EXPECT_EQ(result->WordScores.size(), 1u);
    EXPECT_EQ(result->Id.size(), 16u);
    EXPECT_EQ(Score("?stext=apple", wav).raw, reply.raw);
    EXPECT_NE(Score("?stext=pear", wav).body["Id"], reply.body["Id"]);

    // The app's transport may label the raw body as a form; it is still the WAV alone.
    Reply labelled =
        Score("?stext=Welcome+to+our+school.", wav, "application/x-www-form-urlencoded");
    ASSERT_EQ(labelled.status, 200) << labelled.raw;
    EXPECT_EQ(labelled.body["WordScores"].size(), 4u);
    EXPECT_EQ(Score("?stext=", wav).status, 200) << "an empty sentence is still scored";
}

TEST_F(SpeechEndpointTest, RefusesRequestsItCannotScore) {
    std::string wav = ToneWav(1, 0.3);
    EXPECT_EQ(Score("", wav).body["error"]["type"], "MISSING_PARAM");
    EXPECT_EQ(Score("?stext=apple", "RIFF....not audio").body["error"]["type"], "MISSING_PARAM");
    Reply extra = Score("?stext=apple&token=abc", wav);
    EXPECT_EQ(extra.status, 400);
    EXPECT_EQ(extra.body["error"]["type"], "MISS_MATCH_PARAM");
}

TEST(ResultScoreTest, GamePointsMissionGradesAndStars) {
    struct Game {
        int right, wrong, questions, points;
    } games[] = {{4, 0, 4, 100}, {3, 1, 4, 70}, {0, 0, 4, 0}, {1, 9, 4, 0},
                 {9, 0, 4, 100}, {2, 0, 3, 66}, {1, 0, 0, 0}};
    for (const auto& g : games)
        EXPECT_EQ(server::GamePoints(g.right, g.wrong, g.questions), g.points)
            << g.right << "/" << g.wrong << "/" << g.questions;

    struct Mission {
        int wrong, stages;
        const char* grade;
    } missions[] = {{0, 5, "A"}, {1, 5, "B"}, {2, 4, "B"}, {3, 4, "C"},
                    {4, 4, "C"}, {5, 4, "D"}, {0, 0, "A"}, {2, 0, "D"}};
    for (const auto& m : missions)
        EXPECT_EQ(server::MissionGrade(m.wrong, m.stages), m.grade) << m.wrong << "/" << m.stages;

    struct Stars {
        double score;
        int stars;
    } stars[] = {{100, 3}, {85, 3}, {84.9, 2}, {70, 2}, {69.9, 1}, {50, 1}, {49.9, 0}, {0, 0}};
    for (const auto& s : stars) EXPECT_EQ(server::SpeechStars(s.score), s.stars) << s.score;
}

}  // namespace
}  // namespace servertest
