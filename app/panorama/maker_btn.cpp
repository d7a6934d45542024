/*
 * Places the marker of one pin, dresses it by the pin's kind and finished state, and acts on a
 * tap. SetUI has to come first: it stores the pin and works out TypeNum and, for a move pin,
 * MoveStageNum, which the later calls rely on. A tap on a move pin switches the view to the target
 * stage, while the other kinds take SysValue::TouchLock and open a PinPanel. SendData marks the
 * pin finished in the course tree and posts the result.
 */
#include "app/panorama/maker_btn.h"

#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "app/panorama/maker_ctrl.h"
#include "app/panorama/pin_panel.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "engine/core/log.h"
#include "engine/render/pano_view.h"

namespace app {

using engine::Quaternion;
using engine::Vec3;

namespace {
constexpr int kMovePin = 1;
}

void MakerBtn::SetUI(int nowNum, api::StagePins& nowData) {
    MyNum = nowNum;
    MyData = &nowData;
    const SurMainCtrl* main = MyMenuLoad ? MyMenuLoad->MyMainCtrl : nullptr;
    const StagePinMedia* media = main ? main->Media().Pin(MyMenuLoad->nowStage, nowNum) : nullptr;
    // A point_pos of (0, 20, 300) becomes (0, 2, 30) in the view. A pin without loaded media is
    // put at the origin.
    const Vec3 pos = media ? media->point_pos / kCourseUnitsPerViewUnit : Vec3{};
    gameObject().transform.localPosition = pos;
    // Facing the camera, which stands at the centre of the sphere.
    gameObject().transform.localRotation = Quaternion::LookRotation(-pos);

    // Modes count from 1 and the table from 0, so mode 1 uses MyTypes[0]. With four entries mode 5
    // gives 4 and mode 0 gives -1, and both are turned away.
    TypeNum = nowData.mode - 1;
    if (TypeNum < 0 || TypeNum >= static_cast<int>(MyTypes.size())) {
        engine::Debug::LogWarning("panorama: pin " + std::to_string(nowData.pin_id) +
                                  " has the unknown kind " + std::to_string(nowData.mode) +
                                  "; it gets no marker");
        // A mode beyond the table is brought to -1 as well, because ShowIcon and
        // MakerCtrl::ActiveMakers test only for a negative value. Otherwise ActiveMakers would
        // show this marker again.
        TypeNum = -1;
        gameObject().SetActive(false);
        return;
    }
    ShowIcon();
    if (nowData.mode != kMovePin) {
        // The label holds the title of a target stage, which only a move pin has.
        if (PointName) PointName->gameObject().SetActive(false);
        return;
    }
    // The pin's angle is an index into AngleList, not a number of degrees.
    float arrow = 0;
    if (nowData.angle >= 0 && nowData.angle < static_cast<int>(AngleList.size()))
        arrow = AngleList[static_cast<size_t>(nowData.angle)];
    else
        engine::Debug::LogWarning("panorama: pin " + std::to_string(nowData.pin_id) + " angle " +
                                  std::to_string(nowData.angle) + " is not in the list; no turn");
    if (MyBtnObj) MyBtnObj->transform.localRotation = Quaternion::Euler(0, -180, arrow);
    // Reset first, so that no target of an earlier SetUI is left when the search finds nothing.
    // The result is a position in the list, not an id: with stage ids 11, 14 and 20, target 14
    // gives 1.
    MoveStageNum = -1;
    const api::PointData* course = main ? main->Course() : nullptr;
    if (course)
        for (size_t i = 0; i < course->stages.size(); ++i)
            if (course->stages[i].stage_id == nowData.target_stage_id) {
                MoveStageNum = static_cast<int>(i);
                if (PointName) PointName->text = course->stages[i].title;
                break;
            }
    if (MoveStageNum < 0)
        engine::Debug::LogWarning("panorama: pin " + std::to_string(nowData.pin_id) +
                                  " leads to the missing stage " +
                                  std::to_string(nowData.target_stage_id));
    if (PointName) PointName->gameObject().SetActive(MoveStageNum >= 0);
    if (auto* anchor = gameObject().GetComponent<engine::PanoAnchor>()) anchor->Place();
}

// Runs at setup and again from SetFin, since the finished look is read from the pin each time.
void MakerBtn::ShowIcon() {
    if (TypeNum < 0) return;
    const IconTypes& type = MyTypes[static_cast<size_t>(TypeNum)];
    const bool fin = MyData && MyData->is_finished;
    if (MyBtnIcon) MyBtnIcon->text = fin ? type.finicon : type.icon;
    if (MyBtnDisc) MyBtnDisc->color = fin ? type.fincolor : type.color;
    if (MyBtnObj) MyBtnObj->rect.sizeDelta = type.size;
}

// For modes 2 to 4 a nullptr means that the panel has not been set, which BtnAction answers with a
// hint.
PinPanel* MakerBtn::PanelOfKind() const {
    switch (MyData ? MyData->mode : 0) {
        case 2:
            return MyDiagCtrl;
        case 3:
            return MyInfoCtrl;
        case 4:
            return MyQuesCtrl;
        default:
            return nullptr;
    }
}

void MakerBtn::BtnAction() {
    if (!MyData || !MyMenuLoad) return;
    const int mode = MyData->mode;
    if (mode == kMovePin) {
        if (MoveStageNum < 0) return;  // the pin leads nowhere
        const SurMainCtrl* main = MyMenuLoad->MyMainCtrl;
        const StagePinMedia* media =
            main ? main->Media().Pin(MyMenuLoad->nowStage, MyNum) : nullptr;
        // Copied by value before the stage changes. From SetMarkers on, only locals are used, not
        // members of this marker.
        const Vec3 facing = media ? media->target_rot : Vec3{};
        SurMenuCtrl* menu = MyMenuLoad;  // this marker goes with the stage it belongs to
        menu->SetMarkers(MoveStageNum);
        menu->SetCameraRot(facing);
        return;
    }
    if (mode < 2 || mode > 4) return;
    if (PinPanel* panel = PanelOfKind()) {
        // The lock must be taken before SetUI, because a panel given an empty pin releases it at
        // once. In the other order it would stay on with nothing open.
        SysValue::TouchLock = true;
        panel->SetUI(*this);
        return;
    }
    // Until the dialogue, info card and question panels exist, nothing would ever clear the
    // touch lock: the pin says it opens later and the view keeps turning.
    MyMenuLoad->ShowPinHint(SysValue::Pick("這個內容即將開放，請先看看其他地方。",
                                           "这个内容即将开放，请先看看其他地方。"));
}

// The flag is written to the course tree, so a marker made later for the same pin starts out
// finished.
void MakerBtn::SetFin() {
    if (!MyData || MyData->is_finished) return;
    MyData->is_finished = true;
    ShowIcon();
}

// The pin is finished before the network is looked for, so its icon changes even when nothing can
// be sent. An already finished pin is not held back here and would be posted again; the caller
// checks is_finished first.
void MakerBtn::SendData() {
    SetFin();
    NetCenter* net = MyMenuLoad && MyMenuLoad->MyMainCtrl ? MyMenuLoad->MyMainCtrl->MyNet : nullptr;
    if (!net || !MyData) return;
    api::SendSingle record;
    record.point_id = SysValue::nowPointTitle ? SysValue::nowPointTitle->point_id : 0;
    // Mode 5 records are told apart by pin_id, where the other modes use question_id.
    record.mode = 5;
    record.pin_id = MyData->pin_id;
    record.create_time = CreateTimeNow();
    net->DoSendSingle(record, nullptr);
}

}  // namespace app
