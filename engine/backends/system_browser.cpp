/*
 * Hands a web address to the user's browser by starting xdg-open as a child process, once the
 * address has passed the check on its length, scheme and bytes. The child's exit status is
 * collected on a detached thread and discarded.
 */
#include "engine/backends/system_browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/app/application.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxAddressBytes = 8192;

}  // namespace

bool IsBrowserAddress(std::string_view url) {
    if (url.size() > kMaxAddressBytes) return false;
    if (!HasUriScheme(url, "http") && !HasUriScheme(url, "https")) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

bool OpenInSystemBrowser(const std::string& url, std::string& why) {
    if (!IsBrowserAddress(url)) {
        why = "only http and https addresses are opened in the browser";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, so strerror is given
    // that value. Only a failed start is reported: if xdg-open starts and then fails, the caller
    // still gets true.
    const int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        why = std::string("cannot start xdg-open: ") + std::strerror(failed);
        return false;
    }
    // The browser may take its time to start; the frame does not wait for it.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace engine
