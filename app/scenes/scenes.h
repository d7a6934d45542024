// The app's scenes: what objects exist, their layout and texts, and how controller fields are
// wired (what a game engine keeps in scene files).
#pragma once
#include "engine/core/engine.h"

namespace app {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kLoginScene = "Login";
inline constexpr const char* kMainScene = "Main";
// A developer scene with the media panels.
inline constexpr const char* kMediaTestScene = "MediaTest";
// A developer scene that opens the map's panorama course.
inline constexpr const char* kPanoTestScene = "PanoTest";

void RegisterScenes(engine::Engine& eng);

}  // namespace app
