// The app's own executable, killed with SIGKILL while a result it made offline is still
// retrying, then started again online: the result is sent after the sign-in, stored once, and
// the outbox is empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/support/demo_school.h"
#include "tests/support/conversing_app.h"
#include "tests/support/cutting_proxy.h"

namespace {

namespace fs = std::filesystem;

// The app reaches the school only through the proxy, so taking the proxy down plays "offline"
// while the test can still read the school's database directly. The process id in the folder name
// keeps two runs at the same time apart.
struct OutboxProcessTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sorvanta-outbox-kill-" + std::to_string(getpid()));
    std::unique_ptr<apptest::DemoSchool> school;
    std::unique_ptr<testsupport::CuttingProxy> proxy;

    void SetUp() override {
        // Process ids are reused, so a run that died before its TearDown may have left this folder
        // behind.
        fs::remove_all(dir);
        school = std::make_unique<apptest::DemoSchool>(dir / "school");
        proxy = std::make_unique<testsupport::CuttingProxy>(school->port());
    }
    void TearDown() override {
        // The proxy relays to the school's port and the school keeps its data in the folder, so
        // they go in the reverse of the order they were made.
        proxy.reset();
        school.reset();
        fs::remove_all(dir);
    }

    // Every start gets the same data and cache folders, which is how the second process finds the
    // token and the outbox the killed one left.
    std::unique_ptr<testsupport::ConversingApp> StartApp() {
        const std::string server = "http://127.0.0.1:" + std::to_string(proxy->port()) + "/";
        return std::make_unique<testsupport::ConversingApp>(
            SORVANTA_APP_EXE,
            std::vector<std::string>{"--headless", "--script", "-", "--server", server, "--data",
                                     (dir / "app-data").string(), "--cache",
                                     (dir / "app-cache").string()});
    }

    // The result of Step is not looked at, so the query must be one that yields a row, as COUNT(*)
    // does even on an empty table.
    int64_t Rows(const std::string& sql) {
        auto db = school->server().store().Acquire();
        auto query = db->Prepare(sql);
        query.Step();
        return query.Int(0);
    }
    // The matching game of the demo school: "POINT COURSE".
    std::string Game() {
        auto db = school->server().store().Acquire();
        auto query = db->Prepare("SELECT point_id, id FROM courses WHERE type = 3 ORDER BY id");
        EXPECT_TRUE(query.Step());
        return std::to_string(query.Int(0)) + " " + std::to_string(query.Int(1));
    }
};

}  // namespace

TEST_F(OutboxProcessTest, AResultMadeOfflineSurvivesAKilledAppAndIsStoredOnce) {
    const auto& pupil = school->pupils().at(0);
    {
        auto app = StartApp();
        for (const std::string& step : std::vector<std::string>{
                 "until scene Login 10", "tap StartButton", "frames 2", "tap NormalLoginButton",
                 "type LoginIDInputField " + pupil.account,
                 "type LoginPWInputField " + pupil.password, "press UserLogin.DoLogin",
                 "until scene Main 60"})
            ASSERT_EQ(app->Say(step), "ok") << step;
        // The relay goes down only now because the sign-in above needs the server.
        proxy->SetDown(true);
        ASSERT_EQ(app->Say("send course " + Game() + " 3 3 1"), "ok");
        ASSERT_EQ(app->Say("wait 4"), "ok");  // the first attempt and a retry have failed
        EXPECT_EQ(app->Say("outbox"), "pending=1 set_aside=0\nok");
        app->Kill();
    }
    // Two refused connections show that the app did try, and the empty table shows that the result
    // exists nowhere but in the outbox.
    EXPECT_GE(proxy->refusedConnections(), 2);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), 0);
    proxy->SetDown(false);

    auto app = StartApp();
    // The saved token signs the same pupil in; the result goes out after it.
    for (const std::string& step :
         std::vector<std::string>{"until scene Login 10", "tap StartButton", "outbox until 0 30",
                                  "outbox", "until scene Main 60"}) {
        // The plain "outbox" step answers with its counts before the "ok", so it is compared with
        // its own text.
        const std::string answer = app->Say(step);
        EXPECT_EQ(answer, step == "outbox" ? "pending=0 set_aside=0\nok" : "ok") << step;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results WHERE count_correct_pair = 3 AND "
                   "count_wrong_pair = 1 AND score = '70'"),
              1);
    // A resend under a fresh key would leave a second row here.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM idempotency_keys"), 1);
    std::vector<std::string> left;
    for (const auto& file : fs::directory_iterator(dir / "app-data" / "outbox"))
        left.push_back(file.path().filename().string());
    // Neither the entry nor any part of it may stay once it is sent; "owner" is not an entry.
    EXPECT_EQ(left, std::vector<std::string>{"owner"});
}
