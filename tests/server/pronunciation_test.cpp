// The listening scorer on takes made at test time by synthetic voices (tools/speech/say): a small
// share of the calibration set of tools/speech/make-takes, and a table of items of the tests' own
// that the calibration never saw, each said right and wrongly.
#include "server/pronunciation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// Scores generated recordings against sentences and checks that matching speech rates high and
// everything else low. A shell command writes the recordings once per suite and prints one
// tab-separated line for each, which becomes a Take; the tests load the audio by path when they
// need it, so the directory has to last until the suite ends. The remaining tests cover how a
// sentence is split into dictionary words and how raw evidence is turned into points, neither of
// which needs a recording.
struct Take {
    std::string file, sentence, kind, what;
};

// Gives an empty list when the command cannot be started, which the tests notice by the number of
// takes or by a failed search. The exit status is known only at pclose, after all lines are read.
std::vector<Take> MakeTakes(const std::filesystem::path& dir) {
    std::string command = std::string(SORVANTA_MAKE_TAKES) + " '" + dir.string() + "' small";
    std::vector<Take> takes;
    FILE* list = popen(command.c_str(), "r");
    if (!list) return takes;
    char line[1024];
    while (std::fgets(line, sizeof line, list)) {
        // strcspn finds the newline or the end of the text, so the last field never carries a line
        // break.
        std::stringstream fields(std::string(line, std::strcspn(line, "\n")));
        Take take;
        std::getline(fields, take.file, '\t');
        std::getline(fields, take.sentence, '\t');
        std::getline(fields, take.kind, '\t');
        std::getline(fields, take.what, '\t');
        takes.push_back(take);
    }
    EXPECT_EQ(pclose(list), 0) << command;
    return takes;
}

// A file that cannot be decoded fails the test but still yields an empty Pcm, so the loop over the
// takes goes on.
server::Pcm ReadTake(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto pcm = server::ReadWav(bytes);
    EXPECT_TRUE(pcm) << file;
    return pcm ? *pcm : server::Pcm{};
}

class PronunciationTest : public ::testing::Test {
  protected:
    // Runs once for the suite, since making the takes is shared work. The results are static
    // because googletest builds a new fixture object, and with it a new scorer_, for each test.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        takes_ = MakeTakes(dir_->path());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    server::PronunciationScorer scorer_{server::DefaultSpeechModelDir(), 2};
    static inline std::unique_ptr<TempDir> dir_;
    static inline std::vector<Take> takes_;
};

// The band a kind of take (make-takes' kinds) should score in: right takes 80 and up; another
// sentence below 60, the first words of the asked one below 70, another word below 50; noise low.
bool InBand(const std::string& kind, double score) {
    if (kind == "right") return score >= 80;
    if (kind == "first-words") return score < 70;
    if (kind == "other-word") return score < 50;
    return score < 60;
}

TEST_F(PronunciationTest, RightTakesScoreVeryGoodAndWrongOnesBelowFair) {
    ASSERT_TRUE(scorer_.Available()) << server::DefaultSpeechModelDir();
    ASSERT_GE(takes_.size(), 12u);
    int right = 0, right_good = 0, wrong = 0, wrong_low = 0;
    for (const auto& take : takes_) {
        auto scored = scorer_.Score(ReadTake(take.file), take.sentence);
        double score = scored.score.score;
        EXPECT_GE(score, 0);
        EXPECT_LE(score, 100);
        if (take.kind == "right") {
            ++right;
            right_good += InBand(take.kind, score);
        } else {
            ++wrong;
            wrong_low += InBand(take.kind, score);
        }
        // Every take is judged the same way each time: nothing carries over between takes.
        EXPECT_EQ(scorer_.Score(ReadTake(take.file), take.sentence).score.score, score)
            << take.file;
        std::cout << take.kind << "\t" << score << "\t" << take.sentence << "\t" << take.what
                  << "\n";
    }
    ASSERT_GT(right, 0);
    ASSERT_GT(wrong, 0);
    EXPECT_GE(right_good + wrong_low, 0.9 * (right + wrong))
        << right_good << "/" << right << " right, " << wrong_low << "/" << wrong << " wrong";
    EXPECT_EQ(wrong_low, wrong) << "a wrong take scored above its band";
}

// Items the calibration never saw. Each sentence is asked once and answered with itself, with
// another sentence made from its key words, with an unrelated sentence and with its first words;
// each word with itself and with another word. Every take is said by two kinds of voice, and every
// one must score in its band. (espeak-ng's "My sister drinks orange juice." is the take whose
// "s" lies above what an 8 kHz take holds: it follows its sentence only when heard again through
// the open filter.)
TEST_F(PronunciationTest, OnlyTheAskedItemSaidInOrderPasses) {
    ASSERT_TRUE(scorer_.Available()) << server::DefaultSpeechModelDir();
    struct Answer {
        const char* kind;
        const char* said;
    };
    struct Item {
        const char* asked;
        std::vector<Answer> answers;
    };
    const Item items[] = {
        {"The teacher opens the door.",
         {{"right", "The teacher opens the door."},
          {"keywords", "Open the door for the teacher please."},
          {"unrelated", "Rain falls on the green hills."},
          {"first-words", "The teacher"}}},
        {"My sister drinks orange juice.",
         {{"right", "My sister drinks orange juice."},
          {"keywords", "Orange juice is on the table for my sister."},
          {"unrelated", "The train leaves at nine."},
          {"first-words", "My sister"}}},
        {"We play games after school.",
         {{"right", "We play games after school."},
          {"keywords", "After the games we walk to school."},
          {"unrelated", "The baby is asleep upstairs."},
          {"first-words", "We play"}}},
        {"pencil", {{"right", "pencil"}, {"other-word", "tiger"}}},
        {"horse", {{"right", "horse"}, {"other-word", "garden"}}},
        {"duck", {{"right", "duck"}, {"other-word", "mountain"}}},
        {"sugar", {{"right", "sugar"}, {"other-word", "elephant"}}},
    };
    const std::string say =
        (std::filesystem::path(SORVANTA_MAKE_TAKES).parent_path() / "say").string();
    int n = 0;
    for (const auto& item : items)
        for (const auto& answer : item.answers)
            for (const char* voice : {"espeak:en-us", "flite:slt"}) {
                auto file = (dir_->path() / ("table-" + std::to_string(n++) + ".wav")).string();
                std::string command =
                    say + " '" + file + "' " + voice + " 1.0 '" + answer.said + "'";
                ASSERT_EQ(std::system(command.c_str()), 0) << command;
                double score = scorer_.Score(ReadTake(file), item.asked).score.score;
                std::string judged = std::string(answer.kind) + ": asked \"" + item.asked + "\", " +
                                     voice + " said \"" + answer.said + "\", " +
                                     std::to_string(score);
                EXPECT_TRUE(InBand(answer.kind, score)) << judged;
            }
}

TEST_F(PronunciationTest, WordScoresFollowTheWordsOfTheSentence) {
    auto take = std::find_if(takes_.begin(), takes_.end(), [](const Take& t) {
        return t.kind == "right" && t.sentence == "Plants need water and sunlight.";
    });
    ASSERT_NE(take, takes_.end());
    auto scored = scorer_.Score(ReadTake(take->file), take->sentence);
    ASSERT_EQ(scored.score.word_scores.size(), 5u);
    EXPECT_TRUE(scored.evidence.matched_grammar);
    for (double word : scored.score.word_scores) EXPECT_GE(word, 60);
    // The same sound against a sentence with a word it does not hold: that word scores lowest.
    auto swapped = scorer_.Score(ReadTake(take->file), "Plants need milk and sunlight.");
    ASSERT_EQ(swapped.score.word_scores.size(), 5u);
    // Index 2 is the third word, where "milk" stands in place of the spoken "water".
    EXPECT_LT(swapped.evidence.word_ratio[2], scored.evidence.word_ratio[2]);
}

TEST_F(PronunciationTest, SentencesBecomeDictionaryWords) {
    using Words = std::vector<std::vector<std::string>>;
    // Each word of the sentence keeps its own entry, even when nothing in it can be looked up, so
    // entry positions still match the sentence: "200" becomes two dictionary words in one entry
    // and "蘋果" an empty one.
    const std::pair<const char*, Words> cases[] = {
        {"Welcome to our school.", {{"welcome"}, {"to"}, {"our"}, {"school"}}},
        {"200 m", {{"two", "hundred"}, {"m"}}},
        {"  It's 15 ", {{"it's"}, {"fifteen"}}},
        {"蘋果 apple", {{}, {"apple"}}},
        {"", {}},
        {"zqxjv", {{}}},
    };
    for (const auto& [sentence, words] : cases)
        EXPECT_EQ(scorer_.Words(sentence).per_word, words) << sentence;
}

TEST(ScoreScaleTest, JoinsItsAnchorsWithStraightLines) {
    const std::vector<server::Anchor> anchors = {{-10, 0}, {-5, 60}, {0, 100}};
    // -7.5 lies halfway from -10 to -5 and gives 30; -1 is four fifths of the way from -5 to 0 and
    // gives 60 + 0.8 * 40 = 92. Values beyond the anchors take the nearest end's points, and NAN
    // gives 0.
    const std::pair<double, double> cases[] = {{-20, 0}, {-10, 0}, {-7.5, 30}, {-5, 60},
                                               {-1, 92}, {0, 100}, {3, 100},   {NAN, 0}};
    for (const auto& [evidence, points] : cases)
        EXPECT_DOUBLE_EQ(server::ScoreScale::Points(anchors, evidence), points) << evidence;
}

}  // namespace
}  // namespace servertest
