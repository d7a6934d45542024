// The illustrated dictionary (course type 1). So far only its root: the course menu opens it,
// and its screens are built on it.
#pragma once
#include "app/core/activity_root.h"

namespace app {

class VocListCtrl : public ActivityRoot {
  public:
    engine::GameObject* VocListRoot = nullptr;

    void SetUI() { Show(VocListRoot); }
    void CloseUI() { Hide(VocListRoot); }
};

}  // namespace app
