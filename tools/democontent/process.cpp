/*
 * Runs external commands with bytes supplied on standard input and both output streams captured.
 * runCommand sets up three pipes, forks, and lets pumpPipes serve them together until the child
 * has closed its outputs, then collects the exit status. runOrThrow adds the policy that a
 * non-zero status is an error, and requireExecutable uses the PATH search to report a missing tool
 * before it is needed.
 */
#include "tools/democontent/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace democontent {
namespace {

// Resetting the descriptor to -1 makes a second call harmless, and poll skips negative
// descriptors, so a closed pipe drops out of the loop in pumpPipes.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Moves input into the child and output/errors out of it until both output pipes close.
void pumpPipes(int toChild, int fromChild, int errFromChild, const std::vector<uint8_t>& input,
               CommandResult& result) {
    size_t written = 0;
    // With nothing to send, closing at once lets the child see end of input.
    if (input.empty()) closeIfOpen(toChild);
    // Non-blocking, so a child busy writing its output never waits on a half-done write.
    if (toChild >= 0) fcntl(toChild, F_SETFL, fcntl(toChild, F_GETFL) | O_NONBLOCK);
    std::vector<uint8_t> chunk(65536);
    // Both outputs are drained in the same loop because a child blocks once either pipe is full;
    // reading one to its end before the other could deadlock.
    while (fromChild >= 0 || errFromChild >= 0) {
        pollfd fds[3] = {{fromChild, POLLIN, 0}, {errFromChild, POLLIN, 0}, {toChild, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
            const ssize_t n = write(toChild, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // EAGAIN means the pipe is full, so the rest waits for the next round. Other errors,
            // such as EPIPE from a child that stopped reading, end the input without failing the
            // command.
            if ((n < 0 && errno != EAGAIN) || written == input.size()) closeIfOpen(toChild);
        }
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            int& fd = i == 0 ? fromChild : errFromChild;
            const ssize_t n = read(fd, chunk.data(), chunk.size());
            // A hang-up can arrive with data still buffered, so the pipe is closed only when read
            // returns 0 or an error.
            if (n <= 0) {
                closeIfOpen(fd);
            } else if (i == 0) {
                result.output.insert(result.output.end(), chunk.begin(), chunk.begin() + n);
            } else {
                result.errors.append(reinterpret_cast<char*>(chunk.data()), n);
            }
        }
    }
    closeIfOpen(toChild);
}

}  // namespace

std::optional<std::string> findExecutable(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The last directory has no colon after it, so its end is clamped to the string length:
    // "/bin:/usr/bin" has 13 characters, the second pass ends at 13, and start becomes 14, which
    // stops the loop.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            // Directories usually carry the execute bit too, so access alone would accept them.
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// argv must hold at least the program name, which execvp looks up on PATH. If the pipes or the
// fork fail, exitCode keeps its initial -1, so callers see a failure there as well.
CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<uint8_t>& input) {
    CommandResult result;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return result;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return result;
    }
    // A child that stops reading early must not kill the generator with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        // dup2 copies do not inherit close-on-exec, so the three standard streams survive execvp
        // while the original pipe ends close. Otherwise the child would hold the write end of its
        // own input and never see it end.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent; 127 is the
        // shell's code for a command that could not be found.
        _exit(127);
    }
    // The parent must drop the child's ends, or its own write ends would keep the output pipes
    // open and pumpPipes would wait forever.
    close(in[0]), close(out[1]), close(err[1]);
    if (pid < 0) {
        close(in[1]), close(out[0]), close(err[0]);
        result.errors = "fork failed";
        return result;
    }
    pumpPipes(in[1], out[0], err[0], input, result);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal is mapped as shells do it: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<uint8_t> runOrThrow(const std::vector<std::string>& argv,
                                const std::vector<uint8_t>& input) {
    CommandResult result = runCommand(argv, input);
    if (result.exitCode != 0)
        throw ToolError(argv[0] + " failed (exit " + std::to_string(result.exitCode) +
                        "): " + result.errors);
    // A member of a local is not moved implicitly, so without std::move the output would be
    // copied.
    return std::move(result.output);
}

void requireExecutable(const std::string& name, const std::string& package) {
    if (!findExecutable(name))
        throw ToolError("the command '" + name + "' is missing: install the Debian package '" +
                        package + "' (scripts/setup lists it)");
}

}  // namespace democontent
