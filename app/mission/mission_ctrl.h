// The exploration mission (course type 4). So far only its root: the course menu opens it,
// and its screens are built on it.
#pragma once
#include "app/core/activity_root.h"

namespace app {

class MissionCtrl : public ActivityRoot {
  public:
    engine::GameObject* MissionRoot = nullptr;

    void SetUI() { Show(MissionRoot); }
    void CloseUI() { Hide(MissionRoot); }
};

}  // namespace app
