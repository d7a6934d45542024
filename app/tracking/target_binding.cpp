/*
 * Puts activity content onto the target objects that DynamicDataSetLoader has adopted. A model is
 * bound to its handler in advance and waits hidden, while the video and picture holders are moved
 * under a target when they are to be shown, both through AttachToTarget; ParkAtOrigin takes a
 * holder off again. Handlers found by TargetNamed belong to the loaded data set, so they must not
 * be kept past its unloading.
 */
#include "app/tracking/target_binding.h"

#include "app/tracking/dynamic_data_set_loader.h"
#include "app/tracking/ue_trackable_behaviour.h"
#include "engine/ar/tracker.h"
#include "engine/assets/mesh.h"

namespace app {

namespace {
constexpr float kModelScale = 0.5f;
constexpr float kModelTurn = 180;
}  // namespace

UETrackableBehaviour* TargetNamed(const DynamicDataSetLoader& loader, const std::string& name) {
    const auto& objects = loader.ARTargetsObj;
    // Both sizes bound the index, since the name is read from one list and the handler from the
    // other.
    for (size_t k = 0; k < objects.size() && k < loader.ARTargetsCtrl.size(); ++k)
        if (objects[k] && objects[k]->name == name) return loader.ARTargetsCtrl[k];
    return nullptr;
}

void StandModelOn(UETrackableBehaviour& handler, engine::GameObject& model) {
    handler.MyModel = &model;
    // Set before the transform, because the local position, scale and rotation below are relative
    // to the new parent.
    model.SetParent(&handler.gameObject());
    model.transform.localPosition = {};
    model.transform.localScale = {kModelScale, kModelScale, kModelScale};
    model.transform.localRotation = engine::Quaternion::Euler(0, kModelTurn, 0);
    model.SetActive(false);
}

void SetTargetsTracking(DynamicDataSetLoader& loader, bool isAcvate) {
    for (UETrackableBehaviour* h : loader.ARTargetsCtrl) {
        if (!h) continue;
        // Resuming does not set the flag back: it stays false until OnTrackableStateChanged
        // reports the target as tracked again.
        if (!isAcvate) h->isTrack = false;
        h->SetEnabled(isAcvate);
        if (auto* target = h->gameObject().GetComponent<engine::ar::TargetComponent>())
            target->SetEnabled(isAcvate);
    }
}

void AttachToTarget(engine::GameObject& holder, engine::GameObject& target) {
    holder.SetParent(&target);
    holder.transform.localPosition = {};
    holder.transform.localRotation = {};
    holder.SetActive(true);
}

void ParkAtOrigin(engine::GameObject* holder) {
    if (!holder) return;
    holder->SetParent(nullptr);
    holder->transform.localPosition = {};
    holder->transform.localRotation = {};
}

// The tracker's status handler turned the meshes under a lost target off; a holder moved under
// a newly found one turns its own on.
void ShowVideoOn(engine::GameObject* videoRoot, engine::GameObject& target) {
    if (!videoRoot) return;
    AttachToTarget(*videoRoot, target);
    // A holder without a child is still moved to the target, but there is no surface to turn on.
    if (videoRoot->childCount() == 0) return;
    engine::GameObject& surface = videoRoot->child(0);
    surface.SetActive(true);
    engine::SetMeshesEnabled(surface, true);
}

void ShowPictureOn(engine::GameObject* imageRoot, engine::GameObject* image,
                   engine::GameObject& target, std::shared_ptr<engine::Texture2D> picture,
                   const std::vector<ARData>& sizes, const std::string& name) {
    if (imageRoot) AttachToTarget(*imageRoot, target);
    // Holder and plane are optional separately: without a plane the holder still moves, but no
    // picture is set and nothing is scaled.
    if (!image) return;
    if (auto* plane = image->GetComponent<engine::MeshRenderer>()) {
        plane->SetEnabled(true);
        // All parts of the mesh share the one texture, so the picture appears whichever part is
        // drawn.
        for (auto& part : plane->parts) part.material.texture = picture;
    }
    ScalePlaneToTarget(*image, sizes, name);
}

}  // namespace app
