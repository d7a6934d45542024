// The sentence-order stage, played through its word buttons on the real mission driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/mission/mission_combine_ctrl.h"
#include "app/mission/mission_sentence.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "tests/app/mission/mission_fixture.h"

using namespace app;
using namespace missiontest;

namespace {

// Kind 6 is the sentence-order question. The words become its options, and Answered takes the
// answer before them.
api::PointQues Sentence(const std::vector<std::string>& words, const std::string& answer) {
    return Answered(6, answer, words);
}

struct MissionCombineTest : MissionFixture {
    MissionCombineCtrl* combine = nullptr;
    void SetUp() override {
        MissionFixture::SetUp();
        // A fixed seed makes the shuffled word order the same in each run, so the later check that
        // a reset gives a different order cannot fail by chance.
        engine::Random::InitState(5);
        combine = dynamic_cast<MissionCombineCtrl*>(mission->MyCombineCtrl);
        ASSERT_NE(combine, nullptr);
    }
    // The course has this one question, so finishing it leads straight to the result. The
    // character video comes up over the first stage of a kind and holds the pupil, so it is closed
    // before any word is tapped.
    void Open(std::vector<std::string> words, const std::string& answer) {
        Course({Sentence(std::move(words), answer)});
        Start();
        mission->CloseCharacter();
        ASSERT_TRUE(Shown(combine->MissionCombine));
    }
    MissionCombineBtn* Btn(size_t i) const {
        return combine->ChooseBtns.at(i)->GetComponent<MissionCombineBtn>();
    }
    std::vector<std::string> ShownWords() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < combine->ChooseBtns.size(); ++i)
            out.push_back(Btn(i)->OptText->text);
        return out;
    }
    // Taps the first free button showing `word`.
    void TapWord(const std::string& word) {
        for (size_t i = 0; i < combine->ChooseBtns.size(); ++i)
            if (!Btn(i)->isChoose && Btn(i)->OptText->text == word) {
                EXPECT_TRUE(combine->ChooseBtns[i]->GetComponent<engine::Button>()->Press());
                return;
            }
        ADD_FAILURE() << "no free button " << word;
    }
    // The result says whether the button took the press, not whether it led anywhere: Next takes
    // one on an unsolved sentence and the stage stays.
    bool Press(const std::string& name) {
        return engine->Find(name)->GetComponent<engine::Button>()->Press();
    }
    std::string Line() const { return combine->MissionCombineShow->text; }
    // Needs a solved sentence in a course of one question. The result panel waits for the server's
    // answer, hence the limit of 10.
    void Finish() {
        EXPECT_TRUE(Press("MissionCombineNext"));
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
        EXPECT_FALSE(Shown(combine->MissionCombine));
    }
};

TEST_F(MissionCombineTest, TheWordsInOrderBuildTheSentenceWithItsCapitalAndFullStop) {
    struct Case {
        std::vector<std::string> words;
        std::string answer;
    };
    const Case cases[] = {
        {{"this", "is", "a", "cat"}, "This is a cat."},
        {{"the", "cat", "saw", "the", "dog"}, "The cat saw the dog."},  // a word twice
        {{"élan", "vital"}, "Élan vital."},                             // a capital of two bytes
        {{"hello"}, "Hello"},  // one word: the capital, no full stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Open(c.words, c.answer);
        EXPECT_EQ(combine->MissionCombineQues->text, Question(6).question_title);
        // The buttons are shuffled, so sorted copies are compared. That still notices a word lost
        // or doubled, which a search for single words would not.
        auto shown = ShownWords(), wanted = c.words;
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(ShownWords(), combine->QuesSort);
        for (const auto& w : c.words) TapWord(w);
        // A space follows each word, the last one included, so the line is one character longer
        // than the answer. Sending accepts it all the same.
        EXPECT_EQ(Line(), c.answer + " ");
        EXPECT_EQ(combine->MissionCombineNext->color, combine->CombineNextColor[0]);
        EXPECT_TRUE(Press("MissionCombineSendAns"));
        EXPECT_TRUE(combine->isFin);
        // Colour 2 marks a right sentence, 1 a wrong one and 0 a line not yet judged. For the Next
        // button, 0 stands until the sentence is solved and 1 after that.
        EXPECT_EQ(combine->MissionCombineShow->color, combine->CombineShowColor[2]);
        EXPECT_EQ(combine->MissionCombineNext->color, combine->CombineNextColor[1]);
        EXPECT_EQ(mission->MyAudio->source->clip.shared(), combine->CorrectSound);
        Finish();
        EXPECT_TRUE(combine->ChooseBtns.empty());
        // Earlier rounds of this loop have sent records too, so the last one belongs to this case.
        EXPECT_EQ(
            Requests("send_course_test_result").back().fieldValue("count_wrong_discover_sentence"),
            "0");
        mission->CloseUI(true);
    }
}

TEST_F(MissionCombineTest, AWrongSentenceCountsOnceAndOnlyTheResetAfterItReorders) {
    Open({"this", "is", "a", "cat"}, "This is a cat.");
    const auto order = combine->QuesSort;
    // A word tapped twice is added once; a reset before sending keeps the order and frees all.
    TapWord("is");
    for (size_t i = 0; i < 4; ++i)
        if (Btn(i)->isChoose) combine->ChooseBtns[i]->GetComponent<engine::Button>()->Press();
    // The capital goes to whichever word is tapped first, not to the one that opens the answer.
    EXPECT_EQ(Line(), "Is ");
    // The buttons themselves are remembered, not just their words: a reset before sending must
    // keep the same objects, and one after a wrong sentence must make others.
    const auto buttons = combine->ChooseBtns;
    EXPECT_TRUE(Press("MissionCombineReset"));
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(combine->ChooseBtns, buttons);
    EXPECT_EQ(ShownWords(), order);
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Btn(i)->isChoose);

    // Three of four words sent: wrong, counted once, sending off while taps still extend it.
    for (const char* w : {"this", "is", "a"}) TapWord(w);
    // The full stop comes with the last of the four words, so three words end without one.
    EXPECT_EQ(Line(), "This is a ");
    EXPECT_TRUE(Press("MissionCombineSendAns"));
    EXPECT_EQ(mission->SenWrongCount, 1);
    EXPECT_EQ(combine->MissionCombineShow->color, combine->CombineShowColor[1]);
    EXPECT_EQ(mission->MyAudio->source->clip.shared(), combine->WrongSound);
    // After a wrong sentence sending stays off until a reset. Completing the line with "cat"
    // therefore neither solves it nor counts again.
    EXPECT_FALSE(Press("MissionCombineSendAns"));
    TapWord("cat");
    EXPECT_EQ(Line(), "This is a cat. ");
    EXPECT_EQ(mission->SenWrongCount, 1);
    EXPECT_TRUE(Press("MissionCombineNext"));  // not solved: stays
    EXPECT_TRUE(Shown(combine->MissionCombine));

    EXPECT_TRUE(Press("MissionCombineReset"));
    EXPECT_EQ(combine->MissionCombineShow->color, combine->CombineShowColor[0]);
    EXPECT_NE(combine->QuesSort, order);
    EXPECT_EQ(ShownWords(), combine->QuesSort);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(Btn(i)->isChoose);
        // The old buttons are still there until later frames, so a new one cannot have taken over
        // an old one's address.
        EXPECT_NE(combine->ChooseBtns[i], buttons[i]);  // made again
    }
    Frames(4);  // the old buttons have gone and the layout has settled
    EXPECT_EQ(combine->MissionCombineTextOpts->childCount(), 5u);  // the template and four words
    // Heights grow upwards, so the first word's button stands above the second's.
    EXPECT_GT(combine->ChooseBtns[0]->rect.anchoredPosition.y,
              combine->ChooseBtns[1]->rect.anchoredPosition.y);

    // "Is" first can only be wrong.
    for (const char* w : {"is", "this", "a", "cat"}) TapWord(w);
    EXPECT_EQ(Line(), "Is this a cat. ");
    EXPECT_TRUE(Press("MissionCombineSendAns"));
    EXPECT_EQ(mission->SenWrongCount, 2);
    EXPECT_TRUE(Press("MissionCombineReset"));
    for (const char* w : {"this", "is", "a", "cat"}) TapWord(w);
    EXPECT_TRUE(Press("MissionCombineSendAns"));
    // A reset clears an unsolved line, as above, but does nothing once the sentence is right, so
    // Finish still finds it solved.
    EXPECT_TRUE(Press("MissionCombineReset"));  // solved: the line stays
    EXPECT_EQ(Line(), "This is a cat. ");
    Finish();
    EXPECT_EQ(Requests("send_course_test_result")[0].fieldValue("count_wrong_discover_sentence"),
              "2");
}

TEST_F(MissionCombineTest, ASentenceThatCannotBeBuiltIsPassedOverWithNothingCounted) {
    // The second sentence would be right if its words were tapped in order, so it is their number
    // that rules it out. Seven are too many, while the five of "The cat saw the dog." are
    // accepted.
    const api::PointQues cases[] = {
        Sentence({}, "Empty."),
        Sentence({"one", "two", "three", "four", "five", "six", "seven"},
                 "One two three four five six seven."),
    };
    for (const api::PointQues& unplayable : cases) {
        SCOPED_TRACE(unplayable.question_options.size());
        // The log is cleared in each round, or the message of the first case would satisfy the
        // check in the second.
        engine::Debug::Clear();
        // The playable question behind it gives the driver somewhere to go on to.
        Course({unplayable, Question(1)});
        Start();
        EXPECT_TRUE(engine::Debug::Contains("passed over"));
        ExpectPassedOver({combine->MissionCombine}, {"count_wrong_discover_sentence"});
    }
}

TEST(MissionSentenceWords, TheFirstLetterIsCapitalisedAsAWholeLetter) {
    // The last: a three-byte letter cut after its second byte is no letter and stays as it came.
    const std::pair<const char*, const char*> cases[] = {
        {"is", "Is"},     {"Is", "Is"},       {"élan", "Élan"},           {"ÿes", "Ÿes"},
        {"łódź", "Łódź"}, {"ωmega", "Ωmega"}, {"яблоко", "Яблоко"},       {"中文", "中文"},
        {"3rd", "3rd"},   {"", ""},           {"\xE3\xA0x", "\xE3\xA0x"},
    };
    for (const auto& [word, capital] : cases) EXPECT_EQ(CapitalizeFirst(word), capital) << word;
}

}  // namespace
