#include "engine/render/pano_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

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
    // The address is mixed in beside the version, so swapping in another picture with an equal
    // version number still changes the result.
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

namespace {

bool BoxesOverlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The point moved the shortest way (left, right, down or up) so that a box of `half` extents
// around it leaves `control`: a way that keeps the whole box on `view` first, else one that
// keeps the point on it; unmoved when no way does.
Vec2 OffControl(Vec2 point, Vec2 half, const Rect& control, const Rect& view) {
    const Rect box{point.x - half.x, point.y - half.y, 2 * half.x, 2 * half.y};
    if (!BoxesOverlap(box, control)) return point;
    const Vec2 ways[] = {
        {control.x - half.x - point.x, 0},
        {control.x + control.width + half.x - point.x, 0},
        {0, control.y - half.y - point.y},
        {0, control.y + control.height + half.y - point.y},
    };
    const Rect inner{view.x + half.x, view.y + half.y, view.width - 2 * half.x,
                     view.height - 2 * half.y};
    for (const Rect& keepOn : {inner, view}) {
        std::optional<Vec2> best;
        for (const Vec2& way : ways)
            if (keepOn.Contains(point + way) && (!best || way.Magnitude() < best->Magnitude()))
                best = way;
        if (best) return point + *best;
    }
    return point;
}

}  // namespace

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
    // Layout units per world unit at the reference field of view and distance 1. The distance
    // from the eye, not the depth along the view: a marker keeps its size as the view turns,
    // rather than swelling towards the picture's edges.
    ViewProjection reference = projection;
    reference.verticalFov = referenceFov;
    const float distance = std::max(at.Magnitude(), ViewProjection::kNearDepth);
    const float size = projection.FocalLength() / reference.FocalLength() / distance;
    rect.localScale = {size, size, 1};
    const Vec2 half = clearance * (size * scale * 0.5f);
    const Rect viewRect = ScreenRect(view->gameObject());
    Vec2 point = shown->point;
    // Twice round: a move off one control can land on a neighbour.
    for (int pass = 0; pass < 2; ++pass)
        for (const GameObject* control : keepClearOf)
            if (control && control->activeInHierarchy())
                point = OffControl(point, half, ScreenRect(*control), viewRect);
    rect.anchoredPosition = point / scale;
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
