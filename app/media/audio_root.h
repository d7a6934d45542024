// The wrapper through which every activity plays its sounds: one engine audio source, so that
// setting a clip, playing and stopping mean the same everywhere.
#pragma once
#include <memory>

#include "engine/audio/audio_source.h"

namespace app {

class AudioRoot : public engine::Component {
  public:
    engine::AudioSource* source = nullptr;
    bool isAudioLoad = false;
    // Seconds: the source's position and its clip's length, refreshed every frame so the time
    // line follows what plays.
    float playTime = 0;
    float mediaDuration = 0;

    void Awake() override;
    void Update() override;

    // Sets none and then the clip, so the same clip starts over; does not play.
    void SetAudio(std::shared_ptr<engine::AudioClip> clip);
    void PlayAudio();
    // Pauses; the position is kept.
    void StopAudio();
    void AudioOneShot(std::shared_ptr<engine::AudioClip> clip);
};

}  // namespace app
