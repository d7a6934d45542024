// The automation's media commands (docs/automation.md):
//   video PATH                                  prints state, position, duration and link
//   video PATH play|pause|stop | seek MS | load LINK
//   video PATH expect STATE [FROM_MS TO_MS]     the state, and the position in the range
//   video PATH until STATE [TIMEOUT]            runs frames until the player is in the state
//   audio PATH                                  prints the source's state, time and length
// PATH names an object with the player (or audio source) on it or below it.
#pragma once

namespace engine {

class Automation;
class HeadlessBackend;
void AddMediaCommands(Automation& automation, HeadlessBackend& backend);

}  // namespace engine
