// The stage menu on the panorama view: rows from the stage records asked for at each opening,
// jumping to a stage facing its default direction, and the replies that must not double rows.
#include <gtest/gtest.h>

#include "app/panorama/sur_loc_menu_btn.h"
#include "app/panorama/sur_loc_menu_ctrl.h"
#include "tests/app/panorama/pano_fixture.h"

using namespace app;
using engine::Quaternion;
using engine::Vec3;

namespace {

constexpr const char* kStages = "record/stages";

// Each test starts on stage 0 with the view open, the help closed and the stage menu not yet
// opened. A test must register its reply for kStages before it opens the menu, since opening sends
// the request.
struct StageMenuTest : apptest::PanoFixture {
    SurLocMenuCtrl* stages = nullptr;

    void SetUp() override {
        PanoFixture::SetUp();
        Open();
        pano.menu->CloseHelpUI();
        // The opening cover has to be gone before a test taps, or it would lie over the controls.
        RunFor(SurMainCtrl::kMaskSeconds);
        stages = engine->Find("SurMainCtrl")->GetComponent<SurLocMenuCtrl>();
    }
    // Stage records of the gate (11), the hall (12) and, when asked, a stage the course lacks.
    static std::string Records(bool withUnknown) {
        // The gate's three counts all differ (1/1, 0/1, 0/0), so a row that puts one in the wrong
        // label fails the test.
        std::string rows = R"({"stage_id":11,"stage_title":"Gate","pin_info_record":"1/1",)"
                           R"("pin_conversation_record":"0/1","pin_game_record":"0/0"},)"
                           R"({"stage_id":12,"stage_title":"Hall","pin_info_record":"0/0",)"
                           R"("pin_conversation_record":"0/0","pin_game_record":"0/0"})";
        if (withUnknown)
            rows += R"(,{"stage_id":999,"stage_title":"Gone","pin_info_record":"0/0",)"
                    R"("pin_conversation_record":"0/0","pin_game_record":"0/0"})";
        return R"({"result":"success","data":[)" + rows + "]}";
    }
    // Titles come in BlockList order, so comparing the whole vector checks the order and the
    // number of rows as well as their text.
    std::vector<std::string> RowTitles() const {
        std::vector<std::string> titles;
        for (engine::GameObject* row : stages->BlockList)
            titles.push_back(row->GetComponent<SurLocMenuBtn>()->ListPlaceText->text);
        return titles;
    }
    // Waits until no request is in flight, then runs two frames, so callers can look at the rows
    // straight away.
    void OpenWithTheButton() {
        Tap(engine::ScreenCenter(*engine->Find("SurLocMenuOpenBtn")));
        ASSERT_TRUE(RunUntil([this] { return net->DefNum == 0; }));
        Frames(2);
    }
};

}  // namespace

TEST_F(StageMenuTest, RowsShowTheRecordsAsSentAndARowJumpsToItsStageFacingItsDefault) {
    Reply(kStages, 200, Records(false));
    OpenWithTheButton();
    ASSERT_TRUE(stages->SurLocMenuRoot->activeInHierarchy());
    EXPECT_TRUE(SysValue::TouchLock);  // a drag on the list does not turn the view
    EXPECT_EQ(stages->SurLocMenuTitle->text, "Gym");
    EXPECT_FALSE(stages->SurLocMenuLoading->activeSelf());
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Gate", "Hall"}));
    auto* gate = stages->BlockList[0]->GetComponent<SurLocMenuBtn>();
    EXPECT_EQ(gate->ListInfoText->text, "1/1");
    EXPECT_EQ(gate->ListDiagText->text, "0/1");
    EXPECT_EQ(gate->ListEventText->text, "0/0");
    const auto stageRequests = Posts(kStages);
    // The count must hold before the next line indexes the first request.
    ASSERT_EQ(stageRequests.size(), 1u);
    EXPECT_EQ(stageRequests[0].fieldValue("course_id"), "77");

    // Whatever way the camera looked, the hall shows facing its default (0, 0, -1).
    pano.camera->SetRotation(Quaternion::Euler(20, 75, 0));
    Tap(engine::ScreenCenter(*stages->BlockList[1]));
    EXPECT_EQ(pano.menu->nowStage, 1);
    EXPECT_EQ(pano.menu->SurMenuLocText->text, "Hall");
    // Rotating (0, 0, 1) gives the direction the camera looks in, here straight back.
    EXPECT_TRUE(Vec3::ApproxEqual(pano.camera->rotation() * Vec3{0, 0, 1}, {0, 0, -1}));
    EXPECT_FALSE(stages->SurLocMenuRoot->activeInHierarchy());
    EXPECT_TRUE(stages->BlockList.empty());
    EXPECT_FALSE(SysValue::TouchLock);
}

TEST_F(StageMenuTest, OpeningClosingAndReopeningBeforeTheReplyShowsEachStageOnce) {
    Reply(kStages, 200, Records(false));
    // SetUI is called directly because OpenWithTheButton would wait for the reply, and the menu
    // has to close and reopen before it comes.
    stages->SetUI();
    stages->CloseUI();
    stages->SetUI();  // two requests in flight now
    ASSERT_TRUE(RunUntil([this] { return net->DefNum == 0; }));
    Frames(2);
    // Both requests were sent and answered with two records each, yet the list must hold two rows,
    // not four.
    EXPECT_EQ(Posts(kStages).size(), 2u);
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Gate", "Hall"}));
    // Every opening asks again and rebuilds.
    stages->CloseUI();
    OpenWithTheButton();
    EXPECT_EQ(Posts(kStages).size(), 3u);
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Gate", "Hall"}));
    // A reply that comes after the menu closed builds nothing.
    stages->CloseUI();
    // Stands in for the late reply: the rows are built by hand while the menu is closed.
    stages->GenUI();
    EXPECT_TRUE(stages->BlockList.empty());
}

TEST_F(StageMenuTest, AnEmptyListHidesTheLoadingAndARowOfAnUnknownStageDoesNothing) {
    Reply(kStages, 200, R"({"result":"success","data":[]})");
    OpenWithTheButton();
    EXPECT_TRUE(stages->SurLocMenuRoot->activeInHierarchy());
    // The loading sign must go even though no row takes its place.
    EXPECT_FALSE(stages->SurLocMenuLoading->activeSelf());
    EXPECT_TRUE(stages->BlockList.empty());
    Tap(engine::ScreenCenter(*engine->Find("SurLocMenuCloseBtn")));
    EXPECT_FALSE(stages->SurLocMenuRoot->activeInHierarchy());
    EXPECT_FALSE(SysValue::TouchLock);

    Reply(kStages, 200, Records(true));
    OpenWithTheButton();
    // The unknown stage still gets a row, and index 2 below relies on it.
    ASSERT_EQ(stages->BlockList.size(), 3u);
    const Quaternion facing = pano.camera->rotation();
    // The third row carries id 999, which matches neither stage of the course (11 and 12), so the
    // stage, the menu, its rows and the camera must all stay as they were.
    Tap(engine::ScreenCenter(*stages->BlockList[2]));
    EXPECT_EQ(pano.menu->nowStage, 0);
    EXPECT_TRUE(stages->SurLocMenuRoot->activeInHierarchy());
    EXPECT_EQ(stages->BlockList.size(), 3u);
    EXPECT_TRUE(Vec3::ApproxEqual(pano.camera->rotation() * Vec3{0, 0, 1}, facing * Vec3{0, 0, 1}));
}

// The network banner's way home and an expired token leave the scene with the menu still open.
TEST_F(StageMenuTest, LeavingTheSceneWithTheMenuOpenUnlocksTouchAndTurnsTheScreenUpright) {
    Reply(kStages, 200, Records(false));
    OpenWithTheButton();
    ASSERT_TRUE(SysValue::TouchLock);
    ASSERT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    engine->LoadScene(app::kLoginScene);
    Frames(2);
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_LT(engine::Screen::width(), engine::Screen::height());
}
