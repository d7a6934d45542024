// The keyboard of the desktop window: which buttons of a scene a key presses. Escape is the
// way out of the panel on top (its close, back or "stay" control), Return its default button,
// the arrows its paging controls. Only a button a tap could reach takes a key, so a key
// always acts on the panel the pupil sees.
#pragma once
#include "engine/core/object.h"

namespace app {

// Gives the buttons under root (active or not) their keys, by the operation they are bound to
// or, where one operation serves several roles, by their name.
void AssignKeys(engine::GameObject& root);

}  // namespace app
