/*
 * Holds the pinhole projection of the AR view and draws the camera picture, or a simulated printed
 * target, into a frame. CameraView::Draw looks up the active TrackerCamera and leaves the picture
 * to the tracker's source. DrawTargetInView works backwards from the screen: it bounds the paper's
 * pixels, casts a ray through each, and colours it from the point where the ray meets the
 * picture's plane. Camera space has y up and z ahead, while frame rows run downwards, hence the
 * sign changes in y.
 */
#include "engine/ar/camera_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::ar {

namespace {

constexpr float kPaperMargin = 0.06f;  // white border around a printed picture, of its size

// Bilinear sample at (u, v) across the picture (0..1, v from the top).
Rgba8 Sample(const Texture2D& t, float u, float v) {
    // The half pixel puts samples at pixel centres: with a width of 4, u = 0.5 gives x = 1.5, an
    // even mix of pixels 1 and 2. Clamping repeats the edge pixels, and the texture must have
    // pixels for the limits to be valid.
    const float x = std::clamp(u * t.width() - 0.5f, 0.0f, t.width() - 1.0f);
    const float y = std::clamp(v * t.height() - 0.5f, 0.0f, t.height() - 1.0f);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, t.width() - 1), y1 = std::min(y0 + 1, t.height() - 1);
    const float fx = x - x0, fy = y - y0;
    const uint8_t* p = t.pixels().data();
    auto at = [&](int px, int py, int c) {
        return p[(static_cast<size_t>(py) * t.width() + px) * 4 + c];
    };
    uint8_t out[4];
    for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
        const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
        out[c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
    }
    return {out[0], out[1], out[2], out[3]};
}

// Blends by alpha and leaves the pixel opaque. The position is not checked here; DrawTargetInView
// keeps it inside the frame's clip.
void Put(Frame& frame, int x, int y, Rgba8 c) {
    uint8_t* p = frame.Row(y) + static_cast<size_t>(x) * 4;
    const float a = c.a / 255.0f;
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
    p[3] = 255;
}

}  // namespace

float CameraModel::FocalPixels(float viewHeight) const {
    // Half the field of view in radians, hence 360 and not 180. For 60 degrees and a height of
    // 1080 the focal length is 540 / tan(30°), about 935 pixels.
    const float half = verticalFovDegrees * std::numbers::pi_v<float> / 360.0f;
    return viewHeight / 2 / std::tan(half);
}

// Needs a point ahead of the camera (p.z above 0), as it divides by the depth. Here y grows
// upwards, unlike in DrawTargetInView.
Vec2 CameraModel::Project(Vec3 p, const Rect& view) const {
    const float f = FocalPixels(view.height);
    return {view.x + view.width / 2 + f * p.x / p.z, view.y + view.height / 2 + f * p.y / p.z};
}

// Searches the whole object tree on each call. With several enabled cameras the first in root
// order wins, and null means there is none.
TrackerCamera* TrackerCamera::Current() {
    for (GameObject* root : Engine::Get().Roots())
        for (TrackerCamera* camera : root->GetComponentsInChildren<TrackerCamera>())
            if (camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

void CameraView::Draw(Frame& frame, const Rect& screenRect) {
    Tracker& tracker = Tracker::Get();
    TrackerCamera* camera = TrackerCamera::Current();
    if (!tracker.cameraRunning() || !camera) return;
    tracker.source().DrawCameraPicture(frame, FlipToFrame(frame, screenRect),
                                       camera->model.verticalFovDegrees, tracker.Seen());
}

void DrawTargetInView(Frame& frame, const FrameRect& box, const CameraModel& camera,
                      const TargetInfo& target, const Pose& pose) {
    if (!target.picture || target.picture->width() <= 0 || box.height() <= 0) return;
    const Vec2 size = target.size;
    // The picture lies in its local x-z plane, so its normal is the rotated y axis.
    const Vec3 normal = pose.rotation * Vec3{0, 1, 0};
    const Quaternion toLocal = Quaternion::Inverse(pose.rotation);
    const float f = camera.FocalPixels(box.height());
    const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;

    // The paper's corners on screen bound the pixels to visit (all must lie ahead).
    const float m = 1 + 2 * kPaperMargin;
    // The limits start inside out, so the first corner sets all four.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (auto [sx, sz] :
         std::array<std::pair<float, float>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
        const Vec3 p =
            pose.position + pose.rotation * Vec3{sx * size.x * m / 2, 0, sz * size.y * m / 2};
        // A corner at or behind the camera has no usable projection and would spoil the bounds, so
        // the whole target is left out.
        if (p.z <= 1e-3f) return;
        const float px = cx + f * p.x / p.z, py = cy - f * p.y / p.z;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    PixelBox visit{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                   static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY))};
    // The clip also keeps Put within the frame's memory.
    visit = visit.Intersect(ToPixelBox(box)).Intersect(frame.clip);
    // The same for every pixel, so it is worked out once. For a picture 2 ahead that faces the
    // camera, the normal is (0, 0, -1) and this is -2. The middle ray gives along = -1, so t = 2
    // and it lands on the centre, u = v = 0.5.
    const float planeDistance = Vec3::Dot(normal, pose.position);
    for (int y = visit.y0; y < visit.y1; ++y) {
        for (int x = visit.x0; x < visit.x1; ++x) {
            // The ray through the pixel centre meets the picture's plane.
            const Vec3 ray{(x + 0.5f - cx) / f, -(y + 0.5f - cy) / f, 1};
            const float along = Vec3::Dot(normal, ray);
            // A ray nearly parallel to the plane would divide by almost zero.
            if (std::fabs(along) < 1e-6f) continue;
            const float t = planeDistance / along;
            // The plane is met behind the camera, or at it.
            if (t <= 0) continue;
            const Vec3 local = toLocal * (ray * t - pose.position);
            // Local +z is the picture's top, so v runs against z. With a width of 0.2, local.x =
            // -0.1 is the left edge, u = 0.
            const float u = local.x / size.x + 0.5f, v = 0.5f - local.z / size.y;
            if (u < -kPaperMargin || u > 1 + kPaperMargin || v < -kPaperMargin ||
                v > 1 + kPaperMargin)
                continue;
            // Pixels between the picture's edge and the paper's take the plain paper colour.
            const bool onPicture = u >= 0 && u <= 1 && v >= 0 && v <= 1;
            Put(frame, x, y, onPicture ? Sample(*target.picture, u, v) : Rgba8{250, 250, 247, 255});
        }
    }
}

}  // namespace engine::ar
