/*
 * Keeps the titles, markers, camera direction and picture of the shown stage in step. SetUI opens
 * the help and stage 0. SetMarkers carries a stage change: it clears the old markers, stores the
 * stage number, then starts one task for the title layout and one for the picture. Both the
 * picture load and the pin notice can be overtaken while they wait, so each takes a number from
 * its counter and gives up once a newer one exists. CloseUI raises the picture counter for the
 * same reason.
 */
#include "app/panorama/sur_menu_ctrl.h"

#include "app/core/sys_value.h"
#include "app/panorama/camera_controller_by_gyro.h"
#include "app/panorama/maker_ctrl.h"
#include "app/panorama/sur_main_ctrl.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

using engine::Quaternion;
using engine::Vec3;

void SurMenuCtrl::SetUI() {
    SetHelpUI();
    if (PanoLogo && MyMainCtrl) {
        const auto& logo = MyMainCtrl->Media().picture2D;
        PanoLogo->sprite = logo ? engine::Sprite::Create(logo) : nullptr;
        PanoLogo->gameObject().SetActive(logo != nullptr);
    }
    SetMarkers(0);
}

void SurMenuCtrl::Update() {
    if (!SurMenuRotate || !MyMainCtrl || !MyMainCtrl->SurUIRoot ||
        !MyMainCtrl->SurUIRoot->activeInHierarchy())
        return;
    SurMenuRotate->text = RotateIcon[MyGyro && MyGyro->isActive ? 1 : 0];
    // Without a gyroscope (the desktop window) the button would turn the view by nothing.
    SurMenuRotate->gameObject().parent()->SetActive(engine::Input::gyroSupported);
}

// Markers point into the course's pins: none outlives the stage it was made for, even when the
// course has no such stage.
void SurMenuCtrl::SetMarkers(int NowPano) {
    if (MyMakerCtrl) MyMakerCtrl->RemoveMaker();
    api::PointData* course = MyMainCtrl ? MyMainCtrl->Course() : nullptr;
    // A rejected number leaves nowStage, the titles and the picture as they were, but the old
    // markers are already gone.
    if (!course || NowPano < 0 || NowPano >= static_cast<int>(course->stages.size())) {
        engine::Debug::LogWarning("panorama: no stage " + std::to_string(NowPano));
        return;
    }
    // Must be set before LoadPanoPic starts: that task reads the stage from this field, not from
    // an argument.
    nowStage = NowPano;
    const api::PointStages& stage = course->stages[static_cast<size_t>(NowPano)];
    if (SurMenuPlaceText)
        SurMenuPlaceText->text = SysValue::nowPointTitle ? SysValue::nowPointTitle->title : "";
    if (SurMenuLocText) SurMenuLocText->text = stage.title;
    StartTask(ReLayout());
    // A stage without media keeps the camera's present direction.
    if (const PointStageMedia* media = MyMainCtrl->Media().Stage(NowPano))
        SetCameraRot(media->stage_rot);
    StartTask(LoadPanoPic());
    if (!MyMakerCtrl) return;
    if (MyMakerCtrl->MakerBtnObj) MyMakerCtrl->MakerBtnObj->SetActive(true);
    for (size_t i = 0; i < stage.pins.size(); ++i)
        MyMakerCtrl->GenMarker(static_cast<int>(i),
                               course->stages[static_cast<size_t>(NowPano)].pins[i]);
    if (MyMakerCtrl->MakerBtnObj) MyMakerCtrl->MakerBtnObj->SetActive(false);
}

Quaternion SurMenuCtrl::CameraRotFor(Vec3 nowRot) {
    const Vec3 look{-nowRot.x, -nowRot.y, nowRot.z};
    if (look.SqrMagnitude() < 1e-10f) return Quaternion::Identity();
    const Vec3 flat{look.x, 0, look.z};
    // For nowRot (0, -1, 0), look is (0, 1, 0) and its flat part is zero, so there is no heading
    // to take from it; the pitch becomes 270, straight up. The limit scales with look's own
    // squared length, so the outcome depends on the direction and not on the vector's length.
    if (flat.SqrMagnitude() < 1e-10f * look.SqrMagnitude())
        return Quaternion::Euler(look.y > 0 ? 270.0f : 90.0f, 0, 0);
    return Quaternion::LookRotation(look);
}

void SurMenuCtrl::SetCameraRot(Vec3 nowRot) {
    if (MyCamera) MyCamera->SetRotation(CameraRotFor(nowRot));
}

// The previous picture goes before the next one loads, so two 4096 x 2048 pictures are never
// held at once. A stage without a picture shows the view's plain backdrop rather than the last
// stage's place; a load overtaken by a later stage change is dropped.
engine::Task SurMenuCtrl::LoadPanoPic() {
    const int load = ++pictureLoads_;
    if (SurMenuLoadingMask) SurMenuLoadingMask->SetActive(true);
    ReleasePicture();
    engine::Resources::UnloadUnusedAssets();
    api::PointData* course = MyMainCtrl ? MyMainCtrl->Course() : nullptr;
    const std::string link = course && nowStage < static_cast<int>(course->stages.size())
                                 ? course->stages[static_cast<size_t>(nowStage)].picturePath
                                 : std::string();
    if (link.empty()) {
        engine::Debug::LogWarning("panorama: stage " + std::to_string(nowStage) +
                                  " has no picture");
    } else {
        auto request = engine::WebRequest::Get(link);
        co_await request;
        // If load 1 is waiting when a stage change starts load 2, load 1 finds 1 != 2 here and
        // returns without touching the view or the mask, which now belong to load 2.
        if (load != pictureLoads_) co_return;
        auto picture = std::make_shared<engine::Texture2D>();
        picture->name = "panorama";
        // Bytes that do not decode leave the view empty, since ReleasePicture has already cleared
        // it, and the mask is still taken away below.
        if (picture->LoadImage(request->bytes()) && PanoView)
            PanoView->texture = std::move(picture);
        request.reset();
        engine::Resources::UnloadUnusedAssets();
    }
    if (SurMenuLoadingMask) SurMenuLoadingMask->SetActive(false);
}

void SurMenuCtrl::ReleasePicture() {
    if (PanoView) PanoView->texture.reset();
}

void SurMenuCtrl::CloseUI() {
    ++pictureLoads_;  // a picture still loading is dropped when it comes
    if (SurMenuLoadingMask) SurMenuLoadingMask->SetActive(false);
    ReleasePicture();
    if (PanoLogo) PanoLogo->sprite.reset();
    if (MyMakerCtrl) MyMakerCtrl->RemoveMaker();
}

// Runs after the titles have changed. It waits two frames, sets a spacing of 0.1, waits two more
// and returns to 0, so both groups see a changed value and end with no spacing.
engine::Task SurMenuCtrl::ReLayout() {
    for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
    for (engine::LayoutGroup* g : {SurMenuPlaceBG, SurMenuLocBG})
        if (g) g->SetSpacing(0.1f);
    for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
    for (engine::LayoutGroup* g : {SurMenuPlaceBG, SurMenuLocBG})
        if (g) g->SetSpacing(0);
}

const std::vector<engine::GameObject*>& SurMenuCtrl::HelpPages() const {
    return SysValue::ischina && !SurHelpFileCn.empty() ? SurHelpFileCn : SurHelpFile;
}

// Hides the pages of both sets, not just the current one, so a page of the other edition cannot
// stay visible. With HelpPage 1, dot 1 takes entry 1 of the size and colour pairs and the other
// dots take entry 0.
void SurMenuCtrl::ShowHelpPage() {
    for (const auto* set : {&SurHelpFile, &SurHelpFileCn})
        for (engine::GameObject* page : *set)
            if (page) page->SetActive(false);
    const auto& pages = HelpPages();
    if (HelpPage >= 0 && HelpPage < static_cast<int>(pages.size()) &&
        pages[static_cast<size_t>(HelpPage)])
        pages[static_cast<size_t>(HelpPage)]->SetActive(true);
    for (size_t i = 0; i < SurHelpDots.size(); ++i) {
        const size_t kind = static_cast<int>(i) == HelpPage ? 1 : 0;
        SurHelpDots[i]->fontSize = SurHelpDotSize[kind];
        SurHelpDots[i]->color = SurHelpDotSprite[kind];
    }
}

void SurMenuCtrl::SetHelpUI() {
    HelpPage = 0;
    if (SurHelpRoot) SurHelpRoot->SetActive(true);
    ShowHelpPage();
}

void SurMenuCtrl::CloseHelpUI() {
    if (SurHelpRoot) SurHelpRoot->SetActive(false);
}

// The number of dots sets the range. With three dots, going back from page 0 gives -1 and going on
// from page 2 gives 3; both are refused and the same page is shown again.
void SurMenuCtrl::HelpNextUI(bool isNext) {
    const int next = HelpPage + (isNext ? 1 : -1);
    if (next >= 0 && next < static_cast<int>(SurHelpDots.size())) HelpPage = next;
    ShowHelpPage();
}

void SurMenuCtrl::SetGyro() {
    if (MyGyro) MyGyro->isActive = !MyGyro->isActive;
}

void SurMenuCtrl::ShowPinHint(const std::string& text) {
    if (!SurPinHint) return;
    SurPinHint->text = text;
    SurPinHint->gameObject().SetActive(true);
    // A second notice within the wait raises the counter to 2, so the first timer wakes holding 1
    // and hides nothing; the second notice gets its full time.
    StartTask(HidePinHint(++pinHints_));
}

engine::Task SurMenuCtrl::HidePinHint(int shown) {
    co_await engine::WaitForSeconds{kPinHintSeconds};
    if (shown == pinHints_ && SurPinHint) SurPinHint->gameObject().SetActive(false);
}

}  // namespace app
