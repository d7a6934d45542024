/*
 * Plays the click as a one-shot, or nothing when source or clip is unset.
 */
#include "app/media/btn_sound.h"

namespace app {

void BtnSound::PlayBtnSound() {
    if (source && ButtonSound) source->PlayOneShot(ButtonSound);
}

}  // namespace app
