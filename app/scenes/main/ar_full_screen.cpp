// The full-screen video view of AR multimedia, laid out for landscape: the video picture over
// the whole screen, a pause overlay, and along the bottom the play and restart controls, the
// seek bar with its progress and the time label; the way back at the top right.
#include "app/arlearn/ar_media_ctrl.h"
#include "app/arlearn/ar_show_full_screen.h"
#include "app/media/button_picture.h"
#include "app/media/video_root.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kStrip{0, 0, 0, 0.55f};
constexpr float kStripHeight = 110;

// The rectangle is sized in a layout 1280 units on the phone's short side; its parent scales
// that to the landscape canvas (720 units high).
void BuildPicture(GameObject& bg, ARShowFullScreen& view) {
    GameObject& scale = ui::Node(bg, "ARShowVideoScale", {{0.5f, 0.5f}, {0, 0}, {0, 0}});
    scale.rect.localScale = {720.0f / 1280, 720.0f / 1280, 1};
    GameObject& frame = ui::Node(
        scale, "ARShowVideoframe",
        {{0.5f, 0.5f}, {0, 0}, {ARShowFullScreen::kTallWidth, ARShowFullScreen::kTallHeight}});
    GameObject& picture = ui::Node(frame, "ARShowVideoPicture", ui::Fill());
    auto& raw = picture.AddComponent<RawImage>();
    raw.color = Color::White();
    raw.raycastTarget = false;
    view.ARShowVideoframe = &frame;
    view.ARShowVideoPicture = &raw;
}

void BuildPauseMarks(GameObject& bg, ARShowFullScreen& view) {
    Image& dim = ui::Panel(bg, "ARShowVideoState", ui::Fill(), {0, 0, 0, 0.35f});
    dim.raycastTarget = false;
    dim.gameObject().SetActive(false);
    view.ARShowVideoState = &dim.gameObject();
    Text& play = mainui::Icon(bg, "ARShowVideoPlayS", {{0.5f, 0.5f}, {0, 30}, {220, 220}},
                              icons::kPlayCircle, 200, {1, 1, 1, 0.9f});
    play.raycastTarget = false;
    play.gameObject().SetActive(false);
    view.ARShowVideoPlayS = &play.gameObject();
}

void BuildControls(GameObject& bg, ARShowFullScreen& view) {
    GameObject& strip = ui::Panel(bg, "ARShowVideoCtrls", ui::Fill(), kStrip).gameObject();
    strip.rect.anchorMax = {1, 0};
    strip.rect.pivot = {0.5f, 0};
    strip.rect.SetOffsetMin({0, 0});
    strip.rect.SetOffsetMax({0, kStripHeight});
    ui::IconButton(
        strip, "ARShowVideoPlayBtn", {{0, 0.5f}, {70, 0}, {90, 90}}, icons::kPause,
        "ARShowFullScreen.PlayVideo", [&view] { view.PlayVideo("play"); }, Color::Clear());
    ui::IconButton(
        strip, "ARShowVideoResetBtn", {{0, 0.5f}, {170, 0}, {90, 90}}, icons::kReplay,
        "ARShowFullScreen.PlayVideo", [&view] { view.PlayVideo("reset"); }, Color::Clear());
    // The seek bar: a finger dragged along it seeks (the video panel reads it by name).
    GameObject& track = ui::Node(strip, "ARShowVideoPlayBarBG", ui::Fill());
    track.rect.SetOffsetMin({250, kStripHeight / 2 - 20});
    track.rect.SetOffsetMax({-300, -(kStripHeight / 2 - 20)});
    auto& trackImage = track.AddComponent<RawImage>();
    trackImage.color = {1, 1, 1, 0.3f};
    Image& fill = ui::Panel(track, "ARShowVideoPlayBar", ui::Fill(), theme::kAccentWarm);
    fill.raycastTarget = false;
    fill.filled = true;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0;
    view.ARShowVideoPlayBarBG = &trackImage;
    view.ARShowVideoPlayBar = &fill;
    view.ARShowVideoTime =
        &ui::Label(strip, "ARShowVideoTime", {{1, 0.5f}, {-160, 0}, {240, 60}}, "00:00 | 00:00",
                   theme::kSmallSize, TextAnchor::MiddleCenter, theme::kOnColour);
}

// The play button's picture follows the player, as the video panel's does.
class FullScreenPlayPicture : public Component {
  public:
    VideoRoot* video = nullptr;
    GameObject* button = nullptr;
    void Update() override {
        if (video) SetButtonPicture(button, video->playerPlaying() ? icons::kPause : icons::kPlay);
    }
};

}  // namespace

ARShowFullScreen& BuildARFullScreen(GameObject& canvas, ARMediaCtrl& media, VideoRoot& video) {
    auto& view = canvas.AddChild("ARShowFullScreen").AddComponent<ARShowFullScreen>();
    GameObject& bg =
        ui::Panel(canvas, "ARShowFullScreenBG", ui::Fill(), Color::Black()).gameObject();
    view.MyVideo = &video;
    view.MyARMedia = &media;
    view.ARShowFullScreenBG = &bg;
    BuildPicture(bg, view);
    BuildPauseMarks(bg, view);
    BuildControls(bg, view);
    auto& picture = bg.AddComponent<FullScreenPlayPicture>();
    picture.video = &video;
    picture.button = bg.FindChild("ARShowVideoCtrls/ARShowVideoPlayBtn");
    ui::IconButton(
        bg, "ARShowFullScreenCloseBtn", {{1, 1}, {-70, -60}, {100, 100}}, icons::kFullscreenExit,
        "ARShowFullScreen.CloseUI", [&view] { view.CloseUI(); }, kStrip);
    bg.SetActive(false);
    return view;
}

}  // namespace app
