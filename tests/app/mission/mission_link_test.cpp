// The letter-link stage on the real mission driver, linked with a finger through the headless
// backend's touches as a pupil's finger (or the window's mouse) would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "app/entry/platform.h"
#include "app/kit/mission_letters.h"
#include "app/mission/mission_link_ctrl.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "tests/app/mission/mission_fixture.h"

using namespace app;
using namespace missiontest;
using engine::Vec2;

namespace {

constexpr int kColumns = MissionLinkCtrl::kColumns;

api::PointQues Linking(const std::string& word) {
    return Answered(4, word);
}

bool Touching(int a, int b) {
    return a != b && std::abs(a / kColumns - b / kColumns) <= 1 &&
           std::abs(a % kColumns - b % kColumns) <= 1;
}

bool Inner(int k) {
    const int row = k / kColumns, column = k % kColumns;
    return row >= 1 && row <= 3 && column >= 1 && column <= 3;
}

struct MissionLinkTest : MissionFixture {
    MissionLinkCtrl* link = nullptr;
    void SetUp() override {
        MissionFixture::SetUp();
        engine::Random::InitState(5);
        link = dynamic_cast<MissionLinkCtrl*>(mission->MyLinkCtrl);
        ASSERT_NE(link, nullptr);
        InstallFrameHooks(*engine, *backend);  // fingers reach the interface as in the app
    }
    void Open(const std::string& word) {
        Course({Linking(word)});
        Start();
        mission->CloseCharacter();
        Frames(1);
    }
    std::string Letter(int k) const {
        return link->MyAlphas[static_cast<size_t>(k)]->MyAlpha->text;
    }
    bool IsSet(int k) const { return link->MyAlphas[static_cast<size_t>(k)]->isSet; }
    // Tiles spelling the word, each touching the one before and the first in the inner 3 x 3,
    // found by search over the grid as shown (empty when there is none).
    std::vector<int> HiddenPath(const std::vector<std::string>& letters) const {
        std::vector<int> path;
        std::function<bool(int)> extend = [&](int k) {
            if (std::find(path.begin(), path.end(), k) != path.end() ||
                Letter(k) != letters[path.size()] || !IsSet(k))
                return false;
            path.push_back(k);
            if (path.size() == letters.size()) return true;
            for (int next = 0; next < kColumns * kColumns; ++next)
                if (Touching(k, next) && extend(next)) return true;
            path.pop_back();
            return false;
        };
        for (int k = 0; k < kColumns * kColumns; ++k)
            if (Inner(k) && extend(k)) return path;
        return {};
    }
    Vec2 At(int k) const {
        return engine::ScreenCenter(link->MyAlphas[static_cast<size_t>(k)]->gameObject());
    }
    // The finger slides from tile to tile through the gaps between them, one frame a step.
    void Slide(const std::vector<int>& tiles, bool lift = true) {
        backend->TouchDown(0, At(tiles[0]));
        Frames(1);
        for (size_t i = 1; i < tiles.size(); ++i) {
            backend->TouchMove(0, (At(tiles[i - 1]) + At(tiles[i])) / 2);
            Frames(1);
            backend->TouchMove(0, At(tiles[i]));
            Frames(1);
        }
        if (lift) Lift(At(tiles.back()));
    }
    void Lift(Vec2 at) {
        backend->TouchUp(0, at);
        Frames(2);
    }
    std::vector<std::string> Grid() const {
        std::vector<std::string> out;
        for (int k = 0; k < kColumns * kColumns; ++k) out.push_back(Letter(k));
        return out;
    }
    engine::Color LineTint(size_t i) const {
        return link->LineObjs[i]->GetComponent<engine::Image>()->color;
    }
    void FinishMission() {
        ASSERT_TRUE(link->MissionLinkNext->gameObject().GetComponent<engine::Button>()->Press());
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
    }
};

TEST_F(MissionLinkTest, TheWordLiesOnAChainOfNeighboursAndLinkingItFinishesTheStage) {
    Open("leaf");
    // Neighbours by index and place: a tile at a row's end takes nothing of the next row.
    for (int k = 0; k < kColumns * kColumns; ++k) {
        std::set<int> around;
        for (auto* t : link->MyAlphas[static_cast<size_t>(k)]->MyArounds) around.insert(t->MyNum);
        std::set<int> wanted;
        for (int j = 0; j < kColumns * kColumns; ++j)
            if (Touching(k, j)) wanted.insert(j);
        EXPECT_EQ(around, wanted) << k;
    }
    mission->CloseUI(false);

    struct Case {
        std::string word;
        bool backwards;  // linked from its last letter: a palindrome still reads right
    };
    const Case cases[] = {
        {"leaf", false},
        {"book", false},   // a letter twice
        {"Apple", false},  // a capital: its small twin may fill
        {"咖啡樹", false},
        {"café", false},                       // letters of more than one byte
        {"level", true},                       // a palindrome linked backwards
        {"abcdefghijklmnopqrstuvwxy", false},  // the longest the grid holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Open(c.word);
        const auto letters = SplitLetters(c.word);
        ASSERT_TRUE(Shown(link->MissionLink));
        int set = 0;
        for (int k = 0; k < kColumns * kColumns; ++k) {
            if (IsSet(k)) {
                ++set;
                continue;
            }
            // Fillers: one small letter a to z, none of the word's (compared exactly).
            const std::string filler = Letter(k);
            ASSERT_EQ(filler.size(), 1u) << k;
            EXPECT_TRUE(filler[0] >= 'a' && filler[0] <= 'z') << filler;
            EXPECT_EQ(std::count(letters.begin(), letters.end(), filler), 0) << filler;
        }
        EXPECT_EQ(set, static_cast<int>(letters.size()));
        // The letters left for filling: a to z less exactly the word's ("A" keeps "a").
        std::vector<std::string> free;
        for (char l = 'a'; l <= 'z'; ++l)
            if (std::count(letters.begin(), letters.end(), std::string(1, l)) == 0)
                free.emplace_back(1, l);
        EXPECT_EQ(link->GameAlpha, free);
        std::vector<int> path = HiddenPath(letters);
        ASSERT_EQ(path.size(), letters.size());
        if (c.backwards) std::reverse(path.begin(), path.end());

        Slide(path);
        EXPECT_TRUE(link->isFin);
        EXPECT_EQ(link->NowAns, c.word);
        ASSERT_EQ(link->LineObjs.size(), letters.size() - 1);  // the finger's own line gone
        for (size_t i = 0; i < link->LineObjs.size(); ++i)
            EXPECT_EQ(LineTint(i), link->LineColor[1]);
        EXPECT_TRUE(Shown(link->MissionLinkIsRightMask));
        EXPECT_EQ(link->MissionLinkIsRight->text, link->IsRightIcon[1]);
        EXPECT_EQ(link->MissionLinkNext->color, link->LinkNextState[1]);
        FinishMission();
        EXPECT_FALSE(Shown(link->MissionLink));
        EXPECT_EQ(
            Requests("send_course_test_result").back().fieldValue("count_wrong_discover_text"),
            "0");
        mission->CloseUI(true);
    }
}

TEST_F(MissionLinkTest, AWrongWordCountsOnceAndANewGridComesTwoSecondsLater) {
    Open("leaf");
    std::vector<int> path = HiddenPath(SplitLetters("leaf"));
    ASSERT_EQ(path.size(), 4u);
    const auto before = Grid();
    std::reverse(path.begin(), path.end());
    Slide(path);
    EXPECT_FALSE(link->isFin);
    EXPECT_EQ(mission->TextWrongCount, 1);
    EXPECT_EQ(link->NowAns, "fael");
    EXPECT_EQ(link->MissionLinkIsRight->text, link->IsRightIcon[0]);
    ASSERT_EQ(link->LineObjs.size(), 3u);
    EXPECT_EQ(LineTint(0), link->LineColor[0]);
    // While the wrong word shows, the grid takes no finger.
    Slide({path[0], path[1]});
    RunFor(1.7f);
    EXPECT_EQ(Grid(), before);
    EXPECT_TRUE(Shown(link->MissionLinkIsRightMask));
    EXPECT_EQ(mission->TextWrongCount, 1);
    RunFor(0.4f);
    EXPECT_FALSE(Shown(link->MissionLinkIsRightMask));
    EXPECT_FALSE(link->isLock);
    EXPECT_NE(Grid(), before);
    EXPECT_TRUE(link->LineObjs.empty());
    EXPECT_EQ(link->NowAns, "");
    for (auto* tile : link->MyAlphas) EXPECT_EQ(tile->gameObject().tag, "Alphabet");

    Slide(HiddenPath(SplitLetters("leaf")));
    EXPECT_TRUE(link->isFin);
    EXPECT_EQ(mission->TextWrongCount, 1);
    FinishMission();
    EXPECT_EQ(Requests("send_course_test_result").back().fieldValue("count_wrong_discover_text"),
              "1");
}

TEST_F(MissionLinkTest, OnlyAFingerOnTheOpenGridLinksAndLiftingItJudgesWhatItLinked) {
    Course({Linking("leaf")});
    Start();
    ASSERT_TRUE(Shown(mission->MissionCharacterHint));
    const std::vector<int> path = HiddenPath(SplitLetters("leaf"));
    ASSERT_EQ(path.size(), 4u);
    // Under the character video the grid takes nothing, nor from a finger still down after it.
    Slide(path, false);
    mission->CloseCharacter();
    backend->TouchMove(0, At(path[0]));
    Frames(3);
    Lift(At(path[0]));
    EXPECT_EQ(link->NowAns, "");
    EXPECT_TRUE(link->LineObjs.empty());

    // A finger in the gaps between tiles draws and judges nothing.
    const Vec2 gap = (At(0) + At(6)) / 2;
    backend->TouchDown(0, gap);
    Frames(1);
    backend->TouchMove(0, (At(1) + At(7)) / 2);
    Frames(1);
    Lift((At(1) + At(7)) / 2);
    EXPECT_TRUE(link->LineObjs.empty());
    EXPECT_EQ(mission->TextWrongCount, 0);

    // The finger's own line runs from the last tile to it; sliding back over a linked tile
    // adds nothing.
    Slide({path[0], path[1]}, false);
    const Vec2 finger = (At(path[1]) + At(path[0])) / 2;
    backend->TouchMove(0, finger);
    Frames(1);
    ASSERT_EQ(link->LineObjs.size(), 2u);
    const float scale = link->MissionLinkLines->parent()->rect.localScale.x;
    EXPECT_NEAR(link->LineObjs[1]->rect.sizeDelta.x, (finger - At(path[1])).Magnitude() / scale, 1);
    backend->TouchMove(0, At(path[0]));
    Frames(1);
    EXPECT_EQ(link->HitObjs.size(), 2u);
    EXPECT_EQ(link->NowAns, Letter(path[0]) + Letter(path[1]));
    Lift(At(path[0]));
    EXPECT_EQ(mission->TextWrongCount, 1);
    RunFor(2.1f);

    // One tile lifted judges a word of one letter.
    const std::vector<int> again = HiddenPath(SplitLetters("leaf"));
    Slide({again[0]});
    EXPECT_EQ(link->NowAns, "l");
    EXPECT_EQ(mission->TextWrongCount, 2);

    // Leaving while the wrong word shows: no new grid is laid out behind the pupil's back.
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    RunFor(3);
    EXPECT_FALSE(Shown(link->MissionLink));
    EXPECT_TRUE(link->isLock);
    EXPECT_EQ(mission->nowQues, 0);
    for (int k = 0; k < kColumns * kColumns; ++k) EXPECT_EQ(Letter(k), "");
}

TEST_F(MissionLinkTest, APathRunIntoACornerIsGivenUpAfterItsPicks) {
    Open("leaf");
    MissionLinkAlpha& corner = *link->MyAlphas[0];
    for (auto* t : corner.MyArounds) t->isSet = true;
    EXPECT_EQ(corner.SetNext(), nullptr);
    corner.MyArounds[1]->isSet = false;
    EXPECT_EQ(corner.SetNext(), corner.MyArounds[1]);
}

TEST_F(MissionLinkTest, AWordTheGridCannotHoldIsPassedOverWithNothingCounted) {
    struct Case {
        std::string word;
        int layouts;
    };
    const Case cases[] = {
        {"", MissionLinkCtrl::kMaxLayouts},
        {"a", MissionLinkCtrl::kMaxLayouts},                           // one letter
        {"樹", MissionLinkCtrl::kMaxLayouts},                          // one letter of 3 bytes
        {"abcdefghijklmnopqrstuvwxyz", MissionLinkCtrl::kMaxLayouts},  // more than 25 tiles
        {"abcdefghijklmnopqrstuvwxy", 1},  // no path found in the layouts allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        engine::Debug::Clear();
        link->MaxLayouts = c.layouts;
        Course({Linking(c.word), Question(1)});
        Start();
        EXPECT_TRUE(engine::Debug::Contains("letter-link question 0"));
        if (c.layouts == 1) {
            EXPECT_TRUE(engine::Debug::Contains("Failed Find"));
        }
        for (int k = 0; k < kColumns * kColumns; ++k) EXPECT_EQ(Letter(k), "");
        ExpectPassedOver({link->MissionLink}, {"count_wrong_discover_text"});
    }
}

TEST_F(MissionLinkTest, NoNewGridForAWrongWordMovesTheMissionOnWithTheWrongWordCounted) {
    Course({Linking("leaf"), Question(1)});
    Start();
    mission->CloseCharacter();
    link->MaxLayouts = 0;  // every later layout fails
    std::vector<int> path = HiddenPath(SplitLetters("leaf"));
    ASSERT_EQ(path.size(), 4u);
    std::reverse(path.begin(), path.end());
    Slide(path);
    RunFor(2.1f);
    EXPECT_EQ(mission->nowQues, 1);
    EXPECT_TRUE(mission->MyHelpCtrl->PanelShown());
    EXPECT_FALSE(Shown(link->MissionLink));
    EXPECT_EQ(mission->TextWrongCount, 1);
    link->MaxLayouts = MissionLinkCtrl::kMaxLayouts;
}

}  // namespace
