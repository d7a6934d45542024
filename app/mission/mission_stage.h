// What the mission driver needs of each of its stage controllers: open the stage of a
// question, close it when the pupil leaves, and say whether its panel is up.
#pragma once
#include "engine/core/object.h"

namespace app {

class MissionCtrl;

class MissionStage : public engine::Component {
  public:
    MissionCtrl* MyCtrl = nullptr;

    // Opens the stage for question nowNum of the course; when the pupil is done with it the
    // stage hides itself and calls MissionCtrl::GenUI().
    virtual void SetUI(int nowNum) = 0;
    // Hides the stage without moving on (the pupil leaves the mission).
    virtual void MissionCloseUI() = 0;
    virtual bool PanelShown() const = 0;
};

}  // namespace app
