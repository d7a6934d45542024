#include "engine/render/pano_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/matrix.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}
uint64_t MixFloat(uint64_t h, float f) {
    return Mix(h, std::bit_cast<uint32_t>(f));
}
}  // namespace

ViewProjection PanoramaView::Projection() const {
    return ProjectionFor(ScreenRect(gameObject()));
}

ViewProjection PanoramaView::ProjectionFor(const Rect& r) const {
    ViewProjection p;
    if (camera) {
        p.rotation = camera->rotation();
        p.verticalFov = camera->fieldOfView;
    }
    p.width = r.width > 0 ? r.width : 1;
    p.height = r.height > 0 ? r.height : 1;
    return p;
}

uint64_t PanoramaView::ContentVersion() const {
    uint64_t h = 14695981039346656037ull;
    if (camera) {
        const Quaternion q = camera->rotation();
        for (float f : {q.x, q.y, q.z, q.w, camera->fieldOfView}) h = MixFloat(h, f);
    }
    h = Mix(h, reinterpret_cast<uintptr_t>(texture.get()));
    if (texture) h = Mix(h, texture->version());
    return h;
}

void PanoramaView::Draw(Frame& frame, const Rect& screenRect) {
    if (!texture || texture->width() <= 0) {
        const float fh = static_cast<float>(frame.height());
        frame.FillBox(ToPixelBox({screenRect.x, fh - screenRect.y - screenRect.height,
                                  screenRect.x + screenRect.width, fh - screenRect.y}),
                      Rgba8::From(emptyColor));
        return;
    }
    drawer_.Draw(frame, screenRect, *texture, ProjectionFor(screenRect));
}

void PanoAnchor::Place() {
    if (!view) return;
    const ViewProjection projection = view->Projection();
    const float scale = CanvasScale();
    const Vec3 at = WorldPosition(gameObject());
    const auto shown = projection.ToScreen(at);
    inFront_ = shown.has_value() && scale > 0;
    if (body) body->SetActive(inFront_);
    if (!inFront_) return;
    RectTransform& rect = gameObject().rect;
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = shown->point / scale;
    // Layout units per world unit at the reference field of view and distance 1. The distance
    // from the eye, not the depth along the view: a marker keeps its size as the view turns,
    // rather than swelling towards the picture's edges.
    ViewProjection reference = projection;
    reference.verticalFov = referenceFov;
    const float distance = std::max(at.Magnitude(), ViewProjection::kNearDepth);
    const float size = projection.FocalLength() / reference.FocalLength() / distance;
    rect.localScale = {size, size, 1};
    for (GameObject* t : turned) {
        // The object's up direction, a small step in space, as it shows in the picture.
        const Vec3 up = WorldRotation(*t) * Vec3{0, 1, 0};
        const auto tip = projection.ToScreen(at + up * (shown->depth * 0.01f));
        if (!tip) continue;
        const Vec2 d = tip->point - shown->point;
        t->rect.rotationZ = std::atan2(-d.x, d.y) * 180.0f / std::numbers::pi_v<float>;
    }
}

}  // namespace engine
