// A target's pose from where its corners lie in a camera frame, and the filter that steadies it.
// The camera is the AR view's pinhole (docs/ar-dataset.md): principal point at the frame's
// centre, its vertical field of view across the frame's height.
#pragma once
#include <array>
#include <opencv2/core.hpp>

#include "engine/ar/tracker.h"

namespace engine::ar {

// The pose, in the tracker's camera space, of a target of `printedSize` whose picture's corners
// (top left, top right, bottom right, bottom left) are seen at `corners` in a frame of `frame`
// pixels.
Pose PoseFromCorners(const std::array<cv::Point2f, 4>& corners, cv::Size frame, Vec2 printedSize,
                     float verticalFovDegrees);

// The rotation that a 3x3 rotation matrix makes (its columns are the rotated axes).
Quaternion RotationFromMatrix(const cv::Matx33d& m);

// Steadies poses against the jitter of corner estimates: small moves are followed slowly, large
// ones (the pupil moving the phone) at once, so content neither shivers nor lags behind.
class PoseSmoother {
  public:
    Pose Smooth(const Pose& raw);
    void Reset() { has_ = false; }

  private:
    bool has_ = false;
    Pose pose_;
};

}  // namespace engine::ar
