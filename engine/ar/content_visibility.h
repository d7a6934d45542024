// The tracker's standard status handler: shows the content placed under a target object while
// the target is found and hides it while it is lost. Content means the meshes (model parts) of
// the object's children, at any depth; their objects' active flags are left to the activities.
#pragma once
#include "engine/ar/tracker.h"

namespace engine::ar {

class ContentVisibility : public Component, public StatusHandler {
  public:
    // Found: detected, tracked or extended tracked. Lost: no pose or limited.
    static bool IsFound(int status);

    // Registers with the target component on its own object; the target drops it when it goes.
    void Start() override;
    void OnTrackableStateChanged(int previousStatus, int newStatus) override;

  private:
    void ShowContent(bool on);
};

}  // namespace engine::ar
