// The choice and spelling stages, played through their buttons on the real mission driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/kit/mission_letters.h"
#include "app/mission/mission_choose_ctrl.h"
#include "app/mission/mission_spell_ctrl.h"
#include "engine/app/application.h"
#include "engine/ui/event_system.h"
#include "tests/app/mission/mission_fixture.h"

using namespace app;
using namespace missiontest;

namespace {

// The 7 selects the spelling stage; the word becomes the answer that the tiles must spell.
api::PointQues Spelling(const std::string& word) {
    return Answered(7, word);
}

// The right answer is given by its text, not its slot. The same text twice therefore makes two
// right options, and a text that is not among the options makes none.
api::PointQues Choice(const std::vector<std::string>& options, const std::string& answer) {
    return Answered(5, answer, options);
}

// Each test lays out a course, opens it and plays through real button presses, then reads the
// result from the controllers' public fields and the counts on the mission.
struct MissionQuizTest : MissionFixture {
    MissionSpellCtrl* spell = nullptr;
    MissionChooseCtrl* choose = nullptr;
    void SetUp() override {
        MissionFixture::SetUp();
        // With a fixed seed, draws from engine::Random repeat from run to run, so checks on tile
        // order cannot pass one time and fail the next.
        engine::Random::InitState(5);
        spell = dynamic_cast<MissionSpellCtrl*>(mission->MySpellCtrl);
        choose = dynamic_cast<MissionChooseCtrl*>(mission->MyChooseCtrl);
        // A controller of another type gives null from the cast. A fatal failure in SetUp keeps
        // the test body from running, so the tests use both pointers unchecked.
        ASSERT_NE(spell, nullptr);
        ASSERT_NE(choose, nullptr);
    }
    // Needs a course laid out by Course first. Closing the character leaves the first question
    // ready for taps.
    void Open() {
        Start();
        mission->CloseCharacter();
    }
    // The result says only that the button took the press, not that the stage acted on it: Next on
    // an unsolved choice returns true and changes nothing.
    static bool Tap(engine::GameObject* on) { return on->GetComponent<engine::Button>()->Press(); }
    static bool Tap(engine::Component* on) { return Tap(&on->gameObject()); }
    // Tiles come in row order. Spare tiles are told apart by their own active flag alone.
    std::vector<MissionSpellAlpha*> ShownTiles() const {
        std::vector<MissionSpellAlpha*> out;
        for (auto* tile : spell->SpellAlphas)
            if (tile->gameObject().activeSelf()) out.push_back(tile);
        return out;
    }
    // Taps a free tile showing `letter`, the last such in the row.
    void TapLetter(const std::string& letter) {
        // Tapped tiles are skipped, so calling this twice for the "o" of "book" takes the last "o"
        // in the row and then the other one.
        auto tiles = ShownTiles();
        auto found = std::find_if(tiles.rbegin(), tiles.rend(), [&](auto* t) {
            return !t->isClick && t->OptText->text == letter;
        });
        // Stops before the end iterator is dereferenced. It leaves only this helper, so the
        // calling test runs on after the failure.
        ASSERT_NE(found, tiles.rend()) << letter;
        EXPECT_TRUE(Tap(*found));
    }
    void Send() { spell->MissionSpellSendAns->Press(); }
    std::string Line() const { return spell->MissionSpellShow->text; }
    // Works only on the course's last question, since it waits for the mission's result panel and
    // not for another stage.
    void FinishAt(engine::Component* next) {
        EXPECT_TRUE(Tap(next));
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
    }
};

TEST_F(MissionQuizTest, EveryLetterGetsATileOfItsOwnAndTheWordIsRightWhicheverTilesSpellIt) {
    // Repeated letters, a space and a capital, and letters of more than one byte.
    for (const std::string word : {"book", "New York", "咖啡樹", "café"}) {
        SCOPED_TRACE(word);
        Course({Spelling(word)});
        Open();
        // Split by letter, not by byte: "咖啡樹" is 9 bytes in UTF-8 but needs 3 tiles.
        const auto letters = SplitLetters(word);
        auto tiles = ShownTiles();
        ASSERT_EQ(tiles.size(), letters.size());  // the spare tiles hidden
        // Both lists are sorted because the row's order is not the word's. Repeats still count:
        // "book" must give b, k, o, o.
        std::vector<std::string> shown, wanted = letters;
        for (auto* t : tiles) shown.push_back(t->OptText->text);
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
        for (const std::string& letter : letters) TapLetter(letter);
        EXPECT_EQ(Line(), word);
        // A complete and correct line is not judged until it is sent, so Next keeps its waiting
        // colour here.
        EXPECT_EQ(spell->MissionSpellNext->color, spell->SpellNextColor[0]);
        Send();
        EXPECT_TRUE(spell->isFin);
        EXPECT_EQ(spell->MissionSpellShow->color, spell->SpellShowColor[2]);
        EXPECT_EQ(spell->MissionSpellNext->color, spell->SpellNextColor[1]);
        EXPECT_EQ(mission->SpellWrongCount, 0);
        FinishAt(spell->MissionSpellNext);
        EXPECT_FALSE(Shown(spell->MissionSpell));
        mission->CloseUI(true);
    }
}

TEST_F(MissionQuizTest, TheKeyboardSpellsOnTheTilesAndReturnSendsTheWord) {
    backend->afterInput = [] { engine::EventSystem::Process(); };  // as the app's window does
    if (auto* warning = engine->Find("ARWarningBtn")) Tap(warning);
    Course({Spelling("book")});
    Open();
    Frames(1);
    // Capitals find the small letters; a letter on no tile, or on no free one, does nothing.
    backend->TypeText("zBOOKo");
    Frames(1);
    // Traced through "zBOOKo": z has no tile, B, O, O and K take the four tiles, and the last o
    // finds both of its tiles used.
    EXPECT_EQ(Line(), "book");
    backend->KeyDown("Return");
    backend->KeyUp("Return");
    Frames(1);
    EXPECT_TRUE(spell->isFin);
    EXPECT_EQ(mission->SpellWrongCount, 0);
}

TEST_F(MissionQuizTest, APartWordIsWrongOnceAndOnlyAResetAfterItShufflesTheTiles) {
    // Ten different letters have 3,628,800 orders, so a shuffle hardly ever gives the old one
    // back, and each letter names exactly one tile.
    Course({Spelling("abcdefghij")});
    Open();
    engine::Button& reset = *engine->Find("MissionSpellReset")->GetComponent<engine::Button>();
    // A reset before sending keeps the tiles where they are and frees them.
    const auto order = spell->QuesSort;
    TapLetter("a");
    for (auto* t : ShownTiles())  // a tapped tile adds nothing
        if (t->isClick) Tap(t);
    EXPECT_EQ(Line(), "a");
    TapLetter("b");
    EXPECT_TRUE(reset.Press());
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(spell->QuesSort, order);
    for (auto* t : ShownTiles()) EXPECT_FALSE(t->isClick);

    // Sent half built: wrong, counted once; sending again does nothing until a reset, while
    // further taps still extend the line.
    TapLetter("a");
    TapLetter("b");
    Send();
    EXPECT_EQ(mission->SpellWrongCount, 1);
    EXPECT_EQ(spell->MissionSpellShow->color, spell->SpellShowColor[1]);
    // Press returns false because the send button refuses a second press until a reset.
    EXPECT_FALSE(spell->MissionSpellSendAns->Press());
    TapLetter("c");
    EXPECT_EQ(Line(), "abc");
    EXPECT_EQ(mission->SpellWrongCount, 1);
    EXPECT_TRUE(reset.Press());
    // The wrong send is what makes this reset shuffle; the earlier one, with nothing sent, kept
    // the order.
    EXPECT_NE(spell->QuesSort, order);
    EXPECT_EQ(spell->MissionSpellShow->color, spell->SpellShowColor[0]);
    for (size_t i = 0; i < spell->QuesSort.size(); ++i)
        EXPECT_EQ(spell->SpellAlphas[i]->OptText->text, spell->QuesSort[i]);

    for (const std::string& letter : SplitLetters("abcdefghij")) TapLetter(letter);
    Send();
    EXPECT_TRUE(spell->isFin);
    reset.Press();  // solved: the line stays
    EXPECT_EQ(Line(), "abcdefghij");
    FinishAt(spell->MissionSpellNext);
    // One wrong send gives "1"; the resets, the tap after judging and the final right send add
    // nothing.
    EXPECT_EQ(Requests("send_course_test_result")[0].fieldValue("count_wrong_discover_spell"), "1");
}

TEST_F(MissionQuizTest, EveryWrongTapCountsAndEitherOfTwoRightOptionsSolvesTheChoice) {
    // Slots 0 and 2 both read "roots", so each pass solves the same question through a different
    // one of them.
    for (int rightSlot : {0, 2}) {
        SCOPED_TRACE(rightSlot);
        Course({Choice({"roots", "leaves", "roots"}, "roots")});
        Open();
        auto& opts = choose->ChooseOpts;
        EXPECT_EQ(choose->MissionChooseQues->text, Question(5).question_title);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(opts[i]->gameObject().activeSelf());
        EXPECT_FALSE(opts[3]->gameObject().activeSelf());  // a spare slot
        EXPECT_EQ(opts[1]->OptText->text, "leaves");       // the server's order

        EXPECT_TRUE(Tap(opts[1]));
        EXPECT_TRUE(Tap(opts[1]));
        // The same wrong option counts again on a second tap, unlike a wrong spelling, which locks
        // sending until a reset.
        EXPECT_EQ(mission->ChoiceWrongCount, 2);
        EXPECT_EQ(opts[1]->OptImg->color, opts[1]->OptImgState[1]);
        EXPECT_FALSE(choose->isFin);
        EXPECT_EQ(choose->MissionChooseNext->color, choose->ChooseNextColor[0]);
        EXPECT_TRUE(Tap(choose->MissionChooseNext));
        EXPECT_TRUE(Shown(choose->MissionChoose));  // not yet solved

        EXPECT_TRUE(Tap(opts[rightSlot]));
        EXPECT_TRUE(choose->isFin);
        // In OptImgState, 0 is unmarked, 1 is wrong and 2 is right.
        EXPECT_EQ(opts[rightSlot]->OptImg->color, opts[rightSlot]->OptImgState[2]);
        EXPECT_EQ(opts[1]->OptImg->color, opts[1]->OptImgState[0]);  // the mark moved
        EXPECT_EQ(choose->MissionChooseNext->color, choose->ChooseNextColor[1]);
        EXPECT_TRUE(Tap(opts[1]));  // solved: nothing counts now
        EXPECT_EQ(mission->ChoiceWrongCount, 2);
        FinishAt(choose->MissionChooseNext);
        mission->CloseUI(true);
    }
}

TEST_F(MissionQuizTest, TheQuestionCardFoldsAwayAndComesBack) {
    // Two questions, so solving the choice leads to the spelling stage within one run.
    Course({Choice({"a", "b"}, "a"), Spelling("ab")});
    Open();
    EXPECT_TRUE(Tap(engine->Find("MissionChooseQuesClose")));
    EXPECT_FALSE(Shown(choose->MissionChooseQuesRoot));
    EXPECT_TRUE(Tap(engine->Find("MissionChooseQuesOpen")));
    EXPECT_TRUE(Shown(choose->MissionChooseQuesRoot));
    EXPECT_TRUE(Tap(choose->ChooseOpts[0]));
    EXPECT_TRUE(Tap(choose->MissionChooseNext));
    // Open closed the character for the first question only; the second needs its own call.
    mission->CloseCharacter();
    EXPECT_TRUE(Shown(spell->MissionSpell));
    EXPECT_TRUE(Tap(engine->Find("MissionSpellQuesClose")));
    EXPECT_FALSE(Shown(spell->MissionSpellQuesRoot));
    EXPECT_TRUE(Tap(engine->Find("MissionSpellQuesOpen")));
    EXPECT_TRUE(Shown(spell->MissionSpellQuesRoot));
    // Leaving closes the stage without moving on.
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    EXPECT_FALSE(Shown(spell->MissionSpell));
    // Questions count from 0, so 1 is still the spelling question.
    EXPECT_EQ(mission->nowQues, 1);
}

TEST_F(MissionQuizTest, AQuestionThatCannotBeAnsweredIsPassedOverWithNothingCounted) {
    const api::PointQues cases[] = {
        Spelling(""),
        Spelling("abcdefghijklm"),  // more letters than tiles
        Choice({}, "a"),
        Choice({"a", "b", "c", "d", "e"}, "a"),  // more options than slots
        Choice({"a", "b"}, "c"),                 // none right
    };
    for (const api::PointQues& unplayable : cases) {
        SCOPED_TRACE(unplayable.answer_title + " / " +
                     std::to_string(unplayable.question_options.size()));
        // The ordinary question behind the unplayable one gives the mission somewhere to go.
        Course({unplayable, Question(1)});
        Start();
        // Both stages and both counts are checked for every case, so the list can mix spelling and
        // choice questions.
        ExpectPassedOver({spell->MissionSpell, choose->MissionChoose},
                         {"count_wrong_discover_choice", "count_wrong_discover_spell"});
    }
}

}  // namespace
