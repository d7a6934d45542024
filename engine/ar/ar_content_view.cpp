#include "engine/ar/ar_content_view.h"

#include "engine/ar/camera_view.h"

namespace engine::ar {

void ARContentView::Draw(Frame& frame, const Rect& screenRect) {
    TrackerCamera* trackerCamera = TrackerCamera::Current();
    if (!Tracker::Get().cameraRunning() || !trackerCamera || !content) return;
    // Poses are in the camera's space: the camera sits at the origin, looking along +z.
    cameraObject = nullptr;
    camera.position = {};
    camera.rotation = {};
    camera.fieldOfView = trackerCamera->model.verticalFovDegrees;
    View3D::Draw(frame, screenRect);
}

}  // namespace engine::ar
