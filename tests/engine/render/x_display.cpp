/*
 * Finds an X display for the window tests, or starts a private Xvfb. EnsureXDisplay first tries
 * the display named in DISPLAY; failing that, it starts a server on a free number and points
 * DISPLAY at it. The answer is worked out once per process, and the server runs until the
 * process's static objects are destroyed.
 */
#include "tests/engine/render/x_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace engine::testing {

namespace {
namespace fs = std::filesystem;

bool SocketExists(int display) { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }

bool DisplayAnswers(const char* display) {
    if (!display || !*display) return false;
    std::string name = display;
    auto colon = name.find(':');
    if (colon != 0) return true;  // a remote or unusual display: let SDL try it
    // For ":99.0" atoi stops at the dot, giving display 99.
    return SocketExists(std::atoi(name.c_str() + 1));
}

struct PrivateXvfb {
    pid_t pid = 0;
    ~PrivateXvfb() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    bool Start() {
        for (int n = 140; n < 200; ++n) {
            if (SocketExists(n) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            std::string display = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
            if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
                pid = 0;
                return false;
            }
            for (int i = 0; i < 100; ++i) {
                if (SocketExists(n)) {
                    setenv("DISPLAY", display.c_str(), 1);
                    return true;
                }
                if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // it gave up (display taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // A child that gave up was already reaped in the loop, so this call returns -1 and
            // nothing is killed; 0 means it still runs after about 5 seconds, 100 waits of 50 ms.
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
            // Keeps the destructor from signalling a process id that may belong to another process
            // by then.
            pid = 0;
        }
        return false;
    }
};
}  // namespace

bool EnsureXDisplay() {
    static const bool ready = [] {
        if (DisplayAnswers(std::getenv("DISPLAY"))) return true;
        static PrivateXvfb server;
        return server.Start();
    }();
    return ready;
}

}  // namespace engine::testing
