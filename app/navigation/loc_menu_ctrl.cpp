/*
 * Drives a point's course menu from the shared SysValue state, with MyDataNum as the index of the
 * course in view. SetUI clears the old answers and asks for the record and the course list;
 * GetSuccess then draws the menu through GenUI, which NextType and LastType call again after
 * moving the index. SetStartUI opens the start panel, and Update fills in its progress if the
 * record was still missing. GoStart passes the index on in SysValue::menuNum, starts the activity
 * for the course's type and leaves DelayCloseStartUI to close the panel.
 */
#include "app/navigation/loc_menu_ctrl.h"

#include "app/arlearn/ar_game_ctrl.h"
#include "app/arlearn/ar_media_ctrl.h"
#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/dictionary/voc_list_ctrl.h"
#include "app/mission/mission_ctrl.h"
#include "app/navigation/loc_menu_pro_block.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "app/panorama/sur_main_ctrl.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

void LocMenuCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    if (SysValue::ischina) BtnTxts = BtnZhTxts;
}

// The start panel may open before the point's record has arrived: its lines follow it in.
void LocMenuCtrl::Update() {
    // ShowProgress clears waitingForRecord_ once it finds the record, so the lines are not rebuilt
    // every frame.
    if (waitingForRecord_ && SysValue::Myonerec && LocMenuStartRoot &&
        LocMenuStartRoot->activeSelf())
        ShowProgress();
}

// Drops the previous point's list before asking for the new one. CourseCount is 0 until that list
// is in, so paging, info and start do nothing in between.
void LocMenuCtrl::SetUI() {
    MyDataNum = 0;
    for (auto* dot : LocMenuDots)
        if (dot) dot->gameObject().SetActive(false);
    ReNewRec();
    SysValue::Mypoint.reset();
    if (MyNet && SysValue::nowPointTitle)
        MyNet->GetPointList(SysValue::nowPointTitle->point_id, this);
}

void LocMenuCtrl::ReNewRec() {
    // ShowProgress takes an empty Myonerec to mean the record is still loading, so the old one has
    // to go before the new one is requested.
    SysValue::Myonerec.reset();
    if (MyNet && SysValue::nowPointTitle) MyNet->GetOneRecord(SysValue::nowPointTitle->point_id);
}

void LocMenuCtrl::GetSuccess() {
    GenUI();
}

int LocMenuCtrl::CourseCount() const {
    return SysValue::Mypoint ? static_cast<int>(SysValue::Mypoint->data.size()) : 0;
}

// Turns the type code of the course in view into an array index: type 3 gives 2, while 0 or 6
// gives -1. A missing list or an index outside it gives -1 too, so callers test for a negative
// result before indexing the kKinds arrays.
int LocMenuCtrl::KindIndex() const {
    if (MyDataNum < 0 || MyDataNum >= CourseCount()) return -1;
    const int type = SysValue::Mypoint->data[MyDataNum].type;
    return type >= 1 && type <= kKinds ? type - 1 : -1;
}

void LocMenuCtrl::GenUI() {
    SetActive(LocMenuRoot, true);
    if (LocMenuMapTitle && SysValue::Mymap && SysValue::mapNum >= 0 &&
        SysValue::mapNum < static_cast<int>(SysValue::Mymap->data.size()))
        LocMenuMapTitle->text = SysValue::Mymap->data[SysValue::mapNum].title;
    if (SysValue::nowPointTitle) SetText(LocMenuTitle, SysValue::nowPointTitle->title);

    const int count = CourseCount();
    SetActive(LocMenuNoCourse, count == 0);
    SetActive(LocMenuCourse, count > 0);
    if (count == 0) return;
    // A fresh list may be shorter than the last one: with 3 courses, an old index of 4 goes back
    // to 0.
    if (MyDataNum >= count) MyDataNum = 0;
    SetActive(LocMenuArrows, count > 1);

    const int kind = KindIndex();
    SetActive(LocMenuActions, kind >= 0);
    SetText(LocMenuIcon, kind >= 0 ? IconSprites[kind] : UnknownKindIcon);
    ShowDots();
    SetText(LocMenuBtnTxt, kind >= 0 ? BtnTxts[kind] : UnknownKindTxt);
    SetText(LocMenuCourseTitle, SysValue::Mypoint->data[MyDataNum].title);
}

// Five dots a row: a point with more courses shows the row that holds the course in view.
void LocMenuCtrl::ShowDots() {
    const int count = CourseCount();
    // Integer division finds the first course of the row. With 8 courses and MyDataNum 7, rowStart
    // is 5: dots 0 to 2 stand for courses 5 to 7, dot 2 is the large one, and dots 3 and 4 are
    // hidden.
    const int rowStart = MyDataNum / kDots * kDots;
    for (int i = 0; i < kDots; ++i) {
        engine::Image* dot = LocMenuDots[i];
        if (!dot) continue;
        const bool shown = rowStart + i < count;
        dot->gameObject().SetActive(shown);
        if (!shown) continue;
        const bool current = rowStart + i == MyDataNum;
        dot->gameObject().rect.sizeDelta = current ? engine::Vec2{25, 25} : engine::Vec2{20, 20};
        dot->color = DotColors[current ? 1 : 0];
    }
}

void LocMenuCtrl::NextType() {
    const int count = CourseCount();
    if (count == 0) return;
    // Wraps at the end: with 3 courses, 2 goes to 0.
    MyDataNum = MyDataNum + 1 >= count ? 0 : MyDataNum + 1;
    GenUI();
}

void LocMenuCtrl::LastType() {
    const int count = CourseCount();
    if (count == 0) return;
    // Wraps the other way: with 3 courses, 0 goes to 2. An empty list must have been turned away
    // above, as count - 1 would be -1.
    MyDataNum = MyDataNum - 1 < 0 ? count - 1 : MyDataNum - 1;
    GenUI();
}

void LocMenuCtrl::CloseUI() {
    SetActive(LocMenuRoot, false);
}

void LocMenuCtrl::SetInfoUI() {
    const int kind = KindIndex();
    if (kind < 0) return;
    SetActive(LocMenuInfoBG, true);
    for (int i = 0; i < kKinds; ++i) SetActive(LocMenuInfoTxtList[i], i == kind);
}

void LocMenuCtrl::CloseInfoUI() {
    SetActive(LocMenuInfoBG, false);
}

void LocMenuCtrl::SetStartUI() {
    const int kind = KindIndex();
    if (kind < 0) return;
    SetActive(LocMenuStartRoot, true);
    SetText(LocMenuStartMode, BtnTxts[kind]);
    if (SysValue::nowPointTitle) SetText(LocMenuStartTitle, SysValue::nowPointTitle->title);
    ShowProgress();
}

// The progress lines of the record's first entry of the course's type code (the match is on
// the type, not the course id). Until the record is in, the panel says it is on its way.
void LocMenuCtrl::ShowProgress() {
    // All lines are hidden first, so a shorter record leaves none of the previous course's lines
    // standing.
    for (auto* block : ProgressBlock)
        if (block) block->gameObject().SetActive(false);
    if (KindIndex() < 0) return;
    waitingForRecord_ = !SysValue::Myonerec;
    if (waitingForRecord_) {
        ShowStartHint(RecordLoadingTxt, true);
        return;
    }
    const int type = SysValue::Mypoint->data[MyDataNum].type;
    // Points into Myonerec's own data, so it is good only while that record stays in place, here
    // to the end of this call.
    const api::OneRecordData* entry = nullptr;
    for (const auto& candidate : SysValue::Myonerec->data)
        if (candidate.type == type) {
            entry = &candidate;
            break;
        }
    const bool none = !entry || entry->records.empty();
    // Called even when there are lines to show, because passing false hides a loading hint left by
    // an earlier call.
    ShowStartHint(NoRecordTxt, none);
    if (none) return;
    if (entry->records.size() > ProgressBlock.size())
        engine::Debug::Log("LocMenuCtrl: " + std::to_string(entry->records.size()) +
                           " progress lines, the first " + std::to_string(ProgressBlock.size()) +
                           " shown");
    // Stops at the shorter of the two: 6 records fill the 4 lines, while 2 records leave the last
    // two hidden.
    for (size_t k = 0; k < entry->records.size() && k < ProgressBlock.size(); ++k) {
        if (!ProgressBlock[k]) continue;
        ProgressBlock[k]->gameObject().SetActive(true);
        ProgressBlock[k]->SetUI(entry->records[k].title, entry->records[k].is_finished);
    }
}

void LocMenuCtrl::ShowStartHint(const std::string& text, bool shown) {
    if (!LocMenuStartHint) return;
    LocMenuStartHint->text = text;
    LocMenuStartHint->gameObject().SetActive(shown);
}

void LocMenuCtrl::CloseStartUI() {
    SetActive(LocMenuStartRoot, false);
    // Stops Update from polling for a record that a closed panel no longer needs.
    waitingForRecord_ = false;
}

void LocMenuCtrl::GoStart() {
    const int kind = KindIndex();
    if (kind < 0) return;
    // Set before StartActivity, so the index is already in the shared state when the activity's
    // SetUI runs.
    SysValue::menuNum = MyDataNum;
    // Offline, every activity start looks whether the server is back.
    if (auto* offline = MyNet ? NetOffline::Of(MyNet->gameObject()) : nullptr) offline->CheckNow();
    // Start and close stay off while DelayCloseStartUI waits, which keeps a second tap from
    // starting the activity twice. That task turns both on again.
    if (LocMenuStartBtn) LocMenuStartBtn->interactable = false;
    SetActive(LocMenuStartClose, false);
    StartActivity(kind);
    StartTask(DelayCloseStartUI(kind));
}

void LocMenuCtrl::StartActivity(int kind) {
    switch (kind + 1) {
        case 1:
            if (MyVocCtrl) MyVocCtrl->SetUI();
            break;
        case 2:
            if (MyMediaCtrl) MyMediaCtrl->SetUI();
            break;
        case 3:
            if (MyGameCtrl) MyGameCtrl->SetUI();
            break;
        case 4:
            if (MyMissionCtrl) MyMissionCtrl->SetUI();
            break;
        case 5:
            if (MySurMainCtrl) MySurMainCtrl->SetUI();
            break;
        default:
            break;
    }
}

std::array<engine::GameObject*, LocMenuCtrl::kKinds> LocMenuCtrl::ActivityRoots() const {
    return {MyVocCtrl ? MyVocCtrl->VocListRoot : nullptr,
            MyMediaCtrl ? MyMediaCtrl->ARShowRoot : nullptr,
            MyGameCtrl ? MyGameCtrl->ARGameRoot : nullptr,
            MyMissionCtrl ? MyMissionCtrl->MissionRoot : nullptr,
            MySurMainCtrl ? MySurMainCtrl->SurUIRoot : nullptr};
}

// Only types 2, 3 and 4 can give up for want of a package. For the others nullptr makes the
// givenUp test in DelayCloseStartUI false, so their wait ends only when an activity root shows.
const PackageActivity* LocMenuCtrl::PackageActivityOf(int kind) const {
    switch (kind + 1) {
        case 2:
            return MyMediaCtrl;
        case 3:
            return MyGameCtrl;
        case 4:
            return MyMissionCtrl;
        default:
            return nullptr;
    }
}

// Checked at each frame's end, so the panel closes only once the activity is drawn over it. An
// activity that gave up for want of its package never shows: the start panel stays, usable
// again, under the failure message the pupil has been shown.
engine::Task LocMenuCtrl::DelayCloseStartUI(int kind) {
    const PackageActivity* started = PackageActivityOf(kind);
    auto anyShown = [this] {
        // activeInHierarchy also requires the parents to be active, so a root switched on under a
        // hidden parent does not count as shown.
        for (auto* root : ActivityRoots())
            if (root && root->activeInHierarchy()) return true;
        return false;
    };
    auto givenUp = [started] { return started && started->OpeningGivenUp(); };
    do co_await engine::WaitForEndOfFrame{};
    while (!anyShown() && !givenUp());
    // Asked again because the loop ends for either reason, and only an opening that was not given
    // up may close the panel.
    if (!givenUp()) CloseStartUI();
    if (LocMenuStartBtn) LocMenuStartBtn->interactable = true;
    SetActive(LocMenuStartClose, true);
    co_await engine::WaitNextFrame{};
}

}  // namespace app
