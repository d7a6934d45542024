// The AR multimedia screen: the camera picture with the content of the recognised picture drawn
// on it, the title bar with the way back, a hint while nothing is recognised, and the play/pause
// control of a video shown.
#include "app/arlearn/ar_media_ctrl.h"
#include "app/core/main_language.h"
#include "app/media/video_root.h"
#include "app/scenes/ar_holders.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/video_panel.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/ar_content_view.h"
#include "engine/ar/camera_view.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kOverCamera{0.07f, 0.2f, 0.36f, 0.85f};
constexpr Color kNoPicture{0.12f, 0.14f, 0.17f, 1};

void BuildTopBar(GameObject& root, ARMediaCtrl& ctrl, MainLanguage& lang) {
    GameObject& bar =
        ui::Panel(root, "ARShowTopBar", {{0.5f, 1}, {0, -60}, {720, 120}}, kOverCamera)
            .gameObject();
    bar.rect.anchorMin = {0, 1};
    bar.rect.anchorMax = {1, 1};
    bar.rect.sizeDelta = {0, 120};
    Button& back = ui::ButtonWith(bar, "ARShowBackBtn", {{0, 0.5f}, {100, 0}, {160, 76}},
                                  ui::T("返回", "返回"), "ARMediaCtrl.CloseUI",
                                  [&ctrl] { ctrl.CloseUI(); }, {1, 1, 1, 0.16f});
    lang.ARShowBackText = &NamedCaption(back, "ARShowBackText");
    ctrl.ARShowTitle = &ui::Label(bar, "ARShowTitle", {{0.5f, 0.5f}, {90, 0}, {500, 100}}, "",
                                  theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
}

void BuildScanHint(GameObject& root, ARMediaCtrl& ctrl) {
    GameObject& card =
        ui::Panel(root, "ARShowScanHint", {{0.5f, 0}, {0, 150}, {600, 110}}, kOverCamera)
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
    toggle.gameObject().SetActive(false);
    ctrl.ARShowVideoBtn = &toggle.gameObject();
    GameObject& mark = mainui::Icon(root, "ARShowVideoPlay", {{0.5f, 0.5f}, {0, 0}, {200, 200}},
                                    icons::kPlayCircle, 180, {1, 1, 1, 0.9f})
                           .gameObject();
    mark.SetActive(false);
    ctrl.ARShowVideoPlay = &mark;
}

}  // namespace

ARMediaCtrl& BuildARMediaScreen(GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader) {
    auto& ctrl = canvas.AddChild("ARMediaCtrl").AddComponent<ARMediaCtrl>();
    ctrl.MyLoader = &loader;
    ctrl.MyAudio = &BuildAudioRoot(canvas, "ARShowAudio");
    GameObject& root = ui::Panel(canvas, "ARShowRoot", ui::Fill(), kNoPicture).gameObject();
    ctrl.ARShowRoot = &root;
    ui::Node(root, "ARShowCameraView", ui::Fill()).AddComponent<ar::CameraView>();
    ui::Node(root, "ARShowContentView", ui::Fill()).AddComponent<ar::ARContentView>().content =
        loader.ARTargetParent;
    // The video plays off screen; the surface on the target shows its pictures. Its player must
    // stay active to play, so the panel waits beside the screen.
    GameObject& videoHolder = ui::Node(root, "ARShowVideo", {{0.5f, 0.5f}, {2000, 0}, {720, 1112}});
    ctrl.MyVideo = BuildVideoPanel(videoHolder, "ARShowVideoRoot").root;
    const ARHolders holders = BuildARHolders(*ctrl.MyVideo);
    ctrl.ARVideoRoot = holders.videoRoot;
    ctrl.ARImageRoot = holders.imageRoot;
    ctrl.ARImage = holders.image;
    BuildTopBar(root, ctrl, lang);
    BuildScanHint(root, ctrl);
    BuildVideoControls(root, ctrl);
    root.SetActive(false);
    return ctrl;
}

}  // namespace app
