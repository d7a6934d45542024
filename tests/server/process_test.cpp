// The sorvanta-server program itself, run as a child process: its command line, the demo
// loading, the one "listening on" line, the subcommands and a clean stop on SIGTERM and SIGINT.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "server/demo.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// A running child with its standard output readable line by line.
class Child {
  public:
    // Connects the child's standard input and output to two pipes, writes the input and closes it,
    // and keeps the reading end of the output. Standard error is left as it is, so messages there
    // do not show up in ReadLine.
    explicit Child(std::vector<std::string> args, const std::string& input = "") {
        int out[2], in[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(in), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(in[0], STDIN_FILENO);
            close(out[0]);
            // If the child kept its copy of the writing end, its own standard input would never
            // reach the end.
            close(in[1]);
            std::vector<char*> argv;
            // execv wants writable char pointers, which data() of a non-const string gives; the
            // list must end with a null pointer.
            static std::string exe = SORVANTA_SERVER_EXE;
            argv.push_back(exe.data());
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached just when execv fails. _exit skips the exit handlers and buffered output
            // that fork copied from the test program, and 127 then shows up in Wait.
            _exit(127);
        }
        // While the parent held this end open, read could not report the end of output after the
        // child had gone.
        close(out[1]);
        close(in[0]);
        if (!input.empty()) {
            EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        }
        close(in[1]);
        out_ = out[0];
    }
    // Also cleans up when a failed ASSERT leaves a test early. A child already reaped is not
    // signalled, as its pid may belong to another process by then.
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // The next line of output, or nullopt at the end of output or after the timeout.
    std::optional<std::string> ReadLine(std::chrono::seconds timeout = std::chrono::seconds(20)) {
        // One deadline covers the whole call, so output arriving in small pieces does not restart
        // the timeout.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            // One read can bring several lines. From "a\nb\n" the first call returns "a" and
            // leaves "b\n", which the next call returns without polling.
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{out_, POLLIN, 0};
            // The time left is checked first, because poll takes a negative timeout as waiting
            // without limit.
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[256];
            ssize_t got = read(out_, chunk, sizeof chunk);
            // At the end of output, text without a closing newline is not returned.
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

    // Waits for the exit; the exit status, or -1 when it ended by a signal or did not end.
    int Wait(std::chrono::seconds timeout = std::chrono::seconds(20)) {
        // waitpid has no timeout of its own, so it is asked without blocking every 10 ms. After a
        // timeout exited_ stays false and the destructor kills the child.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            usleep(10000);
        }
        exited_ = true;
        // A child killed by SIGTERM itself gives -1, so a 0 after Signal means the program caught
        // the signal and ended normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // To be called before Wait has reaped the child; afterwards the pid is no longer ours.
    void Signal(int signal) { kill(pid_, signal); }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

// Reads all output before waiting, since a child that fills the pipe would block and not exit.
// Each line gets its newline back, so results can be compared as whole text.
std::string RunToEnd(std::vector<std::string> args, int expected_status = 0,
                     const std::string& input = "") {
    Child child(std::move(args), input);
    std::string output;
    while (auto line = child.ReadLine()) output += *line + "\n";
    EXPECT_EQ(child.Wait(), expected_status);
    return output;
}

// Returns 0 for any other line. A listening line ending in ":41234/" gives 41234, while a "demo
// pupil:" line gives 0 and fails the caller's check.
int PortOf(const std::string& line) {
    std::smatch match;
    static const std::regex kListening(R"(^listening on http://127\.0\.0\.1:(\d+)/$)");
    if (!std::regex_match(line, match, kListening)) return 0;
    return std::stoi(match[1]);
}

// Returns 0 when no HTTP reply came at all, which cannot be mistaken for a status. The token is
// written just on 200.
int LoginStatus(int port, const httplib::Params& form, std::string* token = nullptr) {
    httplib::Client client("127.0.0.1", port);
    auto result = client.Post("/api/orvela/user/login", form);
    if (!result) return 0;
    if (token && result->status == 200)
        *token = nlohmann::json::parse(result->body)["data"]["token"];
    return result->status;
}

TEST(ServerProcessTest, DemoPrintsItsPupilsOnceThenListensAndStopsOnSigterm) {
    TempDir dir;
    std::string data = (dir.path() / "data").string();
    std::vector<std::pair<std::string, std::string>> pupils;
    {
        // Port 0 lets the system choose a free port, so the real one has to be read from the
        // listening line.
        Child server({"--data", data, "--demo", "--port", "0", "--hash-iterations", "2000"});
        std::optional<std::string> line;
        static const std::regex kPupil(R"(^demo pupil: (\S+) / (\S+)$)");
        std::smatch match;
        // Ends on the first line that is not a pupil and leaves it in line for PortOf. The match
        // points into that string, so both parts are copied before the next line replaces it.
        while ((line = server.ReadLine()) && std::regex_match(*line, match, kPupil))
            pupils.emplace_back(match[1], match[2]);
        ASSERT_TRUE(line);
        ASSERT_EQ(pupils.size(), 2u);
        int port = PortOf(*line);
        ASSERT_GT(port, 0) << *line;
        EXPECT_EQ(LoginStatus(port, {{"account", pupils[0].first}, {"password", pupils[0].second}}),
                  200);
        EXPECT_EQ(LoginStatus(port, {{"account", pupils[1].first}, {"password", "wrong"}}), 401);
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0);
        EXPECT_FALSE(server.ReadLine(std::chrono::seconds(1))) << "one listening line only";
    }
    {
        // Loading again keeps the school and shows no passwords; SIGINT stops it as well.
        Child server({"--data", data, "--demo", "--port", "0"});
        // The very first line must be the listening line here; a pupil line would make PortOf
        // return 0.
        auto line = server.ReadLine();
        ASSERT_TRUE(line);
        int port = PortOf(*line);
        ASSERT_GT(port, 0) << *line;
        // The password from the first run still works although this run names no iteration count,
        // so the count kept with the hash is used.
        EXPECT_EQ(LoginStatus(port, {{"account", pupils[1].first}, {"password", pupils[1].second}}),
                  200);
        server.Signal(SIGINT);
        EXPECT_EQ(server.Wait(), 0);
    }
}

TEST(ServerProcessTest, SubcommandsAddPupilsAndHandOutSignOnCodes) {
    TempDir dir;
    std::string data = (dir.path() / "data").string();
    EXPECT_EQ(RunToEnd({"add-pupil", "--data", data, "--account", "amy", "--password", "pw-amy",
                        "--hash-iterations", "2000"}),
              "added pupil amy\n");
    // A password of "-" is read from standard input, which keeps it off the command line.
    RunToEnd({"add-pupil", "--data", data, "--account", "ben", "--password", "-", "--suspended",
              "--hash-iterations", "2000"},
             0, "pw-ben\n");
    // Status 1 stands for an account that is already there; the next call, lacking a password,
    // ends with 2 as a usage error.
    RunToEnd({"add-pupil", "--data", data, "--account", "amy", "--password", "again"}, 1);
    RunToEnd({"add-pupil", "--data", data, "--account", "cy"}, 2);
    std::string code = RunToEnd({"sso-code", "--data", data, "--account", "amy"});
    // 32 characters of code and the newline, which must go before the code is posted.
    ASSERT_EQ(code.size(), 33u) << code;
    code.pop_back();
    RunToEnd({"sso-code", "--data", data, "--account", "nobody"}, 2);

    Child server({"--data", data, "--port", "0"});
    auto line = server.ReadLine();
    ASSERT_TRUE(line);
    int port = PortOf(*line);
    ASSERT_GT(port, 0) << *line;
    EXPECT_EQ(LoginStatus(port, {{"account", "amy"}, {"password", "pw-amy"}}), 200);
    EXPECT_EQ(LoginStatus(port, {{"account", "ben"}, {"password", "pw-ben"}}), 403);
    std::string token;
    EXPECT_EQ(LoginStatus(port, {{"sso_code", code}}, &token), 200);
    EXPECT_EQ(token.size(), 64u);
    // The code was made by another process, yet its single use is still kept to.
    EXPECT_EQ(LoginStatus(port, {{"sso_code", code}}), 401);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerProcessTest, ImportsPupilsFromAClassListAndShowsTheirNewPasswordsOnce) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::string list = (dir.path() / "3a.csv").string();
    // Covers a quoted name with a comma in it, a row without a password and a row with one.
    std::ofstream(list) << "account,name,class\namy,Amy Lin,3A\nben,\"Lee, Ben\",3A,pw-ben\n";
    std::string shown =
        RunToEnd({"import-pupils", "--data", data, "--csv", list, "--hash-iterations", "2000"});
    std::smatch match;
    // The whole output has to match, so ben, whose password was in the list, must not be shown;
    // amy gets a new one of 10 characters.
    ASSERT_TRUE(std::regex_match(
        shown, match, std::regex("account,name,class,password\namy,Amy Lin,3A,(\\w{10})\n")))
        << shown;
    const std::string amy = match[1];
    EXPECT_EQ(RunToEnd({"import-pupils", "--data", data, "--csv", list}), "")
        << "a password is shown once";

    // A list with a fault changes no pupil, and says where the fault is.
    std::ofstream(list) << "amy,Amy Lin,3B,new-pw\namy,Amy,3A\n";
    // The first row alone would be fine and would change amy's password. The second names her
    // again, so the whole list is refused, and her login below still takes the old password.
    RunToEnd({"import-pupils", "--data", data, "--csv", list}, 1);
    // A list that cannot be read ends with 2, a list with faults in it with 1.
    RunToEnd({"import-pupils", "--data", data, "--csv", (dir.path() / "none.csv").string()}, 2);

    Child server({"--data", data, "--port", "0"});
    auto line = server.ReadLine();
    ASSERT_TRUE(line);
    int port = PortOf(*line);
    ASSERT_GT(port, 0) << *line;
    EXPECT_EQ(LoginStatus(port, {{"account", "amy"}, {"password", amy}}), 200);
    EXPECT_EQ(LoginStatus(port, {{"account", "ben"}, {"password", "pw-ben"}}), 200);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerProcessTest, ImportsASchoolFileAndExportsItAgain) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::string file = (dir.path() / "school.json").string();
    std::ofstream(file) << server::BuiltInDemoSchool();
    // Without its media the file is refused, with the problems on standard error.
    RunToEnd({"import", "--data", data, "--school", file}, 2);  // no media folder at all
    std::filesystem::create_directories(dir.path() / "media");
    const std::string media = (dir.path() / "media").string();
    // The folder now exists but is empty, so the status changes from 2 to 1. The failed export
    // that follows shows that the refused import left no school behind.
    EXPECT_EQ(RunToEnd({"import", "--data", data, "--media", media, "--school", file}, 1), "");
    EXPECT_EQ(RunToEnd({"export", "--data", data}, 1), "") << "no school yet";

    FillDemoMedia(media);
    std::string shown = RunToEnd({"import", "--data", data, "--media", media, "--school", file,
                                  "--hash-iterations", "2000"});
    std::smatch match;
    // A search and not a full match, as other lines stand around this one. The two empty fields
    // are the name and class.
    ASSERT_TRUE(std::regex_search(shown, match, std::regex("\ndemo01,,,(\\w{10})\n"))) << shown;
    const std::string password = match[1];
    // Both sides are parsed first, so spacing and the order of keys in an object do not matter,
    // though the order within arrays does.
    EXPECT_EQ(nlohmann::json::parse(RunToEnd({"export", "--data", data})),
              nlohmann::json::parse(server::BuiltInDemoSchool()));

    Child server({"--data", data, "--media", media, "--port", "0"});
    auto line = server.ReadLine();
    ASSERT_TRUE(line);
    int port = PortOf(*line);
    ASSERT_GT(port, 0) << *line;
    EXPECT_EQ(LoginStatus(port, {{"account", "demo01"}, {"password", password}}), 200);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerProcessTest, RefusesABadCommandLine) {
    RunToEnd({"--port", "0"}, 2);  // no --data
    // Ports end at 65535.
    RunToEnd({"--data", "/tmp/x", "--port", "70000"}, 2);
    RunToEnd({"frobnicate", "--data", "/tmp/x"}, 2);
    // Options the command does not take, however close to one it does; the server never starts.
    TempDir dir;
    // The folder is named but not created, so its mere existence at the end would give away a
    // command that went ahead.
    const std::string data = (dir.path() / "data").string();
    RunToEnd({"--prot", "0", "--data", data}, 2);
    // A server that started after all would not end by itself: RunToEnd would reach its time
    // limits and Wait would give -1 instead of 2.
    RunToEnd({"--data", data, "--port", "0", "--dmeo"}, 2);
    RunToEnd({"sso-code", "--data", data, "--account", "amy", "--demo"}, 2);
    RunToEnd({"add-pupil", "--data", data, "--account", "amy", "--password", "pw", "--port", "1"},
             2);
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing was started or written";
}

}  // namespace
}  // namespace servertest
