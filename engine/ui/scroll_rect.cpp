/*
 * Moves a content object inside a viewport: by pointer drags, by the wheel, and on its own by
 * gliding or springing back. Each of these works out an anchored position, and SetContentPosition
 * writes it, updates the scroll bars and tells the listeners. velocity_ links the phases:
 * LateUpdate measures it during a drag, EndDrag keeps or clears it, and Glide uses it up in later
 * frames. Drag does nothing until BeginDrag has recorded the starting points. ContentSizeFitter
 * resizes its object to what the layout group needs.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycast.h"

namespace engine {
namespace {

float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far past an end a pointer drags the content: less and less the further it pulls, never
// more than the viewport's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // Pulled 100 units past the end of a 400 unit view, the content gives way by 400 * (1 - 1 /
    // 1.1375), about 48 units; pulled 400, about 142.
    float pulled = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
    return pulled * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target, reached in about smoothTime seconds; velocity
// carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

// Below this the content counts as at rest (layout units, and layout units a second).
constexpr float kRestDistance = 0.01f;
constexpr float kRestSpeed = 1.0f;
// A drag released after standing still this long does not glide.
constexpr float kStillBeforeRelease = 0.1f;

}  // namespace

ScrollRect::~ScrollRect() {
    EventSystem::Forget(this);
}

// Drag calls that still arrive do nothing until the next BeginDrag, and with no velocity left the
// view does not resume an old glide when it is enabled again.
void ScrollRect::OnDisable() {
    EventSystem::Forget(this);
    dragging_ = false;
    velocity_ = {};
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = PlacementOf(View()).local;
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    if (!content) return ViewBounds();
    Rect r = content->rect.Compute(PlacementOf(View()).local);
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

Vec2 ScrollRect::OffsetToBounds(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds view = ViewBounds(), c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float lo = Axis(c.min, axis) + Axis(delta, axis),
              hi = Axis(c.max, axis) + Axis(delta, axis);
        // Content smaller than the view sits where its pivot puts it (a list at the top).
        float spare = Axis(view.size(), axis) - (hi - lo);
        // The range is widened to the view's size, shared out by the pivot. With a view from 0 to
        // 100 and content 60 high with pivot y 1, lo drops by 40 and hi stays, so the content
        // rests with its top at 100.
        if (spare > 0) {
            float pivot = Axis(content->rect.pivot, axis);
            lo -= spare * pivot;
            hi += spare * (1 - pivot);
        }
        if (lo > Axis(view.min, axis))
            Axis(offset, axis) = Axis(view.min, axis) - lo;
        else if (hi < Axis(view.max, axis))
            Axis(offset, axis) = Axis(view.max, axis) - hi;
    }
    return offset;
}

Vec2 ScrollRect::MaskAxes(Vec2 v) const {
    return {horizontal ? v.x : 0, vertical ? v.y : 0};
}

Vec2 ScrollRect::ToViewLocal(Vec2 screenPoint) const {
    auto inverse = PlacementOf(View()).toCanvas.Inverse();
    Vec2 canvasPoint = ScreenToCanvas(screenPoint);
    return inverse ? inverse->Apply(canvasPoint) : canvasPoint;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    if (!content) return;
    Vec2& at = content->rect.anchoredPosition;
    // An axis that does not scroll keeps its present value, so callers may pass any position. An
    // unchanged position returns before the listeners, which hear only real moves.
    position = {horizontal ? position.x : at.x, vertical ? position.y : at.y};
    if (position == at) return;
    at = position;
    UpdateScrollbars();
    Vec2 normalized = normalizedPosition();
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(normalized);
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        // For content 300 high in a view of 100, hidden is 200; with the tops level the content
        // starts 200 below the view, so y is 200 / 200 = 1. Content pulled past an end gives
        // values outside 0..1.
        float hidden = Axis(c.size(), axis) - Axis(view.size(), axis);
        float shift = Axis(view.min, axis) - Axis(c.min, axis);
        if (hidden <= 0)
            Axis(out, axis) = shift > 0 ? 1.0f : 0.0f;
        else
            Axis(out, axis) = shift / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    if (!content) return;
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 target = content->rect.anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = std::max(0.0f, Axis(c.size(), axis) - Axis(view.size(), axis));
        // Inverse of normalizedPosition: with 200 hidden, 0.25 wants the content's low edge 50
        // below the view's, and the anchored position shifts by the difference from where that
        // edge is now.
        float wantedMin = Axis(view.min, axis) - Axis(position, axis) * hidden;
        Axis(target, axis) += wantedMin - Axis(c.min, axis);
    }
    SetContentPosition(target);
    velocity_ = {};
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::BeginDrag(Vec2 screenPoint) {
    if (!content || !isActiveAndEnabled()) return;
    dragging_ = true;
    velocity_ = {};
    pointerStart_ = ToViewLocal(screenPoint);
    contentStart_ = content->rect.anchoredPosition;
}

void ScrollRect::Drag(Vec2 screenPoint) {
    if (!dragging_ || !content) return;
    // Measured from where the drag began, not from the last call, so the resistance past an end
    // does not add up from call to call.
    Vec2 position = contentStart_ + MaskAxes(ToViewLocal(screenPoint) - pointerStart_);
    Vec2 offset = OffsetToBounds(position - content->rect.anchoredPosition);
    position += offset;
    // The position now sits at the limit and offset points back inside, so subtracting the damped
    // offset lets the content out again by a reduced amount.
    if (movementType == MovementType::Elastic) {
        Vec2 viewSize = ViewBounds().size();
        position.x -= RubberDelta(offset.x, viewSize.x);
        position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentPosition(position);
}

void ScrollRect::EndDrag() {
    dragging_ = false;
    // A finger that stood still before lifting leaves the list where it is.
    if (stillTime_ >= kStillBeforeRelease) velocity_ = {};
}

void ScrollRect::Scroll(Vec2 notches) {
    if (!content || !isActiveAndEnabled()) return;
    Vec2 delta{-notches.x, -notches.y};
    // A wheel over a list that scrolls one way only moves it that way, whichever wheel turned.
    if (vertical && !horizontal && delta.y == 0) delta.y = -delta.x;
    if (horizontal && !vertical && delta.x == 0) delta.x = -delta.y;
    Vec2 position = content->rect.anchoredPosition + MaskAxes(delta) * scrollSensitivity;
    if (movementType != MovementType::Unrestricted)
        position += OffsetToBounds(position - content->rect.anchoredPosition);
    velocity_ = {};
    SetContentPosition(position);
}

void ScrollRect::Glide(float dt) {
    Vec2 offset = OffsetToBounds({});
    // Float noise of the layout is not out of bounds.
    if (std::fabs(offset.x) < kRestDistance) offset.x = 0;
    if (std::fabs(offset.y) < kRestDistance) offset.y = 0;
    if (offset == Vec2{} && velocity_ == Vec2{}) return;
    Vec2 position = content->rect.anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float& speed = Axis(velocity_, axis);
        float& at = Axis(position, axis);
        float out = Axis(offset, axis);
        if (movementType == MovementType::Elastic && out != 0) {
            float target = at + out;
            at = SmoothDamp(at, target, speed, elasticity, dt);
            if (std::fabs(target - at) < kRestDistance) {
                at = target;
                speed = 0;
            }
        } else if (inertia) {
            // The power makes the slowdown independent of the frame rate: two half seconds at
            // 0.135 leave the same 13.5 percent of the speed as one whole second.
            speed *= std::pow(decelerationRate, dt);
            if (std::fabs(speed) < kRestSpeed) speed = 0;
            at += speed * dt;
        } else {
            speed = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        Vec2 back = OffsetToBounds(position - content->rect.anchoredPosition);
        position += back;
        // Only the axis that hit an end loses its speed; the other glides on.
        if (back.x != 0) velocity_.x = 0;
        if (back.y != 0) velocity_.y = 0;
    }
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    if (!dragging_) Glide(dt);
    Vec2 position = content->rect.anchoredPosition;
    if (dragging_ && inertia && hasPrevious_) {
        // The speed a release leaves behind: this frame's motion, smoothed over a few frames.
        Vec2 now = (position - previousPosition_) / dt;
        // At 60 frames a second each frame counts for a sixth; a frame of a tenth of a second or
        // longer replaces the old speed entirely.
        float blend = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * blend;
    }
    stillTime_ = hasPrevious_ && position == previousPosition_ ? stillTime_ + dt : 0;
    previousPosition_ = position;
    hasPrevious_ = true;
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 normalized = normalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? horizontalScrollbar : verticalScrollbar;
        if (!bar) continue;
        float contentSize = Axis(c.size(), axis);
        bar->size =
            contentSize > 0 ? std::clamp(Axis(view.size(), axis) / contentSize, 0.0f, 1.0f) : 1.0f;
        // SetValue clamps, so the handle stays at its end while the content is pulled past it. It
        // does not move the handle itself, so UpdateVisuals has to follow.
        bar->SetValue(Axis(normalized, axis));
        bar->UpdateVisuals();
    }
}

ScrollRect* ScrollRectAt(Vec2 screenPoint) {
    auto hits = RaycastAll(screenPoint);
    if (hits.empty()) return nullptr;
    // Only the topmost hit counts, so an unrelated object drawn over a list keeps the list from
    // being found. A disabled scroll view is passed over in favour of one further up.
    for (GameObject* o = hits.front(); o; o = o->parent()) {
        auto* scroll = o->GetComponent<ScrollRect>();
        if (scroll && scroll->isActiveAndEnabled()) return scroll;
    }
    return nullptr;
}

void ContentSizeFitter::LateUpdate() {
    auto* group = gameObject().GetComponent<LayoutGroup>();
    GameObject* parent = gameObject().parent();
    if (!group || !parent) return;
    Vec2 wanted = group->PreferredSize();
    // sizeDelta takes the difference, since it need not equal the size: with 500 wanted and 420
    // now, 80 is added.
    Rect now = gameObject().rect.Compute(PlacementOf(*parent).local);
    Vec2& delta = gameObject().rect.sizeDelta;
    // Only a real change: float noise would move the layout (and redraw) every frame.
    if (horizontalFit && std::fabs(wanted.x - now.width) > 1e-3f) delta.x += wanted.x - now.width;
    if (verticalFit && std::fabs(wanted.y - now.height) > 1e-3f) delta.y += wanted.y - now.height;
}

}  // namespace engine
