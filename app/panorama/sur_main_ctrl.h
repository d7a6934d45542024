// The panorama challenge (course type 5). So far only its root: the course menu opens it,
// and its screens are built on it.
#pragma once
#include "app/core/activity_root.h"

namespace app {

class SurMainCtrl : public ActivityRoot {
  public:
    engine::GameObject* SurUIRoot = nullptr;

    void SetUI() { Show(SurUIRoot); }
    void CloseUI() { Hide(SurUIRoot); }
};

}  // namespace app
