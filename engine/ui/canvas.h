// Canvases and the geometry of interface objects.
//
// An interface object lives under a Canvas. The canvas is laid out in layout units for a
// 720 x 1280 portrait reference (1280 x 720 landscape) and scaled to the screen by its height:
// one layout unit is Screen::height() / 1280 pixels in portrait (Screen::height() / 720 in
// landscape). The canvas rectangle is the reference height high and as wide as the screen is
// in those units, so it is exactly the reference size on a screen of the reference aspect;
// a wider screen gets a wider canvas (the layout "matches the height"). Canvas space has its
// origin at the screen's lower-left corner, y up, like screen pixels.
//
// Each object's rect transform places it inside its parent's rectangle; its localScale and
// rotationZ then scale and turn it (and its children) about its pivot. The canvas object's own
// rect transform is ignored: its rectangle is the whole canvas.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// The root of an interface tree.
class Canvas : public Component {
  public:
    // Canvases draw in increasing order; equal orders keep hierarchy order (a later canvas draws
    // on top of an earlier one).
    int sortingOrder = 0;
};

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D Rotate(float degreesCounterClockwise);
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2D operator*(const Affine2D& o) const;  // applies o first, then this
    // None when the map collapses the plane (a scale of zero).
    std::optional<Affine2D> Inverse() const;
};

// Clips what its object's children draw, and where they can be hit, to the object's rectangle
// (the box around it when turned): the viewport of a scroll view. Masks inside masks intersect.
// The object's own graphics are not clipped by it.
class RectMask2D : public Component {};

// Where an object is: its own rectangle in its own frame (the pivot at the origin; for a canvas
// the whole canvas) and the map from that frame to canvas space. `clip`, in canvas units, is
// the part of the canvas the object may show itself in: what its masking ancestors leave open.
struct UiPlacement {
    Rect local;
    Affine2D toCanvas;
    bool clipped = false;
    Rect clip;
    // The point lies inside the clip (always, without one).
    bool Visible(Vec2 canvasPoint) const { return !clipped || clip.Contains(canvasPoint); }
    // Corners in canvas units: lower-left, lower-right, upper-right, upper-left.
    std::array<Vec2, 4> Corners() const;
    // The axis-aligned box around the corners, in canvas units.
    Rect Bounds() const;
    bool Contains(Vec2 canvasPoint) const;  // edges included; follows rotation and scale
};

// Reference height in layout units: 1280 in portrait, 720 in landscape.
float ReferenceHeight();
// Screen pixels per layout unit (0 while the screen has no height).
float CanvasScale();
// The size of a canvas in layout units.
Vec2 CanvasSize();
Vec2 ScreenToCanvas(Vec2 screenPoint);
Vec2 CanvasToScreen(Vec2 canvasPoint);

// The outermost object at or above obj that has a Canvas (nullptr when there is none).
GameObject* CanvasRootOf(const GameObject& obj);
// Active, enabled canvases that are not inside another canvas, in drawing order.
std::vector<Canvas*> CanvasesInDrawOrder();

// Placement of any interface object, following its parents up to its canvas. An object under
// no canvas is placed as if its topmost ancestor were a child of one.
UiPlacement PlacementOf(const GameObject& obj);
// Placement of a child given its parent's placement (for walking a tree top-down); a parent
// with an enabled RectMask2D narrows the child's clip to the parent's bounds.
UiPlacement ChildPlacement(const UiPlacement& parent, const GameObject& child);
// The object's rectangle in canvas (layout) units and in screen pixels (lower-left origin,
// y up); for a turned object, the box around it.
Rect LayoutRect(const GameObject& obj);
Rect ScreenRect(const GameObject& obj);
// True when the screen point lies on the object and no mask above it cuts it there (edges
// included; rotation honoured).
bool ContainsScreenPoint(const GameObject& obj, Vec2 screenPoint);
// The screen pixel at the centre of the object (where a tap on it lands).
Vec2 ScreenCenter(const GameObject& obj);

// Visits every active object of every canvas in drawing order: canvases by
// CanvasesInDrawOrder, within one depth-first, a parent before its children, earlier siblings
// first. Returning false from fn skips the object's children. The tree must not change during
// the visit. The renderer and the ray cast both walk the interface this way.
void VisitInterface(const std::function<bool(GameObject&, const UiPlacement&)>& fn);

}  // namespace engine
