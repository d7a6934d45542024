// The AR part of the main scene: the tracker wrapper, the AR camera with the tracker's camera
// component (off until an activity opens the camera), the parent of every target object, and
// the camera view behind the AR screens.
#pragma once
#include "engine/core/object.h"

namespace app {

class DynamicDataSetLoader;

// The camera view "ARCameraView" is a full-screen element of `canvas`; build it before the
// screens that draw over the camera picture.
DynamicDataSetLoader& BuildARCamera(engine::GameObject& canvas);

}  // namespace app
