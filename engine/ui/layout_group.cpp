// Horizontal and vertical layout groups. Distances along y are measured down from the group's
// top edge, as a vertical list reads.
#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {
// How far into the free space the content sits: 0 at the left (top), 1 at the right (bottom).
float AlignmentFraction(TextAnchor anchor, int axis) {
    // Relies on the anchors being numbered row by row in threes: index 5 gives 5 % 3 = 2, so 1.0
    // across, and 5 / 3 = 1, so 0.5 down.
    int index = static_cast<int>(anchor);
    int step = axis == 0 ? index % 3 : index / 3;
    return static_cast<float>(step) * 0.5f;
}

float Along(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Top-left anchors, with the child's left edge at x and top edge y below the group's top.
void PlaceFromTopLeft(GameObject& child, float x, float yDown, Vec2 size) {
    RectTransform& rt = child.rect;
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.sizeDelta = size;
    // The position is that of the pivot, with y negative below the top edge: a 100 x 40 child with
    // a centred pivot at x = 10, yDown = 20 gets (60, -40).
    rt.anchoredPosition = {x + size.x * rt.pivot.x, -(yDown + size.y * (1 - rt.pivot.y))};
}
}  // namespace

void LayoutGroup::SetSpacing(float s) {
    if (s == spacing) return;
    spacing = s;
    if (isActiveAndEnabled())
        Layout();
    else
        dirty_ = true;
}

void LayoutGroup::LateUpdate() {
    // Child positions are not among the inputs, so moving a child by hand without resizing it does
    // not trigger a new layout.
    if (dirty_ || CurrentInputs() != laidOut_) Layout();
}

LayoutGroup::Inputs LayoutGroup::CurrentInputs() const {
    Rect area = PlacementOf(gameObject()).local;
    Inputs in{{area.width, area.height},
              spacing,
              paddingLeft,
              paddingRight,
              paddingTop,
              paddingBottom,
              childAlignment,
              {}};
    for (auto& child : gameObject().children()) {
        if (child->IsDestroyed()) continue;
        Rect r = child->rect.Compute(area);
        // Inactive children are recorded too, so that switching one on or off counts as a change.
        in.children.push_back({child.get(), child->activeSelf(), {r.width, r.height}});
    }
    return in;
}

// Child scale is ignored. Heights 40 and 60 with spacing 10 and padding 5 above and below give 40
// + 60 + 10 + 10 = 120.
Vec2 LayoutGroup::PreferredSizeAlong(int axis) const {
    const int cross = 1 - axis;
    Inputs in = CurrentInputs();
    float along = 0, across = 0;
    int placed = 0;
    for (const ChildInput& c : in.children) {
        if (!c.active) continue;
        along += Along(c.size, axis);
        across = std::max(across, Along(c.size, cross));
        ++placed;
    }
    if (placed > 1) along += spacing * static_cast<float>(placed - 1);
    Vec2 size = axis == 0 ? Vec2{along, across} : Vec2{across, along};
    return size + Vec2{paddingLeft + paddingRight, paddingTop + paddingBottom};
}

void LayoutGroup::LayoutAlong(int axis) {
    const int cross = 1 - axis;
    Inputs in = CurrentInputs();
    const Vec2 padStart{paddingLeft, paddingTop};
    const Vec2 padTotal{paddingLeft + paddingRight, paddingTop + paddingBottom};

    float content = 0;
    int placed = 0;
    for (const ChildInput& c : in.children) {
        if (!c.active) continue;
        content += Along(c.size, axis);
        ++placed;
    }
    if (placed > 1) content += spacing * static_cast<float>(placed - 1);

    float surplus = Along(in.size, axis) - Along(padTotal, axis) - content;
    // In a group 300 wide with padding 10 + 10 and content 200, the surplus is 80 and centred
    // content starts at 10 + 40 = 50. A negative surplus makes the content overflow: past the end
    // at fraction 0, on both sides at 0.5.
    float pos = Along(padStart, axis) + surplus * AlignmentFraction(childAlignment, axis);
    for (const ChildInput& c : in.children) {
        if (!c.active) continue;
        // The free space across is worked out per child, so children of different sizes are each
        // aligned on their own.
        float crossFree = Along(in.size, cross) - Along(padTotal, cross) - Along(c.size, cross);
        float crossPos =
            Along(padStart, cross) + crossFree * AlignmentFraction(childAlignment, cross);
        if (axis == 0)
            PlaceFromTopLeft(*c.child, pos, crossPos, c.size);
        else
            PlaceFromTopLeft(*c.child, crossPos, pos, c.size);
        pos += Along(c.size, axis) + spacing;
    }
    dirty_ = false;
    laidOutSpacing_ = spacing;
    // Read again after placing, so that rounding caused by the new anchors is not taken for a
    // change on the next LateUpdate.
    laidOut_ = CurrentInputs();
}

}  // namespace engine
