// What the matching game's screen ships with: the two mark pictures (a cross and a tick of the
// icon font on a round badge) and its three sounds, made when the scene is built.
#pragma once
#include <memory>

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"

namespace app {

// Square, `size` pixels a side: a red badge with a cross (wrong) or a green one with a tick.
std::shared_ptr<engine::Sprite> MarkPicture(bool right, int size = 240);

enum class GameSound { Pass, Correct, Wrong };
// Short tones: a rising pair for a right match, a low falling buzz for a wrong one, a bright
// four-note run for the score.
std::shared_ptr<engine::AudioClip> MakeGameSound(GameSound which);

}  // namespace app
