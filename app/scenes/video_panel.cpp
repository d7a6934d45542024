/*
 * Builds a video player panel with two sets of controls, one for the window and one for full
 * screen, that both drive the same VideoRoot. BuildVideoPanel puts the controllers on the panel,
 * then adds background, screen, windowed strip and full-screen parts from back to front.
 * BuildControls makes either strip; its callback tells the owner that a control was used. The
 * full-screen parts start hidden or disabled, and their pointers go to VideoFullScreen and
 * VideoPlayFullCtrl.
 */
#include "app/scenes/video_panel.h"

#include "app/media/video_fit.h"
#include "app/scenes/icons.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

namespace {

// Shared by the screen's bottom inset, the windowed strip and the panel that covers that strip, so
// the three stay in line.
constexpr float kStripHeight = 150;
constexpr float kFullStripHeight = 120;
constexpr float kPortraitTopInset = 165;
const Color kPlayerBlack{0.05f, 0.05f, 0.07f, 1};

struct StripStyle {
    Color background, text;
};

// Starts stretched, then brings the top anchors down to the bottom edge, which keeps the full
// width. Offsets are measured from the anchors, so they are set last: height 150 gives a strip
// from 0 to 150 above the edge.
GameObject& BottomStrip(GameObject& parent, const std::string& name, float height, Color color) {
    Image& strip = ui::Panel(parent, name, ui::Fill(), color);
    GameObject& o = strip.gameObject();
    o.rect.anchorMax = {1, 0};
    o.rect.pivot = {0.5f, 0};
    o.rect.SetOffsetMin({0, 0});
    o.rect.SetOffsetMax({0, height});
    return o;
}

// Play button, time line, time label and full-screen button in a row; `onUse` is called on
// every use of one of them (the full-screen strip keeps itself shown then).
VideoControls BuildControls(GameObject& strip, VideoRoot& root, const std::string& fullButtonName,
                            Color textColor, std::function<void()> onUse) {
    // The play, seek and time controllers sit on child objects of their own and reach the video
    // through the shared root, so both strips act on one player. Each callback keeps its own copy
    // of onUse and calls it after the action.
    auto& play = strip.AddChild("VideoPlay").AddComponent<VideoPlay>();
    play.videoCtrl = &root;
    play.PlayBtn = icons::kPlay;
    play.PauseBtn = icons::kPause;
    Button& playBtn = ui::IconButton(strip, "PlayVideoBtn", {{0, 0.5f}, {65, 0}, {90, 90}},
                                     icons::kPlay, "VideoPlay.playVideo", [&play, onUse] {
                                         play.playVideo();
                                         onUse();
                                     });
    play.PlayVideoBtn = &playBtn.gameObject();

    auto& seek = strip.AddChild("VideoSeek").AddComponent<VideoSeek>();
    seek.videoCtrl = &root;
    ui::TimeLine line = ui::TimeLineWith(strip, "TimelineCtrl", "Timeline", "Playbar", {},
                                         ui::FillBy::FillAmount, [&seek, onUse] {
                                             seek.seekTime();
                                             onUse();
                                         });
    // The insets clear the neighbours: the play button ends 110 from the left, and the time label
    // begins 225 + 105 = 330 from the right.
    ui::StretchAcross(*line.track, 130, 340, 0, 12);
    // The drag area spans the same width as the track but is 70 high against 12, so a finger can
    // hit it.
    ui::StretchAcross(line.dragBar->gameObject(), 130, 340, 0, 70);
    seek.TimelineCtrl = line.dragBar;
    seek.Playbar = line.fill->GetComponent<Image>();

    auto& time = strip.AddChild("VideoTime").AddComponent<VideoTime>();
    time.videoCtrl = &root;
    time.TimeText = &ui::Label(strip, "TimeText", {{1, 0.5f}, {-225, 0}, {210, 60}},
                               "00:00 / 00:00", 26, TextAnchor::MiddleCenter, textColor);

    Button& full = ui::IconButton(strip, fullButtonName, {{1, 0.5f}, {-65, 0}, {90, 90}},
                                  icons::kFullscreen, "VideoRoot.setFullScreen", [&root, onUse] {
                                      root.setFullScreen();
                                      onUse();
                                  });
    return {&play, &seek, &time, &full.gameObject()};
}

// The picture area: a dark box with the video fitted inside and the large play overlay.
GameObject& BuildScreen(GameObject& panel, VideoRoot& root, VideoBigPlay& bigPlay) {
    Image& screenBg = ui::Panel(panel, "VideoScreen", ui::Fill(), kPlayerBlack);
    GameObject& screen = screenBg.gameObject();
    // Pivot at the top: full screen's position (0, 0) keeps it where its insets put it.
    screen.rect.pivot = {0.5f, 1};
    // Leaves the bottom 150 units to the windowed strip.
    screen.rect.SetOffsetMin({0, kStripHeight});
    screen.rect.SetOffsetMax({0, 0});
    screenBg.raycastTarget = false;

    // 720 by 405 is 16:9, the size before VideoFit changes it.
    GameObject& pictureObj = ui::Node(screen, "VideoPicture", {{0.5f, 0.5f}, {0, 0}, {720, 405}});
    auto& picture = pictureObj.AddComponent<RawImage>();
    picture.raycastTarget = false;
    picture.color = Color::White();
    auto& player = pictureObj.AddComponent<VideoPlayer>();
    player.targetImage = &picture;
    pictureObj.AddComponent<VideoFit>().MyPicture = &picture;
    // Set before any button can be used: the big play button below calls Play through this
    // pointer.
    root.scrMedia = &player;

    Button& big = ui::IconButton(
        screen, "VideoBigPlayBG", {{0.5f, 0.5f}, {0, 0}, {200, 200}}, icons::kPlayCircle,
        "VideoPlay.playVideo",
        [&root] {
            // Shares its operation name with the small play button but works on the root directly.
            // It only starts a paused video and never pauses one; stopTime is cleared before Play.
            if (root.playerPaused()) {
                root.stopTime = 0;
                root.scrMedia->Play();
            }
        },
        Color::Clear());
    // Hidden at first; VideoBigPlay holds the object so that it can be shown.
    big.gameObject().SetActive(false);
    bigPlay.VideoBigPlayBG = &big.gameObject();
    return screen;
}

// Needs root, fullScreen and fullCtrl in `out` already set, and fills in out.full. Call it after
// the windowed strip is built, so that these parts lie over it.
void BuildFullScreenParts(GameObject& panel, VideoPanel& out) {
    VideoPlayFullCtrl& ctrl = *out.fullCtrl;
    // Covers the windowed strip in full screen.
    GameObject& hide = BottomStrip(panel, "VideoCtrlsHide", kStripHeight, kPlayerBlack);
    hide.SetActive(false);
    ctrl.VideoCtrlsHide = &hide;

    // A clear layer over the whole panel that calls ShowCtrl when tapped. It is built before the
    // full-screen strip, so the strip's buttons lie above it and get their taps first.
    Image& tapArea = ui::Panel(panel, "MyBtn", ui::Fill(), Color::Clear());
    Button& tap = tapArea.gameObject().AddComponent<Button>();
    tap.Bind("VideoPlayFullCtrl.ShowCtrl", [&ctrl] { ctrl.ShowCtrl(); });
    // Button and image are both off at the start; otherwise the layer would catch the taps meant
    // for the windowed controls beneath it.
    tap.SetEnabled(false);
    tapArea.SetEnabled(false);
    ctrl.MyBtn = &tap;
    ctrl.MyImage = &tapArea;

    GameObject& fullCtrl = ui::Node(panel, "FullVideoCtrl", ui::Fill());
    GameObject& strip = BottomStrip(fullCtrl, "MyCtrlRoot", kFullStripHeight, {0, 0, 0, 0.6f});
    // Hidden apart from its parent: VideoFullScreen holds the parent, VideoPlayFullCtrl this
    // strip, and the strip shows only when both are active.
    strip.SetActive(false);
    ctrl.MyCtrlRoot = &strip;
    // Every use of a full-screen control calls HoldUI.
    out.full = BuildControls(strip, *out.root, "FullScreenModeBtn", Color::White(),
                             [&ctrl] { ctrl.HoldUI(); });
    out.fullScreen->FullVideoCtrl = &fullCtrl;
    out.fullScreen->FullScreenModeBtn = out.full.fullScreenButton;
    fullCtrl.SetActive(false);
}

}  // namespace

// Returns plain pointers to components owned by the panel's objects. The controllers are added
// first because the screen and both strips are wired to them as they are built.
VideoPanel BuildVideoPanel(GameObject& parent, const std::string& name) {
    GameObject& panel = ui::Node(parent, name, ui::Fill());
    VideoFullScreen::SetRect(panel, 0, kPortraitTopInset, 0, 0);
    VideoPanel out{};
    out.root = &panel.AddComponent<VideoRoot>();
    out.bigPlay = &panel.AddComponent<VideoBigPlay>();
    out.bigPlay->videoCtrl = out.root;
    out.fullScreen = &panel.AddComponent<VideoFullScreen>();
    out.root->MyFullScreen = out.fullScreen;
    out.fullCtrl = &panel.AddComponent<VideoPlayFullCtrl>();
    out.fullCtrl->videoCtrl = out.root;

    // First child of the panel, so it lies behind the screen and the controls when shown.
    Image& bg = ui::Panel(panel, "VideoBG", ui::Fill(), Color::Black());
    bg.raycastTarget = false;
    bg.gameObject().SetActive(false);
    GameObject& screen = BuildScreen(panel, *out.root, *out.bigPlay);

    GameObject& strip = BottomStrip(panel, "VideoCtrls", kStripHeight, {0.96f, 0.97f, 0.99f, 1});
    // The windowed strip has nothing to do on use, but it still needs a callable: calling an empty
    // std::function throws.
    out.windowed =
        BuildControls(strip, *out.root, "FullScreenBtn", {0.15f, 0.18f, 0.25f, 1}, [] {});

    VideoFullScreen& fs = *out.fullScreen;
    fs.VideoScreen = &screen;
    fs.VideoBG = &bg.gameObject();
    fs.MainLessonVideoPlayerCtrl = &panel;
    fs.FullScreenBtn = out.windowed.fullScreenButton;
    fs.FullBtn = icons::kFullscreen;
    fs.UnFullBtn = icons::kFullscreenExit;
    BuildFullScreenParts(panel, out);
    return out;
}

}  // namespace app
