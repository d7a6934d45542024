// The app's scenes: what objects exist, their layout and texts, and how controller fields are
// wired (what a game engine keeps in scene files).
#pragma once
#include "app/core/scene_names.h"
#include "engine/core/engine.h"

namespace app {

void RegisterScenes(engine::Engine& eng);

}  // namespace app
