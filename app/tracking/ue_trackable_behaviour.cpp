/*
 * Registers with the target component on its own object and turns the tracker's status changes
 * into isTrack and SysValue::nowARName, with a log line for each change.
 */
#include "app/tracking/ue_trackable_behaviour.h"

#include "app/core/sys_value.h"
#include "engine/core/log.h"

namespace app {

using engine::ar::TargetStatus;

void UETrackableBehaviour::Start() {
    // A component assigned beforehand is kept. With none at all the handler is not registered.
    if (!trackableBehaviour)
        trackableBehaviour = gameObject().GetComponent<engine::ar::TargetComponent>();
    if (trackableBehaviour) trackableBehaviour->RegisterHandler(this);
}

void UETrackableBehaviour::OnTrackableStateChanged(int previousStatus, int newStatus) {
    const std::string& n = gameObject().name;
    if (newStatus == static_cast<int>(TargetStatus::ExtendedTracked)) {
        engine::Debug::Log("EXTENDED_TRACKED_" + n);
    } else if (newStatus == static_cast<int>(TargetStatus::Tracked)) {
        // Shared by all handlers, so it names the target tracked most recently and keeps that name
        // after the target is lost.
        SysValue::nowARName = n;
        isTrack = true;
        engine::Debug::Log("TRACKED_" + n);
    } else if (newStatus == static_cast<int>(TargetStatus::Detected)) {
        engine::Debug::Log("DETECTED_" + n);
    } else if (previousStatus == static_cast<int>(TargetStatus::Tracked) &&
               newStatus == static_cast<int>(TargetStatus::NoPose)) {
        isTrack = false;
        engine::Debug::Log("NOT_FOUND_" + n);
    } else {
        engine::Debug::Log("START");
    }
}

}  // namespace app
