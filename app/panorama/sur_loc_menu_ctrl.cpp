/*
 * Opens the stage menu empty with a loading sign, asks for the stage records, and builds the rows
 * when the reply calls GenUI. A row's tap comes back through JumpStage, which switches the stage
 * and closes the menu. BlockList holds the rows so that opening, rebuilding and closing can each
 * destroy the old ones, and TouchLock is set from opening to closing.
 */
#include "app/panorama/sur_loc_menu_ctrl.h"

#include "app/core/null_safe.h"
#include "app/core/re_layout.h"
#include "app/core/sys_value.h"
#include "app/core/template_list.h"
#include "app/net/net_center.h"
#include "app/panorama/sur_loc_menu_btn.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

void SurLocMenuCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

bool SurLocMenuCtrl::IsOpen() const {
    return SurLocMenuRoot && SurLocMenuRoot->activeSelf();
}

void SurLocMenuCtrl::SetUI() {
    DestroyInOrder(BlockList);
    if (SurLocMenuTitle)
        SurLocMenuTitle->text = SysValue::nowPointTitle ? SysValue::nowPointTitle->title : "";
    SetActive(SurLocMenuRoot, true);
    SetActive(SurLocMenuLoading, true);
    // The list lies over the view: a drag that scrolls it must not turn the view too.
    SysValue::TouchLock = true;
    const api::PointData* course =
        MyMenuCtrl && MyMenuCtrl->MyMainCtrl ? MyMenuCtrl->MyMainCtrl->Course() : nullptr;
    if (MyNet && course) MyNet->GetStageRec(course->course_id, this);
}

// Every reply rebuilds the list from the records stored last, so the replies of an opening,
// closing and reopening show each stage once; a reply after the menu closed builds nothing.
void SurLocMenuCtrl::GenUI() {
    if (!IsOpen()) return;
    DestroyInOrder(BlockList);
    // Without records the count is 0: no rows are asked for, and the loading sign still goes.
    const int count =
        SysValue::Mystagerec ? static_cast<int>(SysValue::Mystagerec->data.size()) : 0;
    if (SurLocMenuListBG && SurLocMenuListRoot)
        CopyTemplate(
            *SurLocMenuListBG, *SurLocMenuListRoot, count,
            [this](engine::GameObject& row, int n) {
                if (auto* btn = row.GetComponent<SurLocMenuBtn>()) {
                    // The row needs this pointer for its tap; ClickAction does nothing without it.
                    btn->MyLocMenuCtrl = this;
                    btn->SetUI(n);
                }
            },
            BlockList);
    ShowFromTop(SurLocMenuListRoot);
    SetActive(SurLocMenuLoading, false);
}

// Records name a stage by id, while markers and media go by position, so the id is searched for in
// the course: with the ids 7, 9 and 12, a tap on 9 gives index 1. An id that is not found is
// logged and the menu stays open.
void SurLocMenuCtrl::JumpStage(int nowid) {
    const api::PointData* course =
        MyMenuCtrl && MyMenuCtrl->MyMainCtrl ? MyMenuCtrl->MyMainCtrl->Course() : nullptr;
    // A course also proves that MyMenuCtrl and MyMainCtrl are set, so they are used unchecked
    // below.
    if (!course) return;
    for (size_t i = 0; i < course->stages.size(); ++i) {
        if (course->stages[i].stage_id != nowid) continue;
        MyMenuCtrl->SetMarkers(static_cast<int>(i));
        if (const PointStageMedia* media =
                MyMenuCtrl->MyMainCtrl->Media().Stage(static_cast<int>(i)))
            MyMenuCtrl->SetCameraRot(media->stage_rot);
        CloseUI();
        return;
    }
    engine::Debug::LogWarning("panorama: the stage menu names the missing stage " +
                              std::to_string(nowid));
}

void SurLocMenuCtrl::CloseUI() {
    DestroyInOrder(BlockList);
    // Tested before the root is hidden, since IsOpen() reads it; closing a menu that is not open
    // leaves the lock alone.
    if (IsOpen()) SysValue::TouchLock = false;
    SetActive(SurLocMenuLoading, false);
    SetActive(SurLocMenuRoot, false);
}

}  // namespace app
