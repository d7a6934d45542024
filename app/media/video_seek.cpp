#include "app/media/video_seek.h"

namespace app {

void VideoSeek::seekTime() {
    if (!videoCtrl || !videoCtrl->scrMedia || !TimelineCtrl) return;
    videoCtrl->stopTime = 0;
    const float ms = TimelineCtrl->value * static_cast<float>(videoCtrl->scrMedia->duration());
    videoCtrl->scrMedia->Seek(static_cast<int64_t>(ms));
}

void VideoSeek::LateUpdate() {
    if (!videoCtrl || !videoCtrl->isVideoLoad || !Playbar) return;
    // A duration of 0 (nothing known yet, the empty video, a file that did not open) fills
    // nothing rather than NaN.
    const float d = videoCtrl->mediaDuration;
    Playbar->fillAmount = d > 0 ? videoCtrl->playTime / d : 0;
}

}  // namespace app
