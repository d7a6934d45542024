#include "tests/support/x_display.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace engine::testing {

namespace {
namespace fs = std::filesystem;

bool SocketExists(int display) {
    return fs::exists("/tmp/.X11-unix/X" + std::to_string(display));
}

bool DisplayAnswers(const char* display) {
    if (!display || !*display) return false;
    std::string name = display;
    auto colon = name.find(':');
    if (colon != 0) return true;  // a remote or unusual display: let SDL try it
    return SocketExists(std::atoi(name.c_str() + 1));
}

struct PrivateXvfb {
    pid_t pid = 0;
    ~PrivateXvfb() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // Xvfb picks a free display itself and writes its number to the pipe once it listens, so
    // test processes started side by side never race for one.
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid = 0;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
};
// The window's GL context loads Mesa's software driver and SDL unloads it again when it quits,
// after which a leak report cannot name the driver's frames (and the sanitizer build's
// suppression of them would not match). Loaded here once and for good, it stays nameable.
void KeepTheGlDriverLoaded() {
    std::string folders =
        std::getenv("LIBGL_DRIVERS_PATH") ? std::getenv("LIBGL_DRIVERS_PATH") : "";
    folders += ":/usr/lib/x86_64-linux-gnu/dri:/usr/lib/aarch64-linux-gnu/dri:/usr/lib/dri";
    for (size_t start = 0; start < folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path driver = fs::path(folders.substr(start, end - start)) / "swrast_dri.so";
        start = end + 1;
        if (!driver.has_parent_path() || !fs::exists(driver)) continue;
        if (dlopen(driver.c_str(), RTLD_LAZY | RTLD_NODELETE)) break;
    }
}

// SDL loads the window system's libraries itself (X extensions, GL dispatch, and the Wayland
// client it tries first) and unloads them when it quits; memory one of them keeps from a first
// window to a second then shows up in the sanitizer build as a leak of an unnamed module. Kept
// loaded, it stays theirs.
void KeepTheWindowLibrariesLoaded() {
    for (const char* library : {"libGL.so.1",
                                "libGLX.so.0",
                                "libGLdispatch.so.0",
                                "libGLX_mesa.so.0",
                                "libglapi.so.0",
                                "libXrandr.so.2",
                                "libXi.so.6",
                                "libXcursor.so.1",
                                "libXext.so.6",
                                "libXfixes.so.3",
                                "libXss.so.1",
                                "libxkbcommon.so.0",
                                "libudev.so.1",
                                "libwayland-client.so.0",
                                "libwayland-cursor.so.0",
                                "libwayland-egl.so.1",
                                "libdecor-0.so.0",
                                "libEGL.so.1",
                                "libgbm.so.1",
                                "libdrm.so.2"})
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);  // a library that is missing is not needed
}

}  // namespace

bool EnsureXDisplay() {
    static const bool ready = [] {
        KeepTheGlDriverLoaded();
        KeepTheWindowLibrariesLoaded();
        if (DisplayAnswers(std::getenv("DISPLAY"))) return true;
        static PrivateXvfb server;
        return server.Start();
    }();
    return ready;
}

}  // namespace engine::testing
