/*
 * Finds the loaded media of a marker's pin through its menu and driver, and turns away a tap on a
 * pin without items.
 */
#include "app/panorama/pin_content.h"

#include "app/core/sys_value.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "engine/core/log.h"

namespace app {

const StagePinMedia* MediaOfPin(const MakerBtn& marker) {
    const SurMenuCtrl* menu = marker.MyMenuLoad;
    if (!menu || !menu->MyMainCtrl) return nullptr;
    // The lookup uses the stage now shown, so it fits only a marker that belongs to that stage.
    return menu->MyMainCtrl->Media().Pin(menu->nowStage, marker.MyNum);
}

void RefuseEmptyPin(MakerBtn& marker) {
    // BtnAction took the lock before it called the panel. As no panel opens, no close would ever
    // release it.
    SysValue::TouchLock = false;
    engine::Debug::LogWarning("panorama: pin " +
                              std::to_string(marker.MyData ? marker.MyData->pin_id : 0) +
                              " has no items; nothing opens");
    if (marker.MyMenuLoad)
        marker.MyMenuLoad->ShowPinHint(SysValue::Pick("這個標記還沒有內容，請先看看其他地方。",
                                                      "这个标记还没有内容，请先看看其他地方。"));
}

}  // namespace app
