// The video panel's time line: dragging its scroll bar seeks; its bar fills with progress.
#pragma once
#include "app/media/video_root.h"
#include "engine/ui/widgets.h"

namespace app {

class VideoSeek : public engine::Component {
  public:
    VideoRoot* videoCtrl = nullptr;
    engine::Scrollbar* TimelineCtrl = nullptr;
    engine::Image* Playbar = nullptr;

    void seekTime();
    void LateUpdate() override;
};

}  // namespace app
