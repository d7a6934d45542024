/*
 * Forwards clip and playback calls to one engine source, and copies that source's position and
 * clip length into plain fields once a frame for readers such as the time line. Without a source
 * the calls do nothing.
 */
#include "app/media/audio_root.h"

namespace app {

void AudioRoot::Awake() {
    isAudioLoad = true;
    mediaDuration = 0;
    playTime = 0;
}

void AudioRoot::Update() {
    // Both times read 0 without a source or clip, so a reader must check the duration before
    // dividing by it.
    const engine::AudioClip* clip = source ? source->clip.get() : nullptr;
    mediaDuration = clip ? clip->length() : 0;
    playTime = clip ? source->time() : 0;
}

void AudioRoot::SetAudio(std::shared_ptr<engine::AudioClip> clip) {
    if (!source) return;
    source->clip = nullptr;
    source->clip = std::move(clip);
}

void AudioRoot::PlayAudio() {
    if (source) source->Play();
}

void AudioRoot::StopAudio() {
    if (source) source->Pause();
}

void AudioRoot::AudioOneShot(std::shared_ptr<engine::AudioClip> clip) {
    if (source) source->PlayOneShot(std::move(clip));
}

}  // namespace app
