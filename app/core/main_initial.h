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

class MainInitial : public engine::Component {
  public:
    NetCenter* MyNet = nullptr;
    MapCtrl* MyMap = nullptr;
    NewsCtrl* MyNews = nullptr;
    VideoRoot* MyVideo = nullptr;
    engine::GameObject* ARWarning = nullptr;

    void Awake() override;
    void Start() override;
    void CloseARWarning();
};

}  // namespace app
