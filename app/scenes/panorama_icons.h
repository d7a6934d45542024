// Icons of the panorama view: code points of the icon font (Material Icons).
#pragma once

namespace app::icons {

// Each constant is a string of one private-use character, so an icon is drawn as ordinary text and
// takes its size and colour from the Text that shows it. kGyroOn and kTurnPhone hold the same code
// point, so both show one picture.
inline constexpr const char* kArrowUp = "\uE5D8";
inline constexpr const char* kChat = "\uE0B7";
inline constexpr const char* kInfo = "\uE88E";
inline constexpr const char* kQuestion = "\uE887";
inline constexpr const char* kDone = "\uE86C";
inline constexpr const char* kClose = "\uE5CD";
inline constexpr const char* kGyroOff = "\uE1C0";
inline constexpr const char* kGyroOn = "\uE1C1";
inline constexpr const char* kHelp = "\uE8FD";
inline constexpr const char* kDrag = "\uE925";
inline constexpr const char* kZoom = "\uE8FF";
inline constexpr const char* kDot = "\uE061";
inline constexpr const char* kChevronLeft = "\uE5CB";
inline constexpr const char* kChevronRight = "\uE5CC";
inline constexpr const char* kTurnPhone = "\uE1C1";
inline constexpr const char* kPlace = "\uE55F";

}  // namespace app::icons
