// Icons of the interface: code points of the icon font (Material Icons, Debian's
// fonts-material-design-icons-iconfont), drawn by the text renderer as UTF-8 labels.
#pragma once

namespace app::icons {

inline constexpr const char* kPlay = "\uE037";
inline constexpr const char* kPause = "\uE034";
inline constexpr const char* kPlayCircle = "\uE038";
inline constexpr const char* kPauseCircle = "\uE036";
inline constexpr const char* kFullscreen = "\uE5D0";
// Doubles as the close button of the full-screen video view.
inline constexpr const char* kFullscreenExit = "\uE5D1";
inline constexpr const char* kVolumeUp = "\uE050";
// Drawn by the gesture layer as the touch mark.
inline constexpr const char* kRing = "\uE836";
inline constexpr const char* kStar = "\uE838";
inline constexpr const char* kStarBorder = "\uE83A";
inline constexpr const char* kMic = "\uE029";
inline constexpr const char* kStop = "\uE047";
inline constexpr const char* kClose = "\uE5CD";
inline constexpr const char* kChevronLeft = "\uE5CB";
inline constexpr const char* kChevronRight = "\uE5CC";
inline constexpr const char* kArrowBack = "\uE5C4";
inline constexpr const char* kHearing = "\uE023";
inline constexpr const char* kGraphicEq = "\uE1B8";
inline constexpr const char* kPhotoCamera = "\uE412";
inline constexpr const char* kReplay = "\uE042";
inline constexpr const char* kSave = "\uE161";
inline constexpr const char* kCollections = "\uE3B6";

// The panorama view.
inline constexpr const char* kArrowUp = "\uE5D8";
inline constexpr const char* kChat = "\uE0B7";
inline constexpr const char* kInfo = "\uE88E";
inline constexpr const char* kQuestion = "\uE887";
inline constexpr const char* kDone = "\uE86C";
inline constexpr const char* kGyroOff = "\uE1C0";
// The same code point as kTurnPhone below, so the two look identical and cannot be told apart by
// their text; changing one leaves the other as it is.
inline constexpr const char* kGyroOn = "\uE1C1";
inline constexpr const char* kHelp = "\uE8FD";
inline constexpr const char* kDrag = "\uE925";
inline constexpr const char* kZoom = "\uE8FF";
inline constexpr const char* kDot = "\uE061";
inline constexpr const char* kTurnPhone = "\uE1C1";
inline constexpr const char* kPlace = "\uE55F";
inline constexpr const char* kStageList = "\uE241";

// The panorama's question panel.
inline constexpr const char* kExit = "\uE879";
inline constexpr const char* kCancel = "\uE5C9";
inline constexpr const char* kHourglass = "\uE88B";
inline constexpr const char* kTrophy = "\uEA23";
inline constexpr const char* kBackspace = "\uE14A";
inline constexpr const char* kSend = "\uE163";

}  // namespace app::icons
