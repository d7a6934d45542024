/*
 * Fills a menu row from a stage record and turns a tap into a jump to that record's stage id. The
 * row keeps only an index, so both steps look the record up afresh in SysValue::Mystagerec.
 */
#include "app/panorama/sur_loc_menu_btn.h"

#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/panorama/sur_loc_menu_ctrl.h"

namespace app {

namespace {
// Null without a list or for an index outside it: with three records, 0 to 2 are valid.
const api::StageData* Record(int n) {
    if (!SysValue::Mystagerec || n < 0 || n >= static_cast<int>(SysValue::Mystagerec->data.size()))
        return nullptr;
    return &SysValue::Mystagerec->data[static_cast<size_t>(n)];
}
}  // namespace

void SurLocMenuBtn::SetUI(int nowNum) {
    MyNum = nowNum;
    const api::StageData* record = Record(nowNum);
    if (!record) return;
    SetText(ListPlaceText, record->stage_title);
    SetText(ListInfoText, record->pin_info_record);
    SetText(ListDiagText, record->pin_conversation_record);
    SetText(ListEventText, record->pin_game_record);
}

void SurLocMenuBtn::ClickAction() {
    const api::StageData* record = Record(MyNum);
    if (record && MyLocMenuCtrl) MyLocMenuCtrl->JumpStage(record->stage_id);
}

}  // namespace app
