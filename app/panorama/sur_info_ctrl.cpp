/*
 * Opens the card layer for a pin and passes the pin to the card that matches its first item's
 * mode, or shows a notice when none does. A card closes itself first and then calls CloseUI here.
 */
#include "app/panorama/sur_info_ctrl.h"

#include "app/core/sys_value.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/pin_content.h"
#include "app/panorama/sur_info_a_ctrl.h"
#include "app/panorama/sur_info_p_ctrl.h"
#include "app/panorama/sur_info_v_ctrl.h"
#include "engine/core/log.h"

namespace app {

bool SurInfoCtrl::IsOpen() const {
    return SurInfoRoot && SurInfoRoot->activeSelf();
}

void SurInfoCtrl::SetUI(MakerBtn& nowBtn) {
    if (!nowBtn.MyData || nowBtn.MyData->questions.empty()) {
        RefuseEmptyPin(nowBtn);
        return;
    }
    MyBtn = &nowBtn;
    if (SurInfoRoot) SurInfoRoot->SetActive(true);
    if (SurInfoEmpty) SurInfoEmpty->SetActive(false);
    // Runs before the kind is looked at, so a pin of an unknown kind is sent too.
    if (!nowBtn.MyData->is_finished) nowBtn.SendData();
    const int mode = nowBtn.MyData->questions.front().mode;
    SurInfoCard* card = nullptr;
    // Mode 50302 picks MyPCtrl; a known mode whose card pointer is null ends at the warning below.
    if (mode == kVideoCard) card = MyVCtrl;
    if (mode == kPictureCard) card = MyPCtrl;
    if (mode == kTextCard) card = MyACtrl;
    if (card) {
        card->SetUI(nowBtn);
        return;
    }
    engine::Debug::LogWarning("panorama: pin " + std::to_string(nowBtn.MyData->pin_id) +
                              " has an info card of the unknown kind " + std::to_string(mode));
    if (SurInfoEmpty) SurInfoEmpty->SetActive(true);
}

void SurInfoCtrl::CloseUI() {
    // Without this return, a call on a hidden layer would clear a TouchLock held by the stage
    // menu.
    if (!IsOpen()) return;
    if (SurInfoEmpty) SurInfoEmpty->SetActive(false);
    SurInfoRoot->SetActive(false);
    SysValue::TouchLock = false;
}

}  // namespace app
