#include "app/arlearn/ar_photo_ctrl.h"

#include <chrono>

#include "app/arlearn/ar_photo_touch.h"
#include "app/arlearn/photo_file.h"
#include "app/core/null_safe.h"
#include "app/gesture/ui_ctrl_action.h"
#include "app/media/audio_root.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/app/media_scanner.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"

namespace app {

namespace {

std::tm LocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

void ARPhotoCtrl::Awake() {
    if (MyTouch) MyTouch->SetEnabled(false);
}

void ARPhotoCtrl::Pose(bool on) {
    if (MyTouch) MyTouch->SetEnabled(on);
    isCheck = on;
}

void ARPhotoCtrl::SetUI(const engine::GameObject& nowObj) {
    if (MyAudio) MyAudio->StopAudio();
    SetActive(ARPhotoRoot, true);
    Pose(true);
    DropTheme();
    if (!ARCameraPoint) return;
    NowTheme = &engine::Engine::Get().Instantiate(nowObj, ARCameraPoint);
    NowTheme->SetActive(true);
    NowTheme->transform.localPosition = {};
    NowTheme->transform.localRotation = {};
    NowTheme->transform.localScale = {kStartScale, kStartScale, kStartScale};
    // Nothing here casts rays at it, so it carries the tag only, without a collider.
    NowTheme->tag = kThemeTag;
}

void ARPhotoCtrl::Update() {
    if (!NowTheme) return;
    if (!UICtrlAction::isDoubleAct || !isCheck) {
        NowThemeAngle = NowTheme->transform.localRotation.EulerAngles().z;
        return;
    }
    ApplyGestures();
}

// Two fingers turn the model about the camera's axis and pinch it between the scale range.
void ARPhotoCtrl::ApplyGestures() {
    engine::Transform& t = NowTheme->transform;
    const engine::Vec3 e = t.localRotation.EulerAngles();
    t.localRotation = engine::Quaternion::Euler(e.x, e.y, NowThemeAngle + UICtrlAction::nowAngle);
    const float threshold = static_cast<float>(engine::Screen::width() / 10);
    const engine::Vec3 step = ZoomVector * engine::Time::deltaTime();
    if (UICtrlAction::nowDistance > threshold && t.localScale.x < ZoomRange.y)
        t.localScale = t.localScale + step;
    else if (UICtrlAction::nowDistance < -threshold && t.localScale.x > ZoomRange.x)
        t.localScale = t.localScale - step;
    if (t.localScale.x > ZoomRange.y) t.localScale = {ZoomRange.y, ZoomRange.y, ZoomRange.y};
    if (t.localScale.x < ZoomRange.x) t.localScale = {ZoomRange.x, ZoomRange.x, ZoomRange.x};
}

void ARPhotoCtrl::SoundPlay() {
    if (MyAudio && CameraSound) MyAudio->AudioOneShot(CameraSound);
}

void ARPhotoCtrl::TakePic() {
    if (!ARView) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (!ARTexture) ARTexture = std::make_shared<engine::Texture2D>();
    if (ARTexture->width() != w || ARTexture->height() != h) ARTexture->Resize(w, h);
    ARView->RenderToTexture(*ARTexture);
    // An opaque copy: the picture has no transparency of its own.
    NowPic = std::make_shared<engine::Texture2D>(w, h);
    NowPic->name = "NowPic";
    std::vector<uint8_t>& px = NowPic->pixels();
    px = ARTexture->pixels();
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (ARPhotoImage) ARPhotoImage->texture = NowPic;
    OpenPhotoUI();
}

void ARPhotoCtrl::OpenPhotoUI() {
    SetActive(ARPhotoViewRoot, true);
    if (MyLoader) MyLoader->CloseCamera();
    Pose(false);
}

// The message tells what the write did; a failure also goes to the log with its reason.
void ARPhotoCtrl::SavePic() {
    if (!NowPic || (ARPhotoSaveMsg && ARPhotoSaveMsg->activeSelf())) return;
    SetActive(ARPhotoSaveMsg, true);
    const PhotoSaved saved = SavePhoto(*NowPic, engine::MediaScanner::PicturesFolder(), LocalNow());
    lastSaved = saved.path;
    if (ARPhotoSaveMsgText) ARPhotoSaveMsgText->text = SaveMsgTexts[saved.ok ? 0 : 1];
    if (saved.ok)
        ScanFile({saved.path});
    else
        engine::Debug::LogWarning("the photo was not saved: " + saved.why);
    StartTask(WaitSaveMsg());
}

void ARPhotoCtrl::ScanFile(const std::vector<std::string>& path) {
    engine::MediaScanner::ScanFile(path);
}

engine::Task ARPhotoCtrl::WaitSaveMsg() {
    const int round = round_;
    co_await engine::WaitForSeconds(kSaveMsgSeconds);
    if (round != round_) co_return;
    SetActive(ARPhotoSaveMsg, false);
    ClosePhotoUI();
}

// A save message's timer ends with the view it was shown on: left running after a retake, it
// would close the next photo's view.
void ARPhotoCtrl::ClosePhotoUI() {
    ++round_;
    SetActive(ARPhotoSaveMsg, false);
    SetActive(ARPhotoViewRoot, false);
    if (MyLoader) MyLoader->OpenCamera();
    Pose(true);
}

void ARPhotoCtrl::CloseUI() {
    ++round_;
    // Leaving from the photo view: the camera it stopped runs again for the AR screen.
    if (ARPhotoViewRoot && ARPhotoViewRoot->activeSelf()) {
        SetActive(ARPhotoSaveMsg, false);
        SetActive(ARPhotoViewRoot, false);
        if (MyLoader) MyLoader->OpenCamera();
    }
    Pose(false);
    SetActive(ARPhotoRoot, false);
    if (ARCameraPoint) ARCameraPoint->transform.localPosition = kAnchorHome;
    DropTheme();
}

void ARPhotoCtrl::DropTheme() {
    if (NowTheme) engine::Engine::Get().Destroy(*NowTheme);
    NowTheme = nullptr;
}

}  // namespace app
