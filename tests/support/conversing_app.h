// The app's own executable as a child process, driven through its conversing automation
// (`--script -`): each command is written on its standard input, and its answer (the command's
// output, then "ok" or "error: REASON") read back from its standard output.
//
//     testsupport::ConversingApp app({"--headless", "--script", "-", "--data", dir});
//     EXPECT_EQ(app.Say("until scene Login 10"), "ok");
//     app.Kill();   // SIGKILL: nothing of the app's own shutdown runs
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ConversingApp {
  public:
    ConversingApp(const std::string& executable, const std::vector<std::string>& args);
    ~ConversingApp();
    ConversingApp(const ConversingApp&) = delete;
    ConversingApp& operator=(const ConversingApp&) = delete;

    // Sends one command and returns its answer: the output lines, then the "ok" or "error: ..."
    // line, joined by "\n". Empty when the app ended or did not answer within the timeout.
    std::string Say(const std::string& command,
                    std::chrono::seconds timeout = std::chrono::seconds(60));
    // Ends the app with SIGKILL and waits for it.
    void Kill();

  private:
    std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

}  // namespace testsupport
