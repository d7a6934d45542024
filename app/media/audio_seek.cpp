/*
 * Links the time line and the audio source both ways: a drag turns the bar's fraction into a seek,
 * and each late update turns the position back into a fraction and a bar width.
 */
#include "app/media/audio_seek.h"

#include "engine/ui/canvas.h"

namespace app {

using engine::Scrollbar;

void AudioSeek::seekTime() {
    if (!audioCtrl || !audioCtrl->source || !audioCtrl->source->clip || !TimelineCtrl) return;
    auto* bar = TimelineCtrl->GetComponent<Scrollbar>();
    if (!bar) return;
    float seconds = bar->value * audioCtrl->source->clip->length();
    // The inner cast drops the fraction: value 0.5 on a 25 s clip gives 12.5 and seeks to 12.
    audioCtrl->source->SetTime(static_cast<float>(static_cast<int>(seconds)));
}

void AudioSeek::LateUpdate() {
    if (!audioCtrl || !audioCtrl->isAudioLoad || !Timeline) return;
    auto* bar = Timeline->GetComponent<Scrollbar>();
    if (!bar) return;
    // No clip, or one without length, shows an empty line rather than NaN.
    float d = audioCtrl->mediaDuration;
    bar->SetValue(d > 0 ? audioCtrl->playTime / d : 0);
    if (!Playbar) return;
    float width = engine::LayoutRect(*Timeline).width;
    Playbar->rect.sizeDelta.x = bar->value * width;
}

}  // namespace app
