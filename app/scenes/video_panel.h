// The video panel: a picture with a play/pause button, a large play overlay, a time line, a
// time label and a full-screen switch, and in full screen a control strip that a tap toggles.
// A screen that shows videos builds one over its whole area (the panel keeps 165 layout units
// free at the top in portrait) and keeps its root.
#pragma once
#include <string>

#include "app/media/video_big_play.h"
#include "app/media/video_full_screen.h"
#include "app/media/video_play.h"
#include "app/media/video_play_full_ctrl.h"
#include "app/media/video_root.h"
#include "app/media/video_seek.h"
#include "app/media/video_time.h"

namespace app {

struct VideoControls {
    VideoPlay* play;
    VideoSeek* seek;
    VideoTime* time;
    engine::GameObject* fullScreenButton;
};

struct VideoPanel {
    VideoRoot* root;
    VideoBigPlay* bigPlay;
    VideoFullScreen* fullScreen;
    VideoPlayFullCtrl* fullCtrl;
    VideoControls windowed;  // the strip under the picture
    VideoControls full;      // the strip in full screen
};

// `name` names the panel's object (the root's), e.g. "MainVideoRoot".
VideoPanel BuildVideoPanel(engine::GameObject& parent, const std::string& name);

}  // namespace app
