/*
 * Starts a program with its standard input and output joined to two pipes and holds a conversation
 * with it line by line. Say writes a command, then takes lines from ReadLine until one ends the
 * answer. buffer_ outlives the calls, so bytes read past one newline are there for the next. A
 * pid_ above zero marks a child to talk to; Kill resets it to -1, and Say then returns empty at
 * once.
 */
#include "tests/support/conversing_app.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ConversingApp::ConversingApp(const std::string& executable, const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    // dup2 clears close-on-exec on its copies, so these four ends vanish at execv. A child that
    // kept toChild[1] would never see its own input end.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        std::vector<std::string> words{executable};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

ConversingApp::~ConversingApp() {
    if (in_ >= 0) ::close(in_);  // the end of its input ends a conversing app
    if (pid_ > 0) {
        // 200 tries of 10 ms give the app about two seconds to leave by itself.
        for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(10000);
        Kill();
    }
    if (out_ >= 0) ::close(out_);
}

void ConversingApp::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::optional<std::string> ConversingApp::ReadLine(std::chrono::steady_clock::time_point deadline) {
    while (true) {
        if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{out_, POLLIN, 0};
        // The deadline covers the whole line: the time left is worked out anew before each poll,
        // so a slow trickle of bytes cannot extend it.
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t got = ::read(out_, chunk, sizeof chunk);
        if (got <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(got));
    }
}

std::string ConversingApp::Say(const std::string& command, std::chrono::seconds timeout) {
    const std::string line = command + "\n";
    if (pid_ <= 0 || ::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string answer;
    while (auto next = ReadLine(deadline)) {
        answer += (answer.empty() ? "" : "\n") + *next;
        // Output "a", "b", "ok" comes back as "a\nb\nok".
        if (*next == "ok" || next->rfind("error: ", 0) == 0) return answer;
    }
    return {};
}

}  // namespace testsupport
