// The large play overlay over a paused video (never in full screen).
#pragma once
#include "app/media/video_root.h"

namespace app {

class VideoBigPlay : public engine::Component {
  public:
    VideoRoot* videoCtrl = nullptr;
    engine::GameObject* VideoBigPlayBG = nullptr;
    void Update() override;
};

}  // namespace app
