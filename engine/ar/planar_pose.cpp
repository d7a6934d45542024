#include "engine/ar/planar_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <vector>

namespace engine::ar {

Quaternion RotationFromMatrix(const cv::Matx33d& m) {
    Quaternion q;
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    double w, x, y, z;
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        w = 0.25 / s, x = (m(2, 1) - m(1, 2)) * s, y = (m(0, 2) - m(2, 0)) * s,
        z = (m(1, 0) - m(0, 1)) * s;
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
        w = (m(2, 1) - m(1, 2)) / s, x = 0.25 * s, y = (m(0, 1) + m(1, 0)) / s,
        z = (m(0, 2) + m(2, 0)) / s;
    } else if (m(1, 1) > m(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
        w = (m(0, 2) - m(2, 0)) / s, x = (m(0, 1) + m(1, 0)) / s, y = 0.25 * s,
        z = (m(1, 2) + m(2, 1)) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
        w = (m(1, 0) - m(0, 1)) / s, x = (m(0, 2) + m(2, 0)) / s, y = (m(1, 2) + m(2, 1)) / s,
        z = 0.25 * s;
    }
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    q.x = static_cast<float>(x / n), q.y = static_cast<float>(y / n);
    q.z = static_cast<float>(z / n), q.w = static_cast<float>(w / n);
    return q;
}

Pose PoseFromCorners(const std::array<cv::Point2f, 4>& corners, cv::Size frame, Vec2 size,
                     float verticalFovDegrees) {
    // The solver's frames: the picture in its plane with x right and y down its face (z into
    // it), the camera with y down the frame.
    const float hx = size.x / 2, hy = size.y / 2;
    const std::vector<cv::Point3f> object{{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    const std::vector<cv::Point2f> image(corners.begin(), corners.end());
    const double f = frame.height / 2.0 / std::tan(verticalFovDegrees * std::numbers::pi / 360.0);
    const cv::Matx33d k(f, 0, frame.width / 2.0, 0, f, frame.height / 2.0, 0, 0, 1);
    cv::Vec3d rvec, tvec;
    cv::solvePnP(object, image, k, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE);
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    // Ours: the camera's y up; the target's x right, z towards its top edge, y out of its face.
    const cv::Matx33d flipCamera(1, 0, 0, 0, -1, 0, 0, 0, 1);
    const cv::Matx33d toSolverTarget(1, 0, 0, 0, 0, -1, 0, -1, 0);
    const cv::Matx33d rotation = flipCamera * r * toSolverTarget;
    const cv::Vec3d position = flipCamera * tvec;
    return {{static_cast<float>(position[0]), static_cast<float>(position[1]),
             static_cast<float>(position[2])},
            RotationFromMatrix(rotation)};
}

Pose PoseSmoother::Smooth(const Pose& raw) {
    if (!has_) {
        has_ = true;
        pose_ = raw;
        return pose_;
    }
    // How far it moved, as a share of its distance: a few per mille is jitter.
    const float moved =
        (raw.position - pose_.position).Magnitude() / std::max(1e-3f, raw.position.Magnitude());
    const float follow = std::clamp(0.3f + moved * 60.0f, 0.3f, 1.0f);
    pose_.position = pose_.position + (raw.position - pose_.position) * follow;
    pose_.rotation = Quaternion::Slerp(pose_.rotation, raw.rotation, follow);
    return pose_;
}

}  // namespace engine::ar
