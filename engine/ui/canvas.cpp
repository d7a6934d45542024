/*
 * Computes where each interface object lies by composing one affine map per level from the canvas
 * down, and converts between canvas units and screen pixels. ChildPlacement is the single step:
 * PlacementOf repeats it along one object's parent chain, while VisitTree hands each result on to
 * the children so a full walk does not recompute ancestors. Rectangles and hit tests are read from
 * the resulting UiPlacement. Scale and size are taken from Screen on each call, so a stored
 * placement goes stale once the screen or a rect above it changes.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace engine {

Affine2D Affine2D::Rotate(float degrees) {
    if (degrees == 0) return {};
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    // The translation of o passes through this map's linear part before tx and ty are added, so
    // order matters: Translate({10, 0}) * Scale(2, 2) sends (1, 1) to (12, 2), the reverse product
    // sends it to (22, 2).
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Affine2D> Affine2D::Inverse() const {
    float det = a * d - b * c;
    // A scale of 0 on either axis makes the determinant 0, and the divisions below would give
    // infinities or NaN.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine2D{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

std::array<Vec2, 4> UiPlacement::Corners() const {
    float x0 = local.x, y0 = local.y, x1 = local.x + local.width, y1 = local.y + local.height;
    return {toCanvas.Apply({x0, y0}), toCanvas.Apply({x1, y0}), toCanvas.Apply({x1, y1}),
            toCanvas.Apply({x0, y1})};
}

Rect UiPlacement::Bounds() const {
    auto corners = Corners();
    Vec2 lo = corners[0], hi = corners[0];
    // After a turn or a negative scale any corner can be the extreme one, so all four are folded
    // in and the size never comes out negative.
    for (Vec2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiPlacement::Contains(Vec2 canvasPoint) const {
    auto inverse = toCanvas.Inverse();
    // The test is made in the object's own frame, where its rectangle is upright. An object with
    // no inverse contains no point.
    return inverse && local.Contains(inverse->Apply(canvasPoint));
}

float ReferenceHeight() {
    return Screen::orientation() == ScreenOrientation::Portrait ? 1280.0f : 720.0f;
}

float CanvasScale() {
    // A 1080 x 1920 portrait screen gives 1920 / 1280 = 1.5, and CanvasSize then gets a width of
    // 1080 / 1.5 = 720.
    return Screen::height() > 0 ? static_cast<float>(Screen::height()) / ReferenceHeight() : 0.0f;
}

Vec2 CanvasSize() {
    float scale = CanvasScale();
    float width = scale > 0 ? static_cast<float>(Screen::width()) / scale : 0.0f;
    return {width, ReferenceHeight()};
}

Vec2 ScreenToCanvas(Vec2 p) {
    float scale = CanvasScale();
    // With no scale every point becomes the origin, so hit tests must check CanvasScale() first or
    // they could report a false hit there.
    return scale > 0 ? p / scale : Vec2{};
}

Vec2 CanvasToScreen(Vec2 p) {
    return p * CanvasScale();
}

namespace {
bool HasCanvas(const GameObject& obj) {
    return obj.GetComponent<Canvas>() != nullptr;
}

UiPlacement CanvasPlacement() {
    Vec2 size = CanvasSize();
    UiPlacement whole;
    whole.local = {0, 0, size.x, size.y};
    return whole;
}

// Canvases at or below obj that no other canvas encloses, in hierarchy order.
void CollectCanvases(GameObject& obj, std::vector<Canvas*>& out) {
    if (obj.IsDestroyed() || !obj.activeSelf()) return;
    if (auto* canvas = obj.GetComponent<Canvas>()) {
        if (canvas->enabled()) out.push_back(canvas);
        // The search stops here even if this canvas is disabled, so a nested canvas is never
        // listed on its own and goes dark with the outer one.
        return;
    }
    for (auto& child : obj.children()) CollectCanvases(*child, out);
}

// Does not check obj itself: CollectCanvases has already vetted the root, and children are vetted
// before the recursion.
void VisitTree(GameObject& obj, const UiPlacement& placement,
               const std::function<bool(GameObject&, const UiPlacement&)>& fn) {
    if (!fn(obj, placement)) return;
    for (auto& child : obj.children())
        if (child->activeSelf() && !child->IsDestroyed())
            VisitTree(*child, ChildPlacement(placement, *child), fn);
}
}  // namespace

GameObject* CanvasRootOf(const GameObject& obj) {
    GameObject* found = nullptr;
    for (auto* o = const_cast<GameObject*>(&obj); o; o = o->parent())
        if (HasCanvas(*o)) found = o;
    return found;
}

std::vector<Canvas*> CanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    if (!Engine::Exists()) return out;
    for (GameObject* root : Engine::Get().Roots()) CollectCanvases(*root, out);
    // Stability is what keeps hierarchy order among canvases with equal sortingOrder.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* x, Canvas* y) { return x->sortingOrder < y->sortingOrder; });
    return out;
}

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet would give a negative extent: x spans 0..10 and 20..25 yield 10
    // - 20, which becomes width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Masks(const GameObject* obj) {
    if (!obj) return false;
    auto* mask = obj->GetComponent<RectMask2D>();
    return mask && mask->enabled();
}
}  // namespace

UiPlacement ChildPlacement(const UiPlacement& parent, const GameObject& child) {
    const RectTransform& rt = child.rect;
    Rect r = rt.Compute(parent.local);
    Vec2 pivotPoint{r.x + r.width * rt.pivot.x, r.y + r.height * rt.pivot.y};
    // Read right to left: scale, turn, then move to the pivot. The local frame has the pivot at
    // its origin, so scaling and turning leave the pivot where it is.
    Affine2D toParent = Affine2D::Translate(pivotPoint) * Affine2D::Rotate(rt.rotationZ) *
                        Affine2D::Scale(rt.localScale.x, rt.localScale.y);
    // Copying the parent carries its clip down to children of objects that have no mask.
    UiPlacement placement = parent;
    // A 100 x 40 rectangle with pivot (0.5, 0.5) becomes {-50, -20, 100, 40}.
    placement.local = {-r.width * rt.pivot.x, -r.height * rt.pivot.y, r.width, r.height};
    placement.toCanvas = parent.toCanvas * toParent;
    if (Masks(child.parent())) {
        Rect bounds = parent.Bounds();
        placement.clip = parent.clipped ? Intersect(parent.clip, bounds) : bounds;
        placement.clipped = true;
    }
    return placement;
}

UiPlacement PlacementOf(const GameObject& obj) {
    const GameObject* top = CanvasRootOf(obj);
    std::vector<const GameObject*> chain;  // from obj up to, not including, the canvas
    for (const GameObject* o = &obj; o && o != top; o = o->parent()) chain.push_back(o);
    UiPlacement placement = CanvasPlacement();
    // The chain was gathered upwards but is applied from the top, since each step needs its
    // parent's finished placement.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        placement = ChildPlacement(placement, **it);
    return placement;
}

Rect LayoutRect(const GameObject& obj) {
    return PlacementOf(obj).Bounds();
}

Rect ScreenRect(const GameObject& obj) {
    Rect r = LayoutRect(obj);
    float s = CanvasScale();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool ContainsScreenPoint(const GameObject& obj, Vec2 screenPoint) {
    if (CanvasScale() <= 0) return false;
    UiPlacement p = PlacementOf(obj);
    Vec2 point = ScreenToCanvas(screenPoint);
    return p.Contains(point) && p.Visible(point);
}

Vec2 ScreenCenter(const GameObject& obj) {
    UiPlacement p = PlacementOf(obj);
    // The middle is taken in the local frame and then mapped, because the origin there is the
    // pivot, which need not be the centre.
    Vec2 centre{p.local.x + p.local.width * 0.5f, p.local.y + p.local.height * 0.5f};
    return CanvasToScreen(p.toCanvas.Apply(centre));
}

void VisitInterface(const std::function<bool(GameObject&, const UiPlacement&)>& fn) {
    for (Canvas* canvas : CanvasesInDrawOrder())
        VisitTree(canvas->gameObject(), CanvasPlacement(), fn);
}

}  // namespace engine
