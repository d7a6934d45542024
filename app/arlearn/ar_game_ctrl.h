// The AR matching game (course type 3). So far only its root: the course menu opens it,
// and its screens are built on it.
#pragma once
#include "app/core/activity_root.h"

namespace app {

class ARGameCtrl : public ActivityRoot {
  public:
    engine::GameObject* ARGameRoot = nullptr;

    void SetUI() { Show(ARGameRoot); }
    void CloseUI() { Hide(ARGameRoot); }
};

}  // namespace app
