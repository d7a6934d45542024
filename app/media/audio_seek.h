// The audio panel's time line: a scroll bar the user drags to seek, and a progress bar.
#pragma once
#include "app/media/audio_root.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioSeek : public engine::Component {
  public:
    AudioRoot* audioCtrl = nullptr;
    engine::GameObject* TimelineCtrl = nullptr;  // the scroll bar the user drags
    engine::GameObject* Timeline = nullptr;      // scroll bar and rectangle that show progress
    engine::GameObject* Playbar = nullptr;       // the progress bar's rectangle

    // Bound to TimelineCtrl's value: whole seconds of the clip at that fraction.
    void seekTime();
    void LateUpdate() override;
};

}  // namespace app
