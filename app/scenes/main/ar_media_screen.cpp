// The AR multimedia screen: the camera picture with the content of the recognised picture drawn
// on it, the title bar with the way back, a hint and the button of the picture list while
// nothing is recognised, the list of pictures to look for, the play/pause and full-screen
// controls of a video shown and the photo button of a model shown.
#include "app/arlearn/ar_media_ctrl.h"
#include "app/core/main_language.h"
#include "app/media/video_play.h"
#include "app/media/video_root.h"
#include "app/scenes/ar_holders.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/scroll_list.h"
#include "app/scenes/video_panel.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/ar_content_view.h"
#include "engine/ar/camera_view.h"

namespace app {

using namespace engine;

namespace {

using mainui::kOverCamera;
// Opaque fill of the root panel behind the camera view; it shows wherever the views above it draw
// nothing.
constexpr Color kNoPicture{0.12f, 0.14f, 0.17f, 1};

// The title starts as an empty string and the controller gets its label through ARShowTitle. The
// callback holds `ctrl` by reference, so the controller has to outlive the button, as with the
// other button callbacks here.
void BuildTopBar(GameObject& root, ARMediaCtrl& ctrl, MainLanguage& lang) {
    const mainui::CameraBar bar =
        mainui::CameraTopBar(root, "ARShowTopBar", "ARShowBackBtn", "ARShowTitle", "",
                             "ARMediaCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(); });
    lang.ARShowBackText = &NamedCaption(*bar.back, "ARShowBackText");
    ctrl.ARShowTitle = bar.title;
}

void BuildScanHint(GameObject& root, ARMediaCtrl& ctrl) {
    GameObject& card =
        ui::Panel(root, "ARShowScanHint", {{0.5f, 0}, {0, 230}, {600, 110}}, kOverCamera)
            .gameObject();
    ui::Label(card, "ARShowScanHintText", ui::Fill(),
              ui::T("請將鏡頭對準課程的圖卡", "请将镜头对准课程的图卡"), theme::kBodySize,
              TextAnchor::MiddleCenter, theme::kOnColour);
    ctrl.ARShowScanHint = &card;
}

void BuildVideoControls(GameObject& root, ARMediaCtrl& ctrl) {
    Button& toggle = ui::IconButton(
        root, "ARShowVideoBtn", {{0.5f, 0}, {0, 150}, {140, 140}}, icons::kPlayCircle,
        "ARMediaCtrl.PlayVideoLock", [&ctrl] { ctrl.PlayVideoLock(); }, kOverCamera);
    // Its picture follows the player: play while paused, pause while playing.
    auto& state = toggle.gameObject().AddComponent<VideoPlay>();
    // The pointer is copied at this moment, so the video panel has to be built and stored in
    // MyVideo before this builder runs; a later change of MyVideo would not reach this component.
    state.videoCtrl = ctrl.MyVideo;
    state.PlayVideoBtn = &toggle.gameObject();
    state.PlayBtn = icons::kPlayCircle;
    state.PauseBtn = icons::kPauseCircle;
    // Starts hidden. The photo button is centred on the same spot, 150 above the bottom middle, so
    // showing both at once would lay one over the other.
    toggle.gameObject().SetActive(false);
    ctrl.ARShowVideoBtn = &toggle.gameObject();
    // A plain icon with no operation bound to it, unlike the toggle above; it sits in the middle
    // of the screen.
    GameObject& mark = mainui::Icon(root, "ARShowVideoPlay", {{0.5f, 0.5f}, {0, 0}, {200, 200}},
                                    icons::kPlayCircle, 180, {1, 1, 1, 0.9f})
                           .gameObject();
    mark.SetActive(false);
    ctrl.ARShowVideoPlay = &mark;
}

// The lock opens the video full screen; the photo button poses the model shown.
void BuildContentButtons(GameObject& root, ARMediaCtrl& ctrl) {
    // Entry 0 is the glyph that the button below is built with, so the two have to stay the same
    // for the first showing to match the state.
    ctrl.VideoLockState = {icons::kFullscreen, icons::kFullscreenExit};
    Button& lock = ui::IconButton(
        root, "ARShowVideoLock", {{1, 0}, {-110, 150}, {120, 120}}, icons::kFullscreen,
        "ARMediaCtrl.VideoLock", [&ctrl] { ctrl.VideoLock(); }, kOverCamera);
    lock.gameObject().SetActive(false);
    ctrl.ARShowVideoLock = &lock.gameObject();
    Button& photo = ui::IconButton(
        root, "ARShowPhotoBtn", {{0.5f, 0}, {0, 150}, {150, 150}}, icons::kPhotoCamera,
        "ARMediaCtrl.PhotoOpen", [&ctrl] { ctrl.PhotoOpen(); }, theme::kAccentWarm);
    photo.gameObject().SetActive(false);
    ctrl.ARShowPhotoBtn = &photo.gameObject();
}

// A coloured edge around the camera picture while the video plays full screen.
void BuildVideoFrame(GameObject& root, ARMediaCtrl& ctrl) {
    GameObject& frame = ui::Node(root, "ARShowVideoFrame", ui::Fill());
    constexpr float kEdge = 10;
    // Each bar is stretched along its side by its anchors. A size of 0 on that axis means exactly
    // the parent's length, and kEdge is the thickness on the other one.
    const struct {
        const char* name;
        Vec2 anchorMin, anchorMax, size;
    } edges[] = {{"Top", {0, 1}, {1, 1}, {0, kEdge}},
                 {"Bottom", {0, 0}, {1, 0}, {0, kEdge}},
                 {"Left", {0, 0}, {0, 1}, {kEdge, 0}},
                 {"Right", {1, 0}, {1, 1}, {kEdge, 0}}};
    for (const auto& e : edges) {
        Image& bar = ui::Panel(frame, std::string("ARShowVideoFrame") + e.name, ui::Fill(),
                               theme::kAccentWarm);
        // Touches on the edge pass through to what lies under it.
        bar.raycastTarget = false;
        bar.gameObject().rect.anchorMin = e.anchorMin;
        bar.gameObject().rect.anchorMax = e.anchorMax;
        // The pivot is the middle of the two anchors, which puts it on the screen's own edge: Top
        // gives (0.5, 1) and Right gives (1, 0.5). The bar then grows inwards by its full 10
        // units; with a centred pivot half of it would lie outside the screen.
        bar.gameObject().rect.pivot = {(e.anchorMin.x + e.anchorMax.x) / 2,
                                       (e.anchorMin.y + e.anchorMax.y) / 2};
        bar.gameObject().rect.anchoredPosition = {};
        bar.gameObject().rect.sizeDelta = e.size;
    }
    frame.SetActive(false);
    ctrl.ARShowVideoFrame = &frame;
}

// The pictures to look for: one entry per question, its picture (child 0) and its title.
void BuildPicList(GameObject& root, ARMediaCtrl& ctrl) {
    GameObject& card =
        ui::Panel(root, "ARShowPicList", {{0.5f, 0.5f}, {0, 60}, {640, 880}}, theme::kCard)
            .gameObject();
    ui::Label(card, "ARShowPicListTitle", {{0.5f, 1}, {0, -50}, {600, 70}},
              ui::T("找一找這些圖卡", "找一找这些图卡"), theme::kHeadingSize,
              TextAnchor::MiddleCenter, theme::kText);
    ui::ScrollList list = ui::ScrollView(card, "ARShowPicListView",
                                         {{0.5f, 0.5f}, {0, -40}, {600, 770}}, 14, theme::kCard);
    ctrl.ARShowPicListRoot = list.content;
    // Copied into a local so that the row builder below can capture it by value; `list` is gone
    // once this function returns, while the template may still be used to make rows.
    const float rowWidth = list.rowWidth;
    ctrl.ARShowPicFrame = &list.content->AddTemplate("ARShowPicFrame", [rowWidth](GameObject& row) {
        row.rect.sizeDelta = {rowWidth, 170};
        row.AddComponent<Image>().color = theme::kCardLine;
        // Has to be added before the title, since the picture is expected as child 0 of the row.
        // It spans 20 to 230 from the row's left edge.
        GameObject& picture = ui::Node(row, "ARShowPicImage", {{0, 0.5f}, {125, 0}, {210, 150}});
        picture.AddComponent<RawImage>().color = Color::White();
        // The centre and width are chosen to leave 20 after the picture and 10 at the right. For a
        // row 560 wide the centre is 245 + 155 = 400 and the width 300, so the title runs from 250
        // to 550.
        ui::Label(row, "ARShowPicTitle",
                  {{0, 0.5f}, {245 + (rowWidth - 250) / 2, 0}, {rowWidth - 260, 150}}, "",
                  theme::kBodySize, TextAnchor::MiddleLeft, theme::kText);
    });
    card.SetActive(false);
    ctrl.ARShowPicList = &card;
}

void BuildPicButton(GameObject& root, ARMediaCtrl& ctrl, MainLanguage& lang) {
    // In these four pairs entry 0 goes with the list hidden and entry 1 with the list shown. The
    // button is built from entry 0 because BuildPicList leaves the card inactive.
    ctrl.PinBtnState = {kOverCamera, theme::kCard};
    ctrl.PinBtnStateText = {"顯示AR掃描提示圖片", "隱藏AR掃描提示圖片"};
    ctrl.PinBtnStateTextCn = {"显示AR扫描提示图片", "隐藏AR扫描提示图片"};
    ctrl.PinBtnStateTextColor = {theme::kOnColour, theme::kBar};
    Button& button = ui::ButtonWith(
        root, "ARShowPicBtn", {{0.5f, 0}, {0, 90}, {480, 90}},
        ui::T(ctrl.PinBtnStateText[0], ctrl.PinBtnStateTextCn[0]), "ARMediaCtrl.ShowPicHint",
        [&ctrl] { ctrl.ShowPicHint(); }, kOverCamera);
    ctrl.ARShowPicBtn = &button.gameObject();
    ctrl.ARShowPicBtnText = &NamedCaption(button, "ARShowPicBtnText");
    // The controller and the language object point at one and the same label, so a text set
    // through either replaces the other's.
    lang.ARShowPicBtnText = ctrl.ARShowPicBtnText;
}

}  // namespace

// Builds in drawing order and in order of need: the audio and video players come before whatever
// takes a pointer or reference to them, and the companion screens come last.
ARMediaCtrl& BuildARMediaScreen(GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader) {
    // The controller sits on its own child of the canvas rather than on the screen's root, so
    // hiding the root leaves its object active.
    auto& ctrl = canvas.AddChild("ARMediaCtrl").AddComponent<ARMediaCtrl>();
    ctrl.MyLoader = &loader;
    ctrl.MyAudio = &BuildAudioRoot(canvas, "ARShowAudio");
    GameObject& root = ui::Panel(canvas, "ARShowRoot", ui::Fill(), kNoPicture).gameObject();
    ctrl.ARShowRoot = &root;
    ui::Node(root, "ARShowCameraView", ui::Fill()).AddComponent<ar::CameraView>();
    // Placed after the camera view so that the content is drawn over the picture. ARTargetParent
    // is read once here, so the loader needs to have it before this call.
    ui::Node(root, "ARShowContentView", ui::Fill()).AddComponent<ar::ARContentView>().content =
        loader.ARTargetParent;
    // The video plays off screen; the surface on the target shows its pictures. Its player must
    // stay active to play, so the panel waits beside the screen.
    GameObject& videoHolder = ui::Node(root, "ARShowVideo", {{0.5f, 0.5f}, {2000, 0}, {720, 1112}});
    ctrl.MyVideo = BuildVideoPanel(videoHolder, "ARShowVideoRoot").root;
    // The holders are built around the video panel's root, so MyVideo must already be set.
    const ARHolders holders = BuildARHolders(*ctrl.MyVideo);
    ctrl.ARVideoRoot = holders.videoRoot;
    ctrl.ARImageRoot = holders.imageRoot;
    ctrl.ARImage = holders.image;
    // Comes after the views and before the controls, which puts the edge over the picture but
    // under the buttons.
    BuildVideoFrame(root, ctrl);
    BuildTopBar(root, ctrl, lang);
    BuildScanHint(root, ctrl);
    BuildVideoControls(root, ctrl);
    BuildContentButtons(root, ctrl);
    BuildPicList(root, ctrl);
    BuildPicButton(root, ctrl, lang);
    root.SetActive(false);
    // Both companions are children of the canvas, not of the root: they are drawn over this screen
    // and do not vanish when the root is hidden.
    ctrl.MyFullScreen = &BuildARFullScreen(canvas, ctrl, *ctrl.MyVideo);
    ctrl.MyPhotoCtrl = &BuildARPhotoScreen(canvas, lang, loader, *ctrl.MyAudio);
    return ctrl;
}

}  // namespace app
