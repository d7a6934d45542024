// The video panel's play/pause button; its picture follows the player's state.
#pragma once
#include <string>

#include "app/media/video_root.h"

namespace app {

class VideoPlay : public engine::Component {
  public:
    VideoRoot* videoCtrl = nullptr;
    engine::GameObject* PlayVideoBtn = nullptr;
    std::string PlayBtn, PauseBtn;  // pictures, shown as the button's icon

    // Paused: plays; playing: pauses; either way a segment's own pause is cancelled.
    void playVideo();
    void Update() override;
};

}  // namespace app
