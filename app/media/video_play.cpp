/*
 * Toggles the player on a press and matches the button's picture to it every frame. While the
 * player is neither playing nor paused, a press does nothing and the picture stays as it is.
 */
#include "app/media/video_play.h"

#include "app/media/button_picture.h"

namespace app {

void VideoPlay::playVideo() {
    if (!videoCtrl || !videoCtrl->scrMedia) return;
    if (videoCtrl->playerPaused()) {
        // Zero makes VideoRoot's segment check return early, so the old segment cannot pause the
        // video later.
        videoCtrl->stopTime = 0;
        videoCtrl->scrMedia->Play();
    } else if (videoCtrl->playerPlaying()) {
        videoCtrl->stopTime = 0;
        videoCtrl->scrMedia->Pause();
    }
}

void VideoPlay::Update() {
    if (!videoCtrl || !videoCtrl->isVideoLoad) return;
    if (videoCtrl->playerPlaying())
        SetButtonPicture(PlayVideoBtn, PauseBtn);
    else if (videoCtrl->playerPaused())
        SetButtonPicture(PlayVideoBtn, PlayBtn);
}

}  // namespace app
