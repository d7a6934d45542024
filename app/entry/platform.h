// The app's hooks into the platform layer: per-frame input handling, extra automation commands,
// and the desktop window loop.
#pragma once
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/backends/headless.h"
#include "engine/core/engine.h"

namespace app {

void InstallFrameHooks(engine::Engine& eng, engine::HeadlessBackend& backend);
void AddAppCommands(engine::Automation& automation, engine::Engine& eng, engine::HeadlessBackend& backend);
// The window; with a script, the window first plays it for a person to watch (each caption held
// for a moment and shown in the title), then the app is theirs until they close the window
// (unless the script quit).
int RunDesktop(engine::Engine& eng, const std::vector<std::string>& deeplinks,
               const std::string& screenshotAtExit, const std::string& script);

}  // namespace app
