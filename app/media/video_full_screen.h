// Switches the video panel between its portrait layout and full screen in landscape.
#pragma once
#include <string>

#include "engine/core/object.h"

namespace app {

class VideoFullScreen : public engine::Component {
  public:
    enum class Mode { Enter, Leave };

    engine::GameObject* VideoScreen = nullptr;
    engine::GameObject* FullVideoCtrl = nullptr;
    engine::GameObject* VideoBG = nullptr;
    engine::Vec2 defaultOffsetMin, defaultOffsetMax, defaultPos;
    engine::GameObject* MainLessonVideoPlayerCtrl = nullptr;
    engine::GameObject* FullScreenBtn = nullptr;
    engine::GameObject* FullScreenModeBtn = nullptr;
    std::string FullBtn, UnFullBtn;  // pictures for entering and for leaving full screen

    // Starts the layout routine in the given mode.
    void SetState(Mode mode);
    // The rectangle's edges at these distances inside its anchor box.
    static void SetRect(engine::GameObject& rect, float left, float top, float right, float bottom);
    // A scene that goes with the video full screen leaves the screen upright.
    void OnDestroy() override;

  private:
    engine::Task SetStateStr(Mode mode);
    engine::Task EnterLayout();
    void Leave();
    void ShowFullControls(bool full);
    bool turned_ = false;  // this panel turned the screen to landscape
};

}  // namespace app
