// AR multimedia (course type 2). So far only its root: the course menu opens it,
// and its screens are built on it.
#pragma once
#include "app/core/activity_root.h"

namespace app {

class ARMediaCtrl : public ActivityRoot {
  public:
    engine::GameObject* ARShowRoot = nullptr;

    void SetUI() { Show(ARShowRoot); }
    void CloseUI() { Hide(ARShowRoot); }
};

}  // namespace app
