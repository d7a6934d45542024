// The simulated tracker source: the automation and tests say which targets the camera sees, and
// the camera picture is drawn from their reference pictures at their poses over a plain scene,
// so screenshots of AR screens show what a pupil would see through the phone.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/ar/tracker.h"

namespace engine::ar {

class SimulatedSource : public TrackerSource {
  public:
    // The target's status from the next frame on (by name: it holds for every loaded target of
    // that name, and for later loads, as a picture left in front of the camera would). Without
    // a pose, a target that has one is placed by DefaultPose.
    void SetTarget(const std::string& name, TargetStatus status, std::optional<Pose> pose = {});
    // Every target back to no pose.
    void Clear() { targets_.clear(); }
    TargetStatus StatusOf(const std::string& name) const;

    // Face-on to the camera, upright, at a distance where its width fills a little over half
    // of a portrait view; the slot-th of `count` targets in view is stacked below the previous.
    static Pose DefaultPose(Vec2 size, int slot, int count);

    Observation Observe(const TargetInfo& target) override;
    void DrawCameraPicture(Frame& frame, const FrameRect& box, float verticalFovDegrees,
                           const std::vector<Seen>& seen) override;

  private:
    struct Wanted {
        TargetStatus status = TargetStatus::NoPose;
        std::optional<Pose> pose;
    };
    std::map<std::string, Wanted> targets_;
};

}  // namespace engine::ar
