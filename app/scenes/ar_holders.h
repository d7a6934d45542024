// The holders of AR content in the 3D scene: a video surface showing a player's pictures and a
// picture plane, waiting at the world origin until a tracked target takes them.
#pragma once
#include "engine/core/object.h"

namespace app {

class VideoRoot;

struct ARHolders {
    engine::GameObject* videoRoot;  // its first child is the surface
    engine::GameObject* imageRoot;
    engine::GameObject* image;  // the plane, its mesh off until a picture is shown
};

// Named "ARVideoRoot", "ARImageRoot" and "ARImage", as the activities find them.
ARHolders BuildARHolders(VideoRoot& video);

}  // namespace app
