// The click of a button, on its own source.
#pragma once
#include <memory>

#include "engine/audio/audio_source.h"

namespace app {

class BtnSound : public engine::Component {
  public:
    engine::AudioSource* source = nullptr;
    std::shared_ptr<engine::AudioClip> ButtonSound;
    void PlayBtnSound();
};

}  // namespace app
