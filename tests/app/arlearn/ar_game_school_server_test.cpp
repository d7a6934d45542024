// The demo school's matching game played against the reference school server: the package is
// fetched from its media folder, the result scored by its rules, and the point's record follows.
#include <gtest/gtest.h>

#include <memory>

#include "app/arlearn/ar_game_ctrl.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "tests/app/support/demo_school.h"
#include "tests/app/tracking/ar_fixture.h"

using namespace app;

namespace {

struct ARGameOnSchoolServerTest : apptest::WithDemoSchool<trackingtest::ArFixture> {
    ARGameCtrl* game = nullptr;
    apptest::DemoCourse demo;

    void SetUp() override {
        StartSchool();
        OpenMain();
        // The main scene's game; its course menu refreshes the point's record.
        game = engine->Find("ARGameCtrl")->GetComponent<ARGameCtrl>();
        auto courses = apptest::SignInAndFindCourses(
            *net, school->pupils()[0], engine->CreateObject("Callers"), [&] { return Settle(); });
        ASSERT_TRUE(courses.count(3));
        demo = courses.at(3);
        // The course menu of the game's point, the game chosen; its package on the server.
        std::vector<testsupport::TestTarget> targets;
        for (const auto& q : demo.course.questions) targets.push_back({q.database_id});
        const std::string base =
            demo.course.database_file.substr(0, demo.course.database_file.size() - 4);
        testsupport::WriteFile(school->media() / demo.course.database_file,
                               testsupport::PackageOf(base, targets));
        SysValue::nowPointTitle = demo.point;
        net->GetPointList(demo.point.point_id, nullptr);
        ASSERT_TRUE(Settle());
        SysValue::menuNum = demo.menuNum;
    }
    std::string Answer() const {
        for (const auto& q : game->course().questions)
            if (q.question_title == game->ARGameHintText->text) return q.database_id;
        return "";
    }
    void Show(const std::string& target) {
        See(target, 3);
        Frames(4);
        See(target, 0);
        Frames(2);
    }
};

}  // namespace

TEST_F(ARGameOnSchoolServerTest, AGameWithOneWrongMatchGetsTheServersPointsAndThePointsRecord) {
    ASSERT_FALSE(SysValue::Myonerec);
    game->SetUI();
    ASSERT_TRUE(RunUntil([&] { return game->ARGameRoot->activeSelf(); }, 20));
    EXPECT_EQ(game->ARGameTitle->text, "配對遊戲/" + demo.point.title);
    const int n = static_cast<int>(demo.course.questions.size());
    ASSERT_GE(n, 2);
    Frames(1);
    for (const auto& q : demo.course.questions)
        if (q.database_id != Answer()) {
            Show(q.database_id);  // one wrong picture first
            break;
        }
    for (int i = 0; i < n; ++i) {
        Show(Answer());
        RunFor(2.1f);
    }
    ASSERT_TRUE(RunUntil([&] { return game->ARGameResultBG->activeSelf(); }, 10));
    EXPECT_EQ(game->RightCount, n);
    EXPECT_EQ(game->WrongCount, 1);
    // The reference server's rule: 100 x matched / questions, less 5 a wrong match.
    EXPECT_EQ(game->ARGameResultScore->text, "95 分");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(SysValue::Myonerec);  // fetched again by the course menu
    const api::OneRecordData* record = nullptr;
    for (const auto& entry : SysValue::Myonerec->data)
        if (entry.type == 3) record = &entry;
    ASSERT_NE(record, nullptr);
    ASSERT_GE(record->records.size(), 3u);
    EXPECT_TRUE(record->records[0].is_finished);   // a game played
    EXPECT_TRUE(record->records[1].is_finished);   // every pair matched
    EXPECT_FALSE(record->records[2].is_finished);  // not the full 100 points
}
