/*
 * Makes the markers of a stage from a template and keeps them in MakerBtnList, through which they
 * are shown, hidden and destroyed together.
 */
#include "app/panorama/maker_ctrl.h"

#include "app/panorama/maker_btn.h"
#include "engine/core/engine.h"

namespace app {

void MakerCtrl::RemoveMaker() {
    for (auto it = MakerBtnList.rbegin(); it != MakerBtnList.rend(); ++it)
        engine::Destroy((*it)->gameObject());
    // ActiveMakers and DeActiveMakers follow every pointer in the list, so none may stay once its
    // object is destroyed.
    MakerBtnList.clear();
}

void MakerCtrl::GenMarker(int i, api::StagePins& nowData) {
    if (!MakerBtnObj || !MakerCtrlObj) return;
    engine::GameObject& copy = engine::Engine::Get().Instantiate(*MakerBtnObj, MakerCtrlObj);
    // Drops the placement copied from the template; SetUI then sets position and rotation from the
    // pin.
    copy.transform = {};
    auto* marker = copy.GetComponent<MakerBtn>();
    if (!marker) return;
    marker->SetUI(i, nowData);
    MakerBtnList.push_back(marker);
}

void MakerCtrl::ActiveMakers() {
    // A pin of an unknown kind stays without a marker.
    for (MakerBtn* m : MakerBtnList)
        if (m->TypeNum >= 0) m->gameObject().SetActive(true);
}

// The marker nowObj keeps the state it has and is not switched on. With nullptr all of them are
// hidden.
void MakerCtrl::DeActiveMakers(engine::GameObject* nowObj) {
    for (MakerBtn* m : MakerBtnList)
        if (&m->gameObject() != nowObj) m->gameObject().SetActive(false);
}

}  // namespace app
