// One row of the stage menu: a stage's name and its three progress texts; a tap shows the stage.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class SurLocMenuCtrl;

class SurLocMenuBtn : public engine::Component {
  public:
    SurLocMenuCtrl* MyLocMenuCtrl = nullptr;
    int MyNum = 0;  // index of the row's record in SysValue::Mystagerec->data
    engine::Text* ListPlaceText = nullptr;
    engine::Text* ListInfoText = nullptr;
    engine::Text* ListDiagText = nullptr;
    engine::Text* ListEventText = nullptr;

    void SetUI(int nowNum);
    void ClickAction();
};

}  // namespace app
