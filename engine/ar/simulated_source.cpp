#include "engine/ar/simulated_source.h"

#include <algorithm>
#include <cmath>

#include "engine/ar/camera_view.h"

namespace engine::ar {

namespace {

// Where a portrait phone view shows a face-on target this wide: 60 % of the width.
constexpr float kDistancePerWidth = 2.566f;
constexpr float kStackSpacing = 1.35f;  // target heights between the centres of stacked ones

Rgba8 Mix(Rgba8 a, Rgba8 b, float t) {
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0f, 1.0f)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// A pale wall above a wooden desk, the way a picture lies in front of the phone.
void DrawRoom(Frame& frame, const PixelBox& box) {
    const Rgba8 wallTop{214, 220, 228, 255}, wallBottom{198, 204, 214, 255};
    const Rgba8 deskNear{150, 112, 78, 255}, deskFar{186, 148, 106, 255};
    const float height = static_cast<float>(std::max(1, box.y1 - box.y0));
    const float horizon = 0.22f;  // of the height, from the top
    for (int y = box.y0; y < box.y1; ++y) {
        const float t = (y - box.y0 + 0.5f) / height;
        Rgba8 c = t < horizon ? Mix(wallTop, wallBottom, t / horizon)
                              : Mix(deskFar, deskNear, (t - horizon) / (1 - horizon));
        if (t >= horizon) {  // faint grain running across the desk
            const float grain = 0.5f + 0.5f * std::sin(t * 180.0f + std::sin(t * 23.0f) * 3.0f);
            c = Mix(c, Rgba8{120, 86, 58, 255}, 0.12f * grain);
        }
        frame.FillBox({box.x0, y, box.x1, y + 1}, c);
    }
}

}  // namespace

void SimulatedSource::SetTarget(const std::string& name, TargetStatus status,
                                std::optional<Pose> pose) {
    targets_[name] = {status, pose};
}

TargetStatus SimulatedSource::StatusOf(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? TargetStatus::NoPose : it->second.status;
}

Pose SimulatedSource::DefaultPose(Vec2 size, int slot, int count) {
    count = std::max(count, 1);
    const float distance = kDistancePerWidth * size.x * std::max(1.0f, 0.75f * count);
    const float offset = ((count - 1) / 2.0f - slot) * kStackSpacing * size.y;
    // The picture's top edge (+z) up, its face (+y) towards the camera.
    return {{0, offset, distance}, Quaternion::LookRotation({0, 1, 0}, {0, 0, -1})};
}

Observation SimulatedSource::Observe(const TargetInfo& target) {
    auto it = targets_.find(target.name);
    if (it == targets_.end() || it->second.status == TargetStatus::NoPose) return {};
    if (it->second.pose) return {it->second.status, *it->second.pose};
    // Targets without a pose of their own are stacked in name order.
    int slot = 0, count = 0;
    for (const auto& [name, wanted] : targets_) {
        if (wanted.status == TargetStatus::NoPose || wanted.pose) continue;
        if (name < target.name) ++slot;
        ++count;
    }
    return {it->second.status, DefaultPose(target.size, slot, count)};
}

void SimulatedSource::DrawCameraPicture(Frame& frame, const FrameRect& box,
                                        float verticalFovDegrees, const std::vector<Seen>& seen) {
    const PixelBox pixels = ToPixelBox(box).Intersect(frame.clip);
    if (pixels.Empty()) return;
    DrawRoom(frame, pixels);
    const CameraModel camera{verticalFovDegrees};
    // Farther pictures first, so nearer ones cover them.
    std::vector<Seen> order = seen;
    std::sort(order.begin(), order.end(), [](const Seen& a, const Seen& b) {
        return a.observation.pose.position.z > b.observation.pose.position.z;
    });
    for (const Seen& s : order) DrawTargetInView(frame, box, camera, *s.target, s.observation.pose);
}

}  // namespace engine::ar
