/*
 * Converts between world points and viewport pixels, with one focal length for both axes.
 */
#include "engine/render/view_projection.h"

#include <cmath>
#include <numbers>

namespace engine {

float ViewProjection::FocalLength() const {
    const float halfFov = verticalFov * std::numbers::pi_v<float> / 360.0f;
    // Half the height over the tangent of half the angle: 90 degrees at height 720 gives 360
    // pixels.
    return height * 0.5f / std::tan(halfFov);
}

Vec3 ViewProjection::ToCamera(Vec3 world) const {
    return Quaternion::Inverse(rotation) * world;
}

std::optional<ViewProjection::Projected> ViewProjection::ToScreen(Vec3 world) const {
    const Vec3 c = ToCamera(world);
    // Tested before the division by depth below.
    if (c.z < kNearDepth) return std::nullopt;
    const float f = FocalLength() / c.z;
    return Projected{{width * 0.5f + c.x * f, height * 0.5f + c.y * f}, c.z};
}

Vec3 ViewProjection::RayThrough(Vec2 p) const {
    return rotation * Vec3{p.x - width * 0.5f, p.y - height * 0.5f, FocalLength()};
}

}  // namespace engine
