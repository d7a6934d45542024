// The panorama view: a 360-degree picture on the inside of a sphere around a camera, drawn as an
// interface element through the renderer's CustomDraw hook, and the interface objects that stand
// at 3D points in it (markers), placed and hit through the same projection.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/equirect.h"
#include "engine/render/renderer.h"
#include "engine/render/view_projection.h"

namespace engine {

// The camera the view is seen through: its object's local rotation turns it, the field of view
// (vertical, degrees) zooms it.
class PanoCamera : public Component {
  public:
    float fieldOfView = 60;
    Quaternion rotation() const { return gameObject().transform.localRotation; }
    void SetRotation(Quaternion q) { gameObject().transform.localRotation = q; }
};

class PanoramaView : public CustomDraw {
  public:
    // The sphere's picture (equirectangular; see engine/render/equirect.h). None: a flat colour.
    std::shared_ptr<Texture2D> texture;
    PanoCamera* camera = nullptr;
    Color emptyColor{0.12f, 0.14f, 0.18f, 1};

    // The projection of the view as laid out on the screen (screen pixels of its rectangle).
    ViewProjection Projection() const;
    ViewProjection ProjectionFor(const Rect& screenRect) const;

    // Changes with the camera's rotation and field of view and with the picture, so the window
    // redraws only when the view moved or its picture changed.
    uint64_t ContentVersion() const override;
    void Draw(Frame& frame, const Rect& screenRect) override;

  private:
    EquirectDrawer drawer_;
};

// Keeps its interface object where a 3D point of a panorama view shows: the object's own
// transform position (in the view's world, the camera at the origin) is projected every
// LateUpdate, and the object's rectangle moved there, scaled by depth and field of view, so what
// is drawn and what a tap hits both follow the projection. The object's parent must cover the
// view's rectangle exactly; the object is anchored at that parent's lower-left corner. A point
// behind the camera hides `body`.
class PanoAnchor : public Component {
  public:
    PanoramaView* view = nullptr;
    // World units per layout unit of the object: the object shows at its layout size when it
    // stands at depth 1 and the field of view is referenceFov.
    float referenceFov = 89;
    // Shown only while the point is in front of the camera.
    GameObject* body = nullptr;
    // Objects whose 3D rotation (their transform's, below this object's) turns their
    // rectangle in the picture: a turned arrow keeps pointing the way it points in space.
    std::vector<GameObject*> turned;
    // Interface objects fixed over the view (its buttons, title bars): while a box of
    // `clearance` layout units (scaled with the object) around the point would overlap an
    // active one, the object is moved the shortest way off it that keeps its point on the view,
    // so no control is drawn over a marker.
    std::vector<const GameObject*> keepClearOf;
    Vec2 clearance{0, 0};

    void LateUpdate() override { Place(); }
    // Places the object now (after the camera moved, or when the marker is made).
    void Place();
    // Whether the point was in front of the camera at the last placement.
    bool inFront() const { return inFront_; }

  private:
    bool inFront_ = false;
};

}  // namespace engine
