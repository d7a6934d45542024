// The audio panel: the sound wrapper with its play/pause button and time line, and the button
// click sound. Screens that play sounds build one and keep the wrapper.
#pragma once
#include <string>

#include "app/media/audio_play.h"
#include "app/media/audio_root.h"
#include "app/media/audio_seek.h"
#include "app/media/btn_sound.h"
#include "app/scenes/ui_builder.h"

namespace app {

struct AudioPanel {
    AudioRoot* root;
    AudioPlay* play;
    AudioSeek* seek;
};
// A panel named `name` (e.g. "VocAudioRoot") at `place`, 560 x 110 layout units looks right.
AudioPanel BuildAudioPanel(engine::GameObject& parent, const std::string& name, ui::Place place);
// The wrapper alone, without controls (effects of an activity).
AudioRoot& BuildAudioRoot(engine::GameObject& parent, const std::string& name);
// A click sound object named "BtnSound" with a short generated tick.
BtnSound& BuildButtonSound(engine::GameObject& parent);

}  // namespace app
