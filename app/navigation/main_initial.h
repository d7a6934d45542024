// Brings the main scene up: primes the video panel, shows the campus map behind the AR safety
// warning, and once the pupil has confirmed the warning shows the top news and starts the AR
// tracker's runtime.
#pragma once
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace app {

class NetCenter;
class MapCtrl;
class NewsCtrl;
class VideoRoot;
class DynamicDataSetLoader;

class MainInitial : public engine::Component {
  public:
    NetCenter* MyNet = nullptr;
    MapCtrl* MyMap = nullptr;
    NewsCtrl* MyNews = nullptr;
    DynamicDataSetLoader* MyLoader = nullptr;
    VideoRoot* MyVideo = nullptr;
    engine::GameObject* ARWarning = nullptr;

    void Awake() override;
    void Start() override;
    void CloseARWarning();
    // Once the tracker's runtime is up: the AR camera object on, its camera component off, so
    // the camera runs only when an activity opens it. Waits without a limit, frame by frame.
    engine::Task WaitAR();
};

}  // namespace app
