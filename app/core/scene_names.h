// The names of the app's scenes, for whoever loads one. The scenes themselves are built in
// app/scenes (RegisterScenes).
#pragma once

namespace app {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kLoginScene = "Login";
inline constexpr const char* kMainScene = "Main";
// A developer scene with the media panels.
inline constexpr const char* kMediaTestScene = "MediaTest";
// A developer scene that opens the map's panorama course.
inline constexpr const char* kPanoTestScene = "PanoTest";

}  // namespace app
