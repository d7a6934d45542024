// The markers of the stage shown: one copy of the marker template per pin.
#pragma once
#include <vector>

#include "api/records.h"
#include "engine/core/object.h"

namespace app {

class MakerBtn;
class SurMenuCtrl;

class MakerCtrl : public engine::Component {
  public:
    SurMenuCtrl* MyMenuLoad = nullptr;
    engine::GameObject* MakerCtrlObj = nullptr;
    engine::GameObject* MakerBtnObj = nullptr;  // the template, kept inactive
    std::vector<MakerBtn*> MakerBtnList;

    // Destroys every marker, the last first.
    void RemoveMaker();
    void GenMarker(int i, api::StagePins& nowData);
    void ActiveMakers();
    void DeActiveMakers(engine::GameObject* nowObj);
};

}  // namespace app
