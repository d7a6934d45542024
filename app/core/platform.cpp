/*
 * Ties the app to the headless backend: UI events are processed from its afterInput hook, and the
 * microphone commands join the automation. RunDesktop opens no window; it prints a message to
 * stderr and returns 2.
 */
#include "app/core/platform.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/microphone_automation.h"
#include "engine/ui/event_system.h"

namespace app {

void InstallFrameHooks(engine::Engine& eng, engine::HeadlessBackend& backend) {
    backend.afterInput = [] { engine::EventSystem::Process(); };
}

void AddAppCommands(engine::Automation& automation, engine::Engine& eng, engine::HeadlessBackend& backend) {
    engine::AddMicrophoneCommands(automation);
}

int RunDesktop(engine::Engine& eng, const std::vector<std::string>& deeplinks, const std::string& screenshotAtExit) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, just like an unset one.
    if (!display || !*display) {
        std::fprintf(stderr, "sorvanta: no display found; run with --headless (e.g. --headless --script FILE)\n");
        return 2;
    }
    std::fprintf(stderr, "sorvanta: the desktop window is not available in this build; use --headless\n");
    return 2;
}

}  // namespace app
