// Photo capture of AR multimedia: the posing screen (the camera picture with the model copy in
// front of it, a hint, the shutter and the way back) and over it the photo view (the picture
// taken, save and retake, and the message that tells what the save did).
#include <cmath>
#include <numbers>

#include "app/arlearn/ar_photo_ctrl.h"
#include "app/arlearn/ar_photo_touch.h"
#include "app/core/main_language.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/camera_view.h"

namespace app {

using namespace engine;

namespace {

using mainui::kOverCamera;

// A short shutter click: a burst of noise that dies away within a tenth of a second.
std::shared_ptr<AudioClip> MakeShutterSound() {
    constexpr int kRate = 22050, kCount = kRate / 8;
    std::vector<float> samples(kCount);
    uint32_t state = 12345;
    for (int i = 0; i < kCount; ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        const float t = static_cast<float>(i) / kRate;
        const float second = t > 0.05f ? std::exp(-60 * (t - 0.05f)) : 0;
        samples[i] = 0.4f * noise * (std::exp(-60 * t) + 0.7f * second);
    }
    auto clip = AudioClip::Create("CameraSound", kCount, 1, kRate);
    clip->SetData(samples, 0);
    return clip;
}

// The anchor 0.25 m ahead of the camera: the parent turns the design's metres into the data
// sets' millimetres, and the anchor's own scale and half turn make a model built for standing
// on a printed picture face the camera at posing sizes.
GameObject& BuildCameraPoint() {
    GameObject& space = Engine::Get().CreateObject("ARPhotoCameraSpace");
    space.transform.localScale = {1000, 1000, 1000};
    GameObject& point = space.AddChild("ARCameraPoint");
    point.transform.localPosition = ARPhotoCtrl::kAnchorHome;
    point.transform.localScale = {0.01f, 0.01f, 0.01f};
    point.transform.localRotation = Quaternion::Euler(0, 180, 0);
    return point;
}

void BuildPosing(GameObject& root, ARPhotoCtrl& ctrl) {
    auto& camera = ui::Node(root, "ARPhotoCameraView", ui::Fill()).AddComponent<ar::CameraView>();
    auto& view = ui::Node(root, "ARPhotoView", ui::Fill()).AddComponent<View3D>();
    ctrl.ARCameraPoint = &BuildCameraPoint();
    view.content = ctrl.ARCameraPoint->parent();
    view.backdrop = &camera;
    ctrl.ARView = &view;
    ctrl.ARTexture = std::make_shared<Texture2D>();
    ctrl.ARTexture->name = "ARTexture";

    mainui::CameraTopBar(root, "ARPhotoTopBar", "ARPhotoCloseBtn", "ARPhotoTitle",
                         ui::T("AR拍照", "AR拍照"), "ARPhotoCtrl.CloseUI",
                         [&ctrl] { ctrl.CloseUI(); });
    // Above the shutter: at the top it would hide the head of the model at its starting pose.
    GameObject& hint =
        ui::Panel(root, "ARPhotoHint", {{0.5f, 0}, {0, 270}, {640, 72}}, kOverCamera).gameObject();
    ui::Label(hint, "ARPhotoHintText", ui::Fill(),
              ui::T("按住拖曳移動，兩指旋轉和縮放", "按住拖曳移动，两指旋转和缩放"),
              theme::kSmallSize, TextAnchor::MiddleCenter, theme::kOnColour);
    ui::IconButton(
        root, "ARPhotoShutterBtn", {{0.5f, 0}, {0, 140}, {160, 160}}, icons::kPhotoCamera,
        "ARPhotoCtrl.TakePic",
        [&ctrl] {
            ctrl.SoundPlay();
            ctrl.TakePic();
        },
        theme::kAccentWarm);
}

void BuildPhotoView(GameObject& canvas, ARPhotoCtrl& ctrl, MainLanguage& lang) {
    GameObject& root =
        ui::Panel(canvas, "ARPhotoViewRoot", ui::Fill(), {0.1f, 0.11f, 0.13f, 1}).gameObject();
    ui::Panel(root, "ARPhotoImageFrame", {{0.5f, 0.5f}, {0, 90}, {576, 1008}}, theme::kCard);
    GameObject& image = ui::Node(root, "ARPhotoImage", {{0.5f, 0.5f}, {0, 90}, {540, 960}});
    ctrl.ARPhotoImage = &image.AddComponent<RawImage>();
    ctrl.ARPhotoImage->color = Color::White();
    ui::ButtonWith(
        root, "ARPhotoRetakeBtn", {{0.5f, 0}, {-150, 100}, {260, 96}}, ui::T("重拍", "重拍"),
        "ARPhotoCtrl.ClosePhotoUI", [&ctrl] { ctrl.ClosePhotoUI(); }, theme::kQuiet);
    ui::ButtonWith(
        root, "ARPhotoSaveBtn", {{0.5f, 0}, {150, 100}, {260, 96}}, ui::T("儲存照片", "储存照片"),
        "ARPhotoCtrl.SavePic", [&ctrl] { ctrl.SavePic(); }, theme::kAccent);
    GameObject& msg =
        ui::Panel(root, "ARPhotoSaveMsg", {{0.5f, 0.5f}, {0, 90}, {560, 160}}, {0, 0, 0, 0.8f})
            .gameObject();
    ctrl.SaveMsgTexts = {
        ui::T("此圖片已儲存至您的裝置", "此图片已储存至您的装置"),
        ui::T("無法儲存此圖片，請確認裝置的儲存空間", "无法储存此图片，请确认装置的储存空间")};
    ctrl.ARPhotoSaveMsgText = &ui::Label(
        msg, "ARLearnScreenShotMsgText", {{0.5f, 0.5f}, {0, 0}, {520, 140}}, ctrl.SaveMsgTexts[0],
        theme::kBodySize, TextAnchor::MiddleCenter, theme::kOnColour);
    lang.ARLearnScreenShotMsgText = ctrl.ARPhotoSaveMsgText;
    msg.SetActive(false);
    ctrl.ARPhotoSaveMsg = &msg;
    root.SetActive(false);
    ctrl.ARPhotoViewRoot = &root;
}

}  // namespace

ARPhotoCtrl& BuildARPhotoScreen(GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader, AudioRoot& audio) {
    auto& ctrl = canvas.AddChild("ARPhotoCtrl").AddComponent<ARPhotoCtrl>();
    auto& touch = canvas.AddChild("ARPhotoTouch").AddComponent<ARPhotoTouch>();
    touch.MyCtrl = &ctrl;
    ctrl.MyTouch = &touch;
    ctrl.MyAudio = &audio;
    ctrl.MyLoader = &loader;
    ctrl.CameraSound = MakeShutterSound();
    GameObject& root = ui::Panel(canvas, "ARPhotoRoot", ui::Fill(), Color::Black()).gameObject();
    ctrl.ARPhotoRoot = &root;
    BuildPosing(root, ctrl);
    root.SetActive(false);
    BuildPhotoView(canvas, ctrl, lang);
    return ctrl;
}

}  // namespace app
