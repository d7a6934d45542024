// The speech-scoring endpoint: a raw WAV body, the expected sentence in the query, a VoiceResult
// in reply; and the scoring rules behind it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "api/records_json.h"
#include "server/scoring.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

TEST(SpeechScoreTest, ScoresHowMuchOfTheNeededTimeWasSpokenAndHowClearly) {
    const std::string sentence = "Plants need water and sunlight.";  // 26 letters
    double needed = server::ExpectedSpeechSeconds(sentence);
    // 0.3 + 26 * 0.075 = 2.25 seconds.
    EXPECT_NEAR(needed, 0.3 + 26 * 0.075, 1e-9);

    // A tone of 2.25 s in a recording of 3.25 s: the silent second must not cost points, though
    // `seconds` reports the whole length.
    auto full = server::ScoreRecording(ToneWav(needed, 0.3, needed + 1), sentence);
    ASSERT_TRUE(full);
    EXPECT_GE(full->score, 95);
    EXPECT_NEAR(full->seconds, needed + 1, 0.01);
    ASSERT_EQ(full->word_scores.size(), 5u);
    for (double word : full->word_scores) EXPECT_GE(word, 90);

    // Half the needed time (1.125 s) and twice the needed time (4.5 s) both land near 50, so
    // speaking too long costs as much as speaking too briefly by the same factor.
    auto half = server::ScoreRecording(ToneWav(needed / 2, 0.3), sentence);
    EXPECT_NEAR(half->score, 50, 3);
    auto too_long = server::ScoreRecording(ToneWav(needed * 2, 0.3), sentence);
    EXPECT_NEAR(too_long->score, 50, 3);
    // The right length at a tenth of the amplitude: loudness lowers the score, but by less than
    // half.
    auto soft = server::ScoreRecording(ToneWav(needed, 0.03), sentence);
    EXPECT_LT(soft->score, full->score);
    EXPECT_GT(soft->score, 50);
    auto silent = server::ScoreRecording(ToneWav(0, 0, 2), sentence);
    EXPECT_EQ(silent->score, 0);

    // By the formula above no letters would give 0.3, yet the empty sentence is held to 0.5. Two
    // Chinese characters need 0.8 s, more than the 0.45 that two letters at 0.075 would come to.
    EXPECT_EQ(server::ExpectedSpeechSeconds(""), 0.5);
    EXPECT_NEAR(server::ExpectedSpeechSeconds("蘋果"), 0.8, 1e-9);
    EXPECT_FALSE(server::ScoreRecording("not a wav file", sentence));
    // Thirty bytes end inside the 44-byte WAV header, so there is no recording to score.
    EXPECT_FALSE(server::ScoreRecording(ToneWav(1, 0.3).substr(0, 30), sentence));
}

// The spoken takes share one folder, made before the suite's first test and removed after its
// last, while each test still gets a server of its own. Making a take needs espeak-ng and sox on
// the machine.
class SpeechEndpointTest : public ServerTest {
  protected:
    static void SetUpTestSuite() { takes_ = std::make_unique<TempDir>(); }
    static void TearDownTestSuite() { takes_.reset(); }

    // A take of `text` said by espeak-ng in `voice`, as the app records it (tools/speech).
    static std::filesystem::path SpokenTake(const std::string& text, const std::string& voice) {
        auto file = takes_->path() / (std::to_string(count_++) + ".wav");
        // Both strings stand between single quotes in a shell command, so neither may contain an
        // apostrophe. sox then brings the speech to 8000 Hz, mono, 16 bits, sets its peak to -3 dB
        // and adds 0.3 s of silence before it and 0.4 s after it.
        std::string command = "espeak-ng -v '" + voice + "' -s 160 --stdout '" + text +
                              "' | sox -q -t wav - -r 8000 -c 1 -b 16 '" + file.string() +
                              "' gain -n -3 pad 0.3 0.4";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // `query` includes its "?" and must already be URL-encoded, since encoding is switched off
    // below.
    Reply Score(const std::string& query, const std::string& body,
                const char* type = "application/octet-stream") {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        // Longer than the library's default wait, so that slow scoring is not taken for a failed
        // request.
        client.set_read_timeout(60);
        auto result = client.Post(("/api/ERS" + query).c_str(), body, type);
        Reply reply;
        if (!result) {
            ADD_FAILURE() << "no reply: " << httplib::to_string(result.error());
            return reply;
        }
        reply.status = result->status;
        reply.raw = result->body;
        // Unlike in ToReply, a body that is not JSON stays a discarded value here instead of
        // becoming null; `raw` still has the text.
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        return reply;
    }

  private:
    static inline std::unique_ptr<TempDir> takes_;
    static inline int count_ = 0;
};

TEST_F(SpeechEndpointTest, AnswersAVoiceResultThatIsTheSameForTheSameRecording) {
    std::string wav = ReadFile(SpokenTake("apple", "en-us"));
    Reply reply = Score("?stext=apple", wav);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    auto result = api::ParseRecord<api::VoiceResult>(reply.raw);
    ASSERT_TRUE(result);
    EXPECT_GE(result->Score, 80) << reply.raw;
    ASSERT_EQ(result->WordScores.size(), 1u);
    EXPECT_GE(result->WordScores[0], 80);
    EXPECT_EQ(result->Id.size(), 16u);
    // The whole reply text is compared, so the Id must repeat as well and cannot be random or
    // drawn from the clock.
    EXPECT_EQ(Score("?stext=apple", wav).raw, reply.raw);
    // The same recording against another sentence: the Id depends on the sentence too.
    Reply other = Score("?stext=Welcome+to+our+school.", wav);
    EXPECT_NE(other.body["Id"], reply.body["Id"]);
    EXPECT_LT(other.body["Score"].get<double>(), 60) << other.raw;

    // The app's transport may label the raw body as a form; it is still the WAV alone.
    Reply labelled = Score("?stext=apple", wav, "application/x-www-form-urlencoded");
    EXPECT_EQ(labelled.raw, reply.raw);
    // A sentence that is present but empty scores 0, whereas a query without `stext` is refused.
    Reply empty = Score("?stext=", wav);
    EXPECT_EQ(empty.status, 200) << "an empty sentence is still answered";
    EXPECT_EQ(empty.body["Score"], 0);
}

TEST_F(SpeechEndpointTest, TakesScoredAtOnceGetTheRepliesTheyGetAlone) {
    const std::pair<std::string, std::string> takes[] = {
        {"apple", ReadFile(SpokenTake("apple", "en-gb"))},
        {"Welcome+to+our+school.", ReadFile(SpokenTake("Welcome to our school.", "en-us"))},
    };
    // Replies fetched one at a time are the yardstick for those fetched together.
    std::string alone[2];
    for (int t = 0; t < 2; ++t) alone[t] = Score("?stext=" + takes[t].first, takes[t].second).raw;
    // As many as the test server takes from one address at once (half its 8 workers).
    std::vector<std::string> together(4);
    std::vector<std::thread> clients;
    // i % 2 puts each take in flight twice, from clients 0 and 2 and from clients 1 and 3. Each
    // thread writes only its own element of a vector that no longer grows, so no lock is needed.
    for (size_t i = 0; i < together.size(); ++i)
        clients.emplace_back([&, i] {
            const auto& [sentence, wav] = takes[i % 2];
            together[i] = Score("?stext=" + sentence, wav).raw;
        });
    for (auto& client : clients) client.join();
    for (size_t i = 0; i < together.size(); ++i) EXPECT_EQ(together[i], alone[i % 2]) << i;
}

TEST_F(SpeechEndpointTest, RefusesRequestsItCannotScore) {
    std::string wav = ToneWav(1, 0.3);
    EXPECT_EQ(Score("", wav).body["error"]["type"], "MISSING_PARAM");
    // A parameter the endpoint does not know is refused under a different error type from a
    // missing one.
    Reply extra = Score("?stext=apple&token=abc", wav);
    EXPECT_EQ(extra.status, 400);
    EXPECT_EQ(extra.body["error"]["type"], "MISS_MATCH_PARAM");

    std::string low_rate = ToneWav(1, 0.3, 0, 4000);
    std::string float_wav = wav;
    // Byte 20 is the low byte of the format tag. Nothing else changes, so this case turns on the
    // tag alone.
    float_wav[20] = 3;  // IEEE float samples
    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"not audio", "RIFF....not audio"},
        {"header cut short", wav.substr(0, 30)},
        {"float samples", float_wav},
        {"4000 Hz", low_rate},
        {"96000 Hz", ToneWav(1, 0.3, 0, 96000)},
    };
    // Audio that cannot be scored is reported with the same type as a missing parameter.
    for (const auto& [what, body] : refused) {
        Reply reply = Score("?stext=apple", body);
        EXPECT_EQ(reply.status, 400) << what << ": " << reply.raw;
        EXPECT_EQ(reply.body["error"]["type"], "MISSING_PARAM") << what;
    }
}

TEST_F(SpeechEndpointTest, ScoresTakesThatAreNoSpeechOfTheSentenceLow) {
    std::string spoken = ReadFile(SpokenTake("Welcome to our school.", "en-us"));
    // The sentence said over and over for the whole minute the app can record.
    std::string minute = ToneWav(0, 0, 60);
    // The silent minute keeps its own header, so its length fields stay right; only the samples
    // from byte 44 on are replaced. When the speech runs out, the modulo returns to its byte 44,
    // never to its header.
    for (size_t i = 44; i < minute.size(); ++i)
        minute[i] = spoken[44 + (i - 44) % (spoken.size() - 44)];
    // The sentence has 18 letters, so by the formula tested above it needs 0.3 + 18 * 0.075 = 1.65
    // s. The 1.5 s hum is close to that, so its length alone would not hold it under 60. The cut
    // take keeps a header that promises all the data but only a fifth of the bytes.
    const std::pair<const char*, std::string> takes[] = {
        {"silence", ToneWav(0, 0, 2)},
        {"no samples", ToneWav(0, 0, 0)},
        {"a hum", ToneWav(1.5, 0.3, 2)},
        {"the data cut short", spoken.substr(0, spoken.size() / 5)},
        {"the sentence for a minute", minute},
    };
    for (const auto& [what, body] : takes) {
        Reply reply = Score("?stext=Welcome+to+our+school.", body);
        ASSERT_EQ(reply.status, 200) << what << ": " << reply.raw;
        EXPECT_LT(reply.body["Score"].get<double>(), 60) << what << ": " << reply.raw;
        // One score per word, even when there are no samples.
        EXPECT_EQ(reply.body["WordScores"].size(), 4u) << what;
    }
}

TEST(ResultScoreTest, GamePointsMissionGradesAndStars) {
    struct Game {
        // 3 right and 1 wrong of 4 give 70, which is 75 less 5 for the mistake. The result stays
        // within 0 and 100 (1 right with 9 wrong, 9 right of 4), 2 of 3 is cut to 66, and no
        // questions give 0.
        int right, wrong, questions, points;
    } games[] = {{4, 0, 4, 100}, {3, 1, 4, 70}, {0, 0, 4, 0}, {1, 9, 4, 0},
                 {9, 0, 4, 100}, {2, 0, 3, 66}, {1, 0, 0, 0}};
    for (const auto& g : games)
        EXPECT_EQ(server::GamePoints(g.right, g.wrong, g.questions), g.points)
            << g.right << "/" << g.wrong << "/" << g.questions;

    struct Mission {
        int wrong, stages;
        // No mistakes earn an A, mistakes up to half the stages a B (2 of 4), up to as many as the
        // stages a C (4 of 4), and more a D. With no stages the first mistakes already mean a D.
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
