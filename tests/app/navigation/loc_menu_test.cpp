// The course menu of a point: its two requests, stepping through the courses, the info and
// start panels, and starting an activity.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "app/arlearn/ar_game_ctrl.h"
#include "app/core/widgets.h"
#include "app/navigation/loc_menu_pro_block.h"
#include "engine/ui/event_system.h"
#include "tests/app/navigation/main_fixture.h"
#include "tests/support/ar_test_data.h"

using namespace app;
using namespace maintest;

namespace {

// Courses of the given types, as the point list sends them; a matching game (3) comes with its
// package (by default "game.zip", see WriteGamePackage), and so does AR multimedia (2).
std::string Courses(const std::vector<int>& types, const std::string& package = "game.zip") {
    std::string json = R"({"result":"success","data":[)";
    for (size_t i = 0; i < types.size(); ++i) {
        if (i) json += ",";
        json += R"({"course_id":)" + std::to_string(100 + i) + R"(,"type":)" +
                std::to_string(types[i]) + R"(,"title":"course )" + std::to_string(i) + R"(")";
        if (types[i] == 2 || types[i] == 3) json += R"(,"database_file":")" + package + "\"";
        if (types[i] == 3) json += R"(,"time_limitation":60)";
        json += "}";
    }
    return json + "]}";
}

// The matching game's package in the content folder: the game opens once it has loaded it.
void WriteGamePackage() {
    // The file name has to match the database_file that Courses writes, or the game would look for
    // a package that is not there.
    testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "game.zip",
                           testsupport::PackageOf("game", {{"leaf"}}));
}

struct LocMenuTest : MainFixture {
    // Guards both maps: the handlers read them on the server's threads while a test fills them
    // through Serve.
    std::mutex mutex;
    std::map<std::string, std::string> courses, records;  // by point_id
    bool holdRecords = false;

    void SetUp() override {
        auto answer = [this](std::map<std::string, std::string>& replies) {
            return
                [this, &replies](const testsupport::ReceivedRequest& req, httplib::Response& res) {
                    std::lock_guard lock(mutex);
                    auto it = replies.find(req.fieldValue("point_id"));
                    res.set_content(
                        it == replies.end() ? R"({"result":"success","data":[]})" : it->second,
                        "application/json");
                };
        };
        server.Post("/api/orvela/exam/get_questions", answer(courses));
        server.Post("/api/orvela/record/single_point", answer(records));
        WritePicture("maps/m.png", 10, 10);
        EnterMain({Map("Campus", "maps/m.png", 0,
                       {Point(1, "Library", "0", "0"), Point(2, "Lab", "0.5", "0")})});
    }
    void Serve(int point, const std::vector<int>& types, const std::string& record = "",
               const std::string& package = "game.zip") {
        std::lock_guard lock(mutex);
        courses[std::to_string(point)] = Courses(types, package);
        if (!record.empty()) records[std::to_string(point)] = record;
    }
    // Taps the marker of the point and waits for the menu.
    void OpenPoint(size_t marker) {
        ASSERT_TRUE(MapShown());
        ASSERT_TRUE(map->AllMarks[marker]
                        ->FindChild("MapPointPin")
                        ->GetComponent<engine::Button>()
                        ->Press());
        ASSERT_TRUE(
            RunUntil([this] { return net->DefNum == 0 && menu->LocMenuRoot->activeSelf(); }));
    }
    std::vector<int> DotSizes() const {
        std::vector<int> out;
        for (auto* dot : menu->LocMenuDots)
            out.push_back(dot->gameObject().activeSelf()
                              ? static_cast<int>(dot->gameObject().rect.sizeDelta.x)
                              : 0);
        return out;
    }
    std::vector<std::string> ProgressLines() const {
        std::vector<std::string> out;
        for (auto* block : menu->ProgressBlock)
            if (block->gameObject().activeSelf())
                out.push_back(block->MyTxt->text + (block->MyImg->activeSelf() ? " done" : ""));
        return out;
    }
};

}  // namespace

TEST_F(LocMenuTest, TappingAPointAsksForItsCoursesAndRecordAndShowsTheFirstCourse) {
    Serve(2, {3, 1});
    OpenPoint(1);
    EXPECT_EQ(SysValue::nowPointTitle->point_id, 2);
    // Fatal on purpose: the next lines index the first request and would read past the end of an
    // empty list.
    ASSERT_EQ(RequestsTo("exam/get_questions").size(), 1u);
    EXPECT_EQ(RequestsTo("exam/get_questions")[0].fieldValue("point_id"), "2");
    EXPECT_EQ(RequestsTo("exam/get_questions")[0].fieldValue("token"), "main-token");
    EXPECT_EQ(RequestsTo("record/single_point")[0].fieldValue("point_id"), "2");
    EXPECT_EQ(menu->LocMenuMapTitle->text, "Campus");
    EXPECT_EQ(menu->LocMenuTitle->text, "Lab");
    EXPECT_EQ(menu->LocMenuBtnTxt->text, "配對遊戲");
    // The icon's index is the type less one, so type 3 takes entry 2. It does not follow the
    // course's position, which is 0 here.
    EXPECT_EQ(menu->LocMenuIcon->text, menu->IconSprites[2]);
    EXPECT_EQ(menu->LocMenuCourseTitle->text, "course 0");
}

TEST_F(LocMenuTest, ThreeCoursesWrapBothWaysWithThreeDotsTheCurrentOneLargerAndInTheSecondColour) {
    Serve(1, {1, 2, 4});
    OpenPoint(0);
    const struct {
        void (LocMenuCtrl::*step)();
        int num;
        const char* kind;
    } steps[] = {{&LocMenuCtrl::NextType, 1, "AR多媒體"},
                 {&LocMenuCtrl::NextType, 2, "探索任務"},
                 {&LocMenuCtrl::NextType, 0, "圖解字典"},
                 {&LocMenuCtrl::LastType, 2, "探索任務"},
                 {&LocMenuCtrl::LastType, 1, "AR多媒體"}};
    for (const auto& s : steps) {
        LocMenuCtrl* shown = menu;  // GCC's vptr check misreads ->* on a member pointer
        (shown->*s.step)();
        EXPECT_EQ(menu->MyDataNum, s.num);
        EXPECT_EQ(menu->LocMenuBtnTxt->text, s.kind);
        std::vector<int> sizes{20, 20, 20, 0, 0};
        sizes[s.num] = 25;
        EXPECT_EQ(DotSizes(), sizes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(menu->LocMenuDots[i]->color, menu->DotColors[i == s.num ? 1 : 0]);
    }
}

TEST_F(LocMenuTest, TheKeyboardConfirmsTheWarningPagesTheCoursesAndLeavesTheMenu) {
    backend->afterInput = [] { engine::EventSystem::Process(); };  // as the app's window does
    auto key = [this](const char* name) {
        backend->KeyDown(name);
        backend->KeyUp(name);
        Frames(1);
    };
    ASSERT_TRUE(Active("ARWarning"));
    key("Escape");  // the warning's only way on is its button
    EXPECT_TRUE(Active("ARWarning"));
    key("Return");
    EXPECT_FALSE(Active("ARWarning"));

    Serve(1, {1, 2, 4});
    OpenPoint(0);
    Frames(1);  // the loading cover goes
    key("Right");
    EXPECT_EQ(menu->MyDataNum, 1);
    key("Left");
    key("Left");
    EXPECT_EQ(menu->MyDataNum, 2);
    ASSERT_TRUE(Press("LocMenuInfoBtn"));
    key("Right");  // the information panel covers the paging arrows
    EXPECT_EQ(menu->MyDataNum, 2);
    key("Escape");  // closes the information panel only
    EXPECT_TRUE(menu->LocMenuRoot->activeSelf());
    key("Escape");
    EXPECT_FALSE(menu->LocMenuRoot->activeSelf());
}

TEST_F(LocMenuTest, APointAfterOneWithFiveCoursesHidesTheDotsItLacks) {
    Serve(1, {1, 2, 3, 4, 5});
    Serve(2, {5, 5, 5});
    OpenPoint(0);
    // Moves off the first course, so that the second point also proves the position is reset to 0
    // and not carried over.
    menu->NextType();
    EXPECT_EQ(DotSizes(), (std::vector<int>{20, 25, 20, 20, 20}));
    menu->CloseUI();
    OpenPoint(1);
    EXPECT_EQ(menu->MyDataNum, 0);
    EXPECT_EQ(DotSizes(), (std::vector<int>{25, 20, 20, 0, 0}));
}

TEST_F(LocMenuTest, PointsWithNoCourseMoreThanFiveOrAnUnknownTypeStillShowSomethingSensible) {
    // No course: the menu opens and says so; nothing to step, inform about or start.
    OpenPoint(0);
    EXPECT_TRUE(menu->LocMenuNoCourse->activeInHierarchy());
    EXPECT_FALSE(menu->LocMenuCourse->activeInHierarchy());
    // With no course there is nothing to wrap round, so stepping has to cope with a count of zero.
    menu->NextType();
    menu->SetStartUI();
    EXPECT_FALSE(menu->LocMenuStartRoot->activeSelf());
    menu->CloseUI();

    // Seven courses: every one is reached; the dots show the row of five the course is in.
    Serve(2, {1, 2, 3, 4, 5, 9, 1});
    OpenPoint(1);
    EXPECT_FALSE(menu->LocMenuNoCourse->activeInHierarchy());
    for (int i = 0; i < 5; ++i) menu->NextType();
    EXPECT_EQ(menu->MyDataNum, 5);
    // Index 5 lies in the second row of five, at place 5 % 5 = 0. That row holds just courses 5
    // and 6, hence two dots with the first one larger.
    EXPECT_EQ(DotSizes(), (std::vector<int>{25, 20, 0, 0, 0}));
    // Type 9: named as a course this app cannot open yet; no info, no start.
    EXPECT_EQ(menu->LocMenuBtnTxt->text, menu->UnknownKindTxt);
    EXPECT_EQ(menu->LocMenuIcon->text, menu->UnknownKindIcon);
    EXPECT_FALSE(menu->LocMenuActions->activeInHierarchy());
    // Both are called directly although their buttons are hidden, so the methods themselves have
    // to refuse an unknown type.
    menu->SetInfoUI();
    menu->GoStart();
    // A start that was not refused might show its root a little later, so two frames pass before
    // the roots are checked.
    Frames(2);
    EXPECT_FALSE(menu->LocMenuInfoBG->activeSelf());
    for (auto* root : menu->ActivityRoots()) EXPECT_FALSE(root->activeSelf());
    menu->NextType();
    EXPECT_EQ(DotSizes(), (std::vector<int>{20, 25, 0, 0, 0}));
    EXPECT_TRUE(menu->LocMenuActions->activeInHierarchy());
    // The seventh step goes from index 6, the last course, back to 0.
    menu->NextType();
    EXPECT_EQ(menu->MyDataNum, 0);
}

TEST_F(LocMenuTest, TheInfoPanelShowsOnlyTheExplanationOfTheKindInView) {
    Serve(1, {4, 2});
    OpenPoint(0);
    for (int n = 0; n < 2; ++n) {
        menu->SetInfoUI();
        EXPECT_TRUE(menu->LocMenuInfoBG->activeSelf());
        // The explanations are ordered by type, starting at 0: type 4 shows entry 3 and type 2
        // shows entry 1.
        const int kind = n == 0 ? 3 : 1;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->LocMenuInfoTxtList[i]->activeSelf(), i == kind);
        menu->CloseInfoUI();
        EXPECT_FALSE(menu->LocMenuInfoBG->activeSelf());
        menu->NextType();
    }
}

TEST_F(LocMenuTest, TheStartPanelShowsTheFirstRecordEntryOfTheCoursesTypeUpToFourLines) {
    Serve(1, {3, 1, 3, 2},
          R"({"result":"success","data":[
               {"course_id":7,"type":1,"records":[{"title":"one star","is_finished":true},
                 {"title":"three stars","is_finished":false}]},
               {"course_id":8,"type":3,"records":[{"title":"a","is_finished":true},
                 {"title":"b"},{"title":"c"},{"title":"d","is_finished":true},{"title":"e"}]},
               {"course_id":9,"type":3,"records":[{"title":"other game"}]}]})");
    OpenPoint(0);
    const struct {
        int num;
        std::vector<std::string> lines;
        bool hint;
    } cases[] = {{0, {"a done", "b", "c", "d done"}, false},  // the fifth line is left out
                 {1, {"one star done", "three stars"}, false},
                 {2, {"a done", "b", "c", "d done"}, false},  // same type, same lines
                 {3, {}, true}};                              // no entry of type 2
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num);
        menu->MyDataNum = c.num;
        menu->GenUI();
        menu->SetStartUI();
        EXPECT_TRUE(menu->LocMenuStartRoot->activeSelf());
        EXPECT_EQ(menu->LocMenuStartMode->text, menu->LocMenuBtnTxt->text);
        EXPECT_EQ(menu->LocMenuStartTitle->text, "Library");
        EXPECT_EQ(ProgressLines(), c.lines);
        EXPECT_EQ(menu->LocMenuStartHint->gameObject().activeSelf(), c.hint);
        if (c.hint) {
            EXPECT_EQ(menu->LocMenuStartHint->text, menu->NoRecordTxt);
        }
        menu->CloseStartUI();
    }
}

TEST_F(LocMenuTest, AStartPanelOpenedBeforeTheRecordArrivesFillsInWhenItDoes) {
    Serve(1, {1}, R"({"result":"success","data":[{"type":1,"records":[{"title":"x"}]}]})");
    OpenPoint(0);
    menu->ReNewRec();  // as a finished activity does: the record is none until the reply
    menu->SetStartUI();
    // No value means the reply is still due, and the hint says so. A reply that has arrived
    // without a matching entry gives the other hint, NoRecordTxt.
    EXPECT_FALSE(SysValue::Myonerec.has_value());
    EXPECT_EQ(ProgressLines(), std::vector<std::string>{});
    EXPECT_TRUE(menu->LocMenuStartHint->gameObject().activeSelf());
    EXPECT_EQ(menu->LocMenuStartHint->text, menu->RecordLoadingTxt);
    ASSERT_TRUE(RunUntil([] { return SysValue::Myonerec.has_value(); }));
    // The reply is stored first and the open panel picks it up on a following frame, without being
    // opened again.
    Frames(1);
    EXPECT_EQ(ProgressLines(), std::vector<std::string>{"x"});
    EXPECT_FALSE(menu->LocMenuStartHint->gameObject().activeSelf());
}

TEST_F(LocMenuTest, StartingDispatchesOnTheTypeCodeAndLocksTheStartButtonUntilTheRootShows) {
    WriteGamePackage();
    Serve(1, {1, 2, 3, 4, 5});
    OpenPoint(0);
    const auto roots = menu->ActivityRoots();
    for (int num = 0; num < 5; ++num) {
        SCOPED_TRACE(num);
        menu->MyDataNum = num;
        menu->GenUI();
        menu->SetStartUI();
        menu->GoStart();
        EXPECT_EQ(SysValue::menuNum, num);
        EXPECT_FALSE(menu->LocMenuStartBtn->interactable);
        EXPECT_FALSE(menu->LocMenuStartClose->activeSelf());
        EXPECT_FALSE(menu->LocMenuStartBtn->Press());  // a second tap does nothing
        for (int r = 0; r < 5; ++r)
            if (r != num) {
                EXPECT_FALSE(roots[r]->activeSelf()) << r;
            }
        // At once, or once the activity has loaded what it needs (the dictionary its words, the
        // game its package and data set).
        ASSERT_TRUE(RunUntil([&] { return roots[num]->activeSelf(); }, 10));
        Frames(2);
        EXPECT_TRUE(roots[num]->activeSelf());
        EXPECT_FALSE(menu->LocMenuStartRoot->activeSelf());
        EXPECT_TRUE(menu->LocMenuStartBtn->interactable);
        EXPECT_TRUE(menu->LocMenuStartClose->activeSelf());
        EXPECT_TRUE(menu->LocMenuRoot->activeSelf());  // the menu stays behind the activity
        roots[num]->SetActive(false);
    }
}

TEST_F(LocMenuTest, TheStartPanelWaitsForAnActivityWhoseRootIsSlowToShow) {
    WriteGamePackage();
    Serve(1, {3});
    OpenPoint(0);
    // The matching game shows its root once it has unpacked its package and loaded its set.
    menu->SetStartUI();
    menu->GoStart();
    // Five frames are too few for the game to be ready. The panel has to stay open and locked for
    // that time instead of closing on an empty screen.
    Frames(5);
    EXPECT_FALSE(menu->MyGameCtrl->ARGameRoot->activeSelf());
    EXPECT_TRUE(menu->LocMenuStartRoot->activeSelf());
    EXPECT_FALSE(menu->LocMenuStartBtn->interactable);
    ASSERT_TRUE(RunUntil([&] { return menu->MyGameCtrl->ARGameRoot->activeSelf(); }, 10));
    Frames(2);
    EXPECT_FALSE(menu->LocMenuStartRoot->activeSelf());
    EXPECT_TRUE(menu->LocMenuStartBtn->interactable);
}

// An AR course that cannot get its package never shows its root: the start panel comes back
// usable, under the failure message, instead of waiting for good.
TEST_F(LocMenuTest, AnARCourseWithoutItsPackageGivesTheStartPanelBack) {
    struct Case {
        int type;
        std::string package;  // "gone.zip" is on no server: the fetch is given up
    } cases[] = {{3, ""}, {3, "game.dat"}, {3, "gone.zip"}, {2, ""}, {2, "gone.zip"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.package);
        Serve(1, {c.type}, "", c.package);
        OpenPoint(0);
        menu->SetStartUI();
        menu->GoStart();
        ASSERT_TRUE(RunUntil([&] { return menu->LocMenuStartBtn->interactable; }, 30));
        EXPECT_TRUE(menu->LocMenuStartClose->activeSelf());
        EXPECT_TRUE(menu->LocMenuStartRoot->activeSelf());
        for (auto* root : menu->ActivityRoots()) EXPECT_FALSE(root->activeSelf());
        Frames(1);
        EXPECT_TRUE(Active("DownLoadHintRoot"));
        EXPECT_EQ(engine->Find("DownLoadHintText")->GetComponent<engine::Text>()->text,
                  DownLoadHint::FailureText());
        menu->CloseStartUI();
        menu->CloseUI();
        RunFor(DownLoadHint::kFailureSeconds);
    }
}
