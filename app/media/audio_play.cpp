/*
 * Toggles the source between playing and paused on a press. The picture is derived from the source
 * every frame rather than set by the press, so a sound that stops by itself changes it too.
 */
#include "app/media/audio_play.h"

#include "app/media/button_picture.h"

namespace app {

void AudioPlay::playAudio() {
    if (!audioCtrl || !audioCtrl->source) return;
    engine::AudioSource& s = *audioCtrl->source;
    if (s.isPlaying())
        s.Pause();
    else
        s.Play();
}

void AudioPlay::LateUpdate() {
    if (!audioCtrl || !audioCtrl->source) return;
    SetButtonPicture(PlayAudioBtn, audioCtrl->source->isPlaying() ? PauseBtn : PlayBtn);
}

}  // namespace app
