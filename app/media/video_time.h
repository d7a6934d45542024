// The video panel's time label, "mm:ss / mm:ss".
#pragma once
#include "app/media/video_root.h"
#include "engine/ui/widgets.h"

namespace app {

class VideoTime : public engine::Component {
  public:
    VideoRoot* videoCtrl = nullptr;
    engine::Text* TimeText = nullptr;
    void Update() override;
};

}  // namespace app
