// The control strip in full screen: shown one second after entering, hidden three seconds
// after, and toggled by a tap anywhere on the picture.
#pragma once
#include "app/media/video_root.h"
#include "engine/ui/widgets.h"

namespace app {

class VideoPlayFullCtrl : public engine::Component {
  public:
    VideoRoot* videoCtrl = nullptr;
    engine::GameObject* MyCtrlRoot = nullptr;
    float CountTime = 3;
    float ShowDelay = 1;
    engine::Button* MyBtn = nullptr;
    engine::Image* MyImage = nullptr;
    engine::GameObject* VideoCtrlsHide = nullptr;

    void Update() override;
    void ShowCtrl();
    void HoldUI();

  private:
    void Windowed();
    void FullScreen();
};

}  // namespace app
