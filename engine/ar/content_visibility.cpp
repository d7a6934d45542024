#include "engine/ar/content_visibility.h"

#include "engine/assets/model.h"

namespace engine::ar {

bool ContentVisibility::IsFound(int status) {
    return status >= static_cast<int>(TargetStatus::Detected);
}

void ContentVisibility::Start() {
    target_ = gameObject().GetComponent<TargetComponent>();
    if (target_) target_->RegisterHandler(this);
}

void ContentVisibility::OnDestroy() {
    if (target_ && !target_->IsDestroyed()) target_->UnregisterHandler(this);
}

void ContentVisibility::OnTrackableStateChanged(int previousStatus, int newStatus) {
    if (IsFound(newStatus) != IsFound(previousStatus)) ShowContent(IsFound(newStatus));
}

void ContentVisibility::ShowContent(bool on) {
    for (const auto& child : gameObject().children())
        for (ModelPart* mesh : child->GetComponentsInChildren<ModelPart>()) mesh->SetEnabled(on);
}

}  // namespace engine::ar
