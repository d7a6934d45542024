// The AR view: an interface element that shows the camera picture while the tracker's camera
// runs, and the projection that content drawn on targets (3D views) shares with it.
#pragma once
#include "engine/ar/tracker.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"

namespace engine::ar {

// The pinhole camera of the AR view: at the origin of the camera space of tracker poses,
// looking along +z with +y up. Its vertical field of view spans the view's height.
struct CameraModel {
    float verticalFovDegrees = 60;

    // Pixels per unit of x / z (and y / z) for a view this many pixels high.
    float FocalPixels(float viewHeight) const;
    // Where a camera-space point (z > 0) lands in a view rectangle given in screen pixels
    // (lower-left corner, y up): the screen position, y up.
    Vec2 Project(Vec3 cameraPoint, const Rect& viewRect) const;
};

// The tracker's camera component, on the AR camera object: while it is enabled and the camera
// device runs, camera views show the picture. It carries the camera model.
class TrackerCamera : public Component {
  public:
    CameraModel model;
    // The first enabled one in the scene, or null.
    static TrackerCamera* Current();
};

// Full-screen (or any rectangle) element drawing the camera picture behind the AR screens.
class CameraView : public CustomDraw {
  public:
    void Draw(Frame& frame, const Rect& screenRect) override;
};

// Draws a target's picture at its pose into the frame box (frame pixels, y down) as the camera
// with the given model would see it, with a white paper margin around it. Pixels behind the
// camera or off the picture stay as they are.
void DrawTargetInView(Frame& frame, const FrameRect& box, const CameraModel& camera,
                      const TargetInfo& target, const Pose& pose);

}  // namespace engine::ar
