#include "app/media/video_time.h"

#include <cstdio>

namespace app {

namespace {
// Whole minutes and the seconds left over, each cut toward zero, as the label shows them.
std::string MinutesSeconds(float ms) {
    const int minutes = static_cast<int>(ms / 1000 / 60);
    const int seconds = static_cast<int>(ms / 1000 - static_cast<float>(minutes) * 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}
}  // namespace

void VideoTime::Update() {
    if (!videoCtrl || !videoCtrl->isVideoLoad || !TimeText || !videoCtrl->scrMedia) return;
    const auto duration = static_cast<float>(videoCtrl->scrMedia->duration());
    TimeText->text = MinutesSeconds(videoCtrl->playTime) + " / " + MinutesSeconds(duration);
}

}  // namespace app
