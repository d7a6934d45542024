/*
 * Derives the overlay's visibility from the player every frame. Outside full screen, a state that
 * is neither playing nor paused leaves the overlay as it was.
 */
#include "app/media/video_big_play.h"

namespace app {

void VideoBigPlay::Update() {
    if (!videoCtrl || !videoCtrl->isVideoLoad || !VideoBigPlayBG) return;
    if (videoCtrl->isFullScreen)
        VideoBigPlayBG->SetActive(false);
    else if (videoCtrl->playerPlaying())
        VideoBigPlayBG->SetActive(false);
    else if (videoCtrl->playerPaused())
        VideoBigPlayBG->SetActive(true);
}

}  // namespace app
