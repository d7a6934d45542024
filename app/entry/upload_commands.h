// Developer commands of the automation for the result uploads and their outbox: a result posted
// through the dispatcher's real upload operations (before the activities that send them exist,
// and to try the outbox from a script), and what the outbox holds.
#pragma once
#include "engine/automation/automation.h"

namespace app {

void AddUploadCommands(engine::Automation& automation, engine::HeadlessBackend& backend);

}  // namespace app
