// One perspective projection for a camera at the origin, shared by everything that draws or hits
// what a camera sees: the panorama picture, the markers standing in it, and taps on them.
//
// Camera space follows the engine's convention: +x right, +y up, +z forward. The field of view
// is vertical, as the engine's cameras give it; the horizontal one follows from the viewport's
// shape. Screen points are pixels from the viewport's lower-left corner, y up (as touches are
// given, relative to the viewport).
#pragma once
#include <optional>

#include "engine/core/math.h"

namespace engine {

struct ViewProjection {
    Quaternion rotation;          // the camera's rotation in the world
    float verticalFov = 60;       // degrees
    float width = 1, height = 1;  // viewport, pixels

    // Distance in pixels from the eye to the image plane: a world size s at depth d shows
    // s * FocalLength() / d pixels large.
    float FocalLength() const;
    // The world point in camera space (depth along z).
    Vec3 ToCamera(Vec3 world) const;
    // Where a world point shows on the viewport, and its depth; nothing for a point at or
    // behind the eye's plane (depth below kNearDepth).
    struct Projected {
        Vec2 point;
        float depth = 0;
    };
    std::optional<Projected> ToScreen(Vec3 world) const;
    // The world direction of the ray through a viewport point (not normalised: its camera-space
    // z is FocalLength()).
    Vec3 RayThrough(Vec2 screenPoint) const;

    static constexpr float kNearDepth = 1e-3f;
};

}  // namespace engine
