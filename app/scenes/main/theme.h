// The look of the main scene's screens: colours, text sizes, spacing and the icon font's code
// points, in one place so that every builder draws the same app.
#pragma once
#include <array>

#include "engine/core/math.h"

namespace app::theme {

// Colours.
inline constexpr engine::Color kBackground{0.93f, 0.96f, 1, 1};
inline constexpr engine::Color kBar{0.11f, 0.36f, 0.62f, 1};         // top bars
inline constexpr engine::Color kAccent{0.16f, 0.5f, 0.86f, 1};       // main buttons
inline constexpr engine::Color kAccentWarm{0.96f, 0.55f, 0.13f, 1};  // start, markers
inline constexpr engine::Color kQuiet{0.45f, 0.5f, 0.56f, 1};        // back, cancel
inline constexpr engine::Color kCard{1, 1, 1, 1};
inline constexpr engine::Color kCardLine{0.88f, 0.91f, 0.95f, 1};  // rows inside a card
inline constexpr engine::Color kDim{0, 0, 0, 0.6f};                // behind a modal card
inline constexpr engine::Color kText{0.13f, 0.16f, 0.2f, 1};
inline constexpr engine::Color kTextSoft{0.4f, 0.45f, 0.5f, 1};
inline constexpr engine::Color kOnColour{1, 1, 1, 1};             // text on a coloured fill
inline constexpr engine::Color kPin{0.87f, 0.2f, 0.24f, 1};       // map markers
inline constexpr engine::Color kDone{0.2f, 0.65f, 0.32f, 1};      // finished marks
inline constexpr engine::Color kSelected{0.99f, 0.82f, 0.3f, 1};  // chosen list entry
inline constexpr engine::Color kDotOther{0.78f, 0.82f, 0.88f, 1};
inline constexpr engine::Color kDotCurrent{0.96f, 0.55f, 0.13f, 1};

// Text sizes.
inline constexpr int kTitleSize = 40;
inline constexpr int kHeadingSize = 34;
inline constexpr int kBodySize = 30;
inline constexpr int kSmallSize = 26;
inline constexpr int kIconSize = 56;

// Spacing.
inline constexpr float kTopBarHeight = 168;  // the map picture fills the rest: 1280 - 168 = 1112
inline constexpr float kMargin = 32;
inline constexpr float kButtonHeight = 96;

}  // namespace app::theme

// Code points of the icon font (Material Icons, Debian's fonts-material-design-icons-iconfont),
// drawn by the text renderer as UTF-8 labels.
namespace app::navicons {

inline constexpr const char* kPlace = "\uE55F";
inline constexpr const char* kChevronLeft = "\uE5CB";
inline constexpr const char* kChevronRight = "\uE5CC";
inline constexpr const char* kClose = "\uE5CD";
inline constexpr const char* kInfo = "\uE88E";
inline constexpr const char* kLayers = "\uE53B";
inline constexpr const char* kWarning = "\uE002";
inline constexpr const char* kCloudDownload = "\uE2C0";
inline constexpr const char* kCampaign = "\uEF49";
inline constexpr const char* kCheckCircle = "\uE86C";
inline constexpr const char* kUnchecked = "\uE836";
inline constexpr const char* kArrowBack = "\uE5C4";
inline constexpr const char* kHelp = "\uE887";
inline constexpr const char* kFlag = "\uE153";
inline constexpr const char* kExpandMore = "\uE5CF";
inline constexpr const char* kExpandLess = "\uE5CE";
inline constexpr const char* kMenu = "\uE5D2";
inline constexpr const char* kLightbulb = "\uE0F0";
inline constexpr const char* kInsights = "\uF092";
inline constexpr const char* kLogout = "\uE9BA";
inline constexpr const char* kImage = "\uE3F4";
inline constexpr const char* kEvent = "\uE878";
inline constexpr const char* kInbox = "\uE156";
// One per course type code, 1 to 5.
inline constexpr const char* kMenuBook = "\uEA19";
inline constexpr const char* kViewInAr = "\uE9FE";
inline constexpr const char* kGames = "\uEA28";
inline constexpr const char* kExplore = "\uE87A";
inline constexpr const char* kPanorama = "\uE577";
inline constexpr std::array<const char*, 5> kKindIcons{kMenuBook, kViewInAr, kGames, kExplore,
                                                       kPanorama};

}  // namespace app::navicons
