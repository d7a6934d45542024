// The 3D content of the AR view: what activities put under the target objects (models, the
// video plane, the picture plane), drawn over the camera picture at each target's pose through
// the AR camera's own projection, so content sits on its printed picture.
#pragma once
#include "engine/render/view3d.h"

namespace engine::ar {

class ARContentView : public View3D {
  public:
    // Nothing while the camera is off; otherwise the tree of `content` (the parent of the
    // target objects, at the origin of camera space) from the camera at the origin.
    void Draw(Frame& frame, const Rect& screenRect) override;
};

}  // namespace engine::ar
