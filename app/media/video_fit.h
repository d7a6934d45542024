// Keeps the video picture at its own aspect, as large as fits inside its parent (black bars
// around it come from the parent's background).
#pragma once
#include "engine/ui/widgets.h"

namespace app {

class VideoFit : public engine::Component {
  public:
    engine::RawImage* MyPicture = nullptr;
    void LateUpdate() override;
};

}  // namespace app
