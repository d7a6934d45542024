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
int RunDesktop(engine::Engine& eng, const std::vector<std::string>& deeplinks, const std::string& screenshotAtExit);

}  // namespace app
