// The audio panel's play/pause button; its picture follows the source's state.
#pragma once
#include "app/media/audio_root.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioPlay : public engine::Component {
  public:
    AudioRoot* audioCtrl = nullptr;
    engine::GameObject* PlayAudioBtn = nullptr;
    // The pictures: shown as the button's icon label.
    std::string PlayBtn, PauseBtn;

    void playAudio();
    void LateUpdate() override;
};

}  // namespace app
