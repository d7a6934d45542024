/*
 * Starts a server program with its standard output on a pipe and blocks until the first line
 * arrives, from which it takes the port. The child is owned by this object: Kill or the destructor
 * ends it and waits for it, so no zombie remains.
 */
#include "server/testing/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace server::testing {

ServerProcess::ServerProcess(const std::vector<std::string>& args,
                             const std::filesystem::path& log) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::string log_path = log.string();
    pid_ = fork();
    if (pid_ == 0) {
        int err = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out[1], STDOUT_FILENO);
        if (err >= 0) dup2(err, STDERR_FILENO);
        close(out[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's copy of the write end closed, a child that dies early ends the read loop
    // instead of leaving it blocked.
    close(out[1]);
    out_ = out[0];
    // The one line the server prints once it accepts requests.
    std::string line;
    char c = 0;
    while (read(out_, &c, 1) == 1 && c != '\n') line += c;
    auto colon = line.rfind(':');
    if (line.rfind("listening on http://", 0) != 0 || colon == std::string::npos) {
        Kill();
        close(out_);
        throw std::runtime_error("a server process did not start; see " + log_path);
    }
    port_ = std::atoi(line.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    close(out_);
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Keeps the destructor from signalling a process id that has been reaped.
    pid_ = -1;
}

}  // namespace server::testing
