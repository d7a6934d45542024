// The status handler of one target: keeps the "is tracked" flag the activities poll every
// frame and records the name of the target that last became tracked.
#pragma once
#include "engine/ar/tracker.h"

namespace app {

class UETrackableBehaviour : public engine::Component, public engine::ar::StatusHandler {
  public:
    engine::ar::TargetComponent* trackableBehaviour = nullptr;
    bool isTrack = false;
    engine::GameObject* MyModel = nullptr;  // content an activity attached to this target

    // Finds the target component on its own object (unless set) and registers with it; the
    // target drops the handler when it is destroyed.
    void Start() override;
    void OnTrackableStateChanged(int previousStatus, int newStatus) override;
};

}  // namespace app
