// Icons of the interface: code points of the icon font (Material Icons, Debian's
// fonts-material-design-icons-iconfont), drawn by the text renderer as UTF-8 labels.
#pragma once

namespace app::icons {

inline constexpr const char* kPlay = "\uE037";
inline constexpr const char* kPause = "\uE034";
inline constexpr const char* kPlayCircle = "\uE038";
inline constexpr const char* kFullscreen = "\uE5D0";
inline constexpr const char* kFullscreenExit = "\uE5D1";
inline constexpr const char* kVolumeUp = "\uE050";
inline constexpr const char* kRing = "\uE836";

}  // namespace app::icons
