// Single sign-on from a running app, as the desktop does it: the pupil signs in on the school's
// portal, the browser's scheme handler starts a second `sorvanta --deeplink` with the link the
// portal sends it to, and that process hands the link to the app already running on the same
// data folder over its local socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/support/demo_school.h"
#include "tests/support/conversing_app.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct SsoHandoffProcessTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sorvanta-sso-handoff-" + std::to_string(getpid()));
    std::unique_ptr<apptest::DemoSchool> school;

    void SetUp() override {
        fs::remove_all(dir);
        school = std::make_unique<apptest::DemoSchool>(dir / "school");
    }
    void TearDown() override {
        school.reset();
        fs::remove_all(dir);
    }
    std::string AppData() const { return (dir / "app-data").string(); }

    // The portal's answer to the pupil's password: where it sends the browser.
    std::string SignOnAtThePortal() {
        httplib::Client browser("127.0.0.1", school->port());
        const auto& pupil = school->pupils().at(0);
        auto reply = browser.Post(
            "/sso", httplib::Params{{"account", pupil.account}, {"password", pupil.password}});
        EXPECT_TRUE(reply && reply->status == 302);
        return reply ? reply->get_header_value("Location") : std::string();
    }

    struct Ended {
        int status = -1;
        std::string errors;
    };
    // Runs `sorvanta --data DIR --deeplink LINK` (no display: it cannot open a window of its
    // own) while the running app goes on with its frames.
    Ended HandOver(testsupport::ConversingApp& app, const std::string& link) {
        const std::string errors = (dir / "handoff-errors.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> words{SORVANTA_APP_EXE, "--data", AppData(), "--deeplink", link};
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=", "HOME=" + dir.string()};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        Ended ended;
        if (posix_spawn(&pid, SORVANTA_APP_EXE, &actions, nullptr, argv.data(), envp.data()) != 0)
            return ended;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline || app.Say("frames 2") != "ok") {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
        }
        ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        ended.errors = text.str();
        return ended;
    }
};

}  // namespace

TEST_F(SsoHandoffProcessTest, ThePortalsLinkReachesTheRunningAppAndSignsThePupilIn) {
    testsupport::ConversingApp app(
        SORVANTA_APP_EXE, {"--headless", "--script", "-", "--server", school->url(), "--data",
                           AppData(), "--cache", (dir / "app-cache").string()});
    ASSERT_EQ(app.Say("until scene Login 10"), "ok");

    const std::string link = SignOnAtThePortal();
    ASSERT_EQ(link.rfind("sorvanta://login?code=", 0), 0u) << link;
    const std::string code = link.substr(link.find('=') + 1);

    // Links the running app must not take: the second process says why and fails; the app
    // stays where it was and the portal's code is still unused.
    const struct {
        std::string link;
        const char* reason;
    } refused[] = {
        {"https://school.test/sso?code=" + code, "only sorvanta:// links are taken"},
        {link + std::string(2100, 'x'), "at most 2048 bytes"},
    };
    for (const auto& r : refused) {
        const Ended ended = HandOver(app, r.link);
        EXPECT_EQ(ended.status, 1) << ended.errors;
        EXPECT_NE(ended.errors.find(r.reason), std::string::npos) << ended.errors;
    }
    EXPECT_EQ(app.Say("until scene Login 1"), "ok");

    const Ended ended = HandOver(app, link);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_NE(ended.errors.find("went to the app already running"), std::string::npos)
        << ended.errors;
    EXPECT_EQ(app.Say("until scene Main 60"), "ok");
    EXPECT_TRUE(fs::exists(fs::path(AppData()) / "links" / "inbox.sock"));
}
