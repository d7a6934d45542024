/*
 * Switches a target's child content on or off as tracking finds or loses the target, acting only
 * when the status crosses that border.
 */
#include "engine/ar/content_visibility.h"

#include "engine/assets/model.h"

namespace engine::ar {

bool ContentVisibility::IsFound(int status) {
    return status >= static_cast<int>(TargetStatus::Detected);
}

void ContentVisibility::Start() {
    if (auto* target = gameObject().GetComponent<TargetComponent>()) target->RegisterHandler(this);
}

void ContentVisibility::OnTrackableStateChanged(int previousStatus, int newStatus) {
    // A move from detected to tracked changes nothing, so meshes that other code switched off
    // meanwhile stay off.
    if (IsFound(newStatus) != IsFound(previousStatus)) ShowContent(IsFound(newStatus));
}

void ContentVisibility::ShowContent(bool on) {
    for (const auto& child : gameObject().children()) {
        for (ModelPart* mesh : child->GetComponentsInChildren<ModelPart>()) mesh->SetEnabled(on);
        SetMeshesEnabled(*child, on);  // what the 3D view draws
    }
}

}  // namespace engine::ar
