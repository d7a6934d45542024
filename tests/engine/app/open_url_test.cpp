// Addresses the app opens: recorded always, and on the desktop handed to the user's browser
// through xdg-open, here a stand-in on PATH that writes down the arguments it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/application.h"
#include "engine/backends/system_browser.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

// Checks which addresses are handed to the desktop's browser command and what Application records
// of them. SetUp writes a small script named xdg-open and puts its folder first on PATH, so an
// opened address ends up as text in the written file. Arguments waits for that file and returns
// it, while a refused address is recognised by the file staying absent.
struct OpenUrlTest : ::testing::Test {
    fs::path folder =
        fs::temp_directory_path() / ("sorvanta-open-url-" + std::to_string(::getpid()));
    fs::path written = folder / "arguments.txt";
    std::optional<testsupport::ScopedEnv> path;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder / "bin");
        // The script writes to a .part file and renames it, so a reader never sees half the
        // arguments. The temporary stream closes at the end of the statement, before anything runs
        // the script.
        std::ofstream(folder / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << written.string() << ".part\"\n"
            << "mv \"" << written.string() << ".part\" \"" << written.string() << "\"\n";
        fs::permissions(folder / "bin" / "xdg-open", fs::perms::owner_all);
        path.emplace("PATH", (folder / "bin").string() + ":/usr/bin:/bin");
        Application::Reset();
    }
    void TearDown() override {
        Application::Reset();
        fs::remove_all(folder);
    }
    // What the stand-in was given: the argument count, then each argument on its line.
    std::string Arguments() {
        // The script may still be running when the opener returns, so this waits up to 500 times
        // 10 ms, five seconds. If no file comes, the result is an empty string.
        for (int i = 0; i < 500 && !fs::exists(written); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(written);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(OpenUrlTest, OnlyWebAddressesReachTheBrowserAndEachAsOneArgumentWithoutAShell) {
    // A shell would expand the substitution and create the file pwned. ${IFS} stands in for a
    // space, because an address with a real space is refused, as the list below shows.
    const std::string address =
        "https://school.test/sso?a=1&b=$(touch${IFS}" + (folder / "pwned").string() + ");`id`|x";
    std::string why;
    ASSERT_TRUE(engine::OpenInSystemBrowser(address, why)) << why;
    EXPECT_EQ(Arguments(), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(folder / "pwned"));

    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "--help", "ftp://school.test/",
          "http://school.test/a b", "http://school.test/\n--x", "sorvanta://login?code=1", ""}) {
        SCOPED_TRACE(refused);
        // Clears the accepted address's output, so a file seen later can only come from a refused
        // one.
        fs::remove(written);
        EXPECT_FALSE(engine::OpenInSystemBrowser(refused, why));
        EXPECT_NE(why.find("only http and https"), std::string::npos) << why;
    }
    // A script started by mistake would write its file a little later, so it gets time to show
    // itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(written));
}

TEST_F(OpenUrlTest, WithoutXdgOpenTheReasonIsGivenAndTheAddressStillRecorded) {
    // emplace destroys the earlier override before it makes the new one, so the two never overlap.
    path.emplace("PATH", (folder / "nothing-here").string());
    std::string why;
    EXPECT_FALSE(engine::OpenInSystemBrowser("http://127.0.0.1:8080/sso", why));
    EXPECT_NE(why.find("cannot start xdg-open"), std::string::npos) << why;

    // The backend's opener hears every opened address; the record keeps them for tests.
    std::vector<std::string> heard;
    Application::SetUrlOpener([&](const std::string& url) { heard.push_back(url); });
    Application::OpenURL("http://127.0.0.1:8080/sso");
    EXPECT_EQ(heard, std::vector<std::string>{"http://127.0.0.1:8080/sso"});
    EXPECT_EQ(Application::State().openedUrls, heard);
    // Reset drops the opener, which holds heard by reference. The count staying at 1 after the
    // next address proves it.
    Application::Reset();
    Application::OpenURL("http://127.0.0.1:8080/store");
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
