/*
 * Fills the learning records screen in steps: SetUI empties it and requests the records, GetData
 * receives them and starts LoadResource, and that task builds the rows through GenUI once it has
 * tried every picture. Rows, cover2D and SysValue::Myallrec share one index, so row n, picture n
 * and record n belong together. A load must be ended before the pictures are released, because the
 * task writes into cover2D.
 */
#include "app/navigation/show_rec_ctrl.h"

#include <string>

#include "app/content/content_fetch.h"
#include "app/core/content_picture.h"
#include "app/core/null_safe.h"
#include "app/core/re_layout.h"
#include "app/core/sys_value.h"
#include "app/core/template_list.h"
#include "app/core/widgets.h"
#include "app/navigation/show_rec_btn.h"
#include "app/navigation/show_rec_detail.h"
#include "app/net/net_center.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"

namespace app {

void ShowRecCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    BlockList.clear();
}

void ShowRecCtrl::SetUI() {
    EndLoading();
    ReleasePictures();
    ClearRows();
    CloseDetail();
    SetActive(TitleRecordEmpty, false);
    // Active before the request goes out, since GetData drops a reply that finds this object
    // inactive.
    SetActive(TitleRecordBG, true);
    SetActive(TitleRecordLoading, true);
    if (MyNet) MyNet->GetAllRecord(this);
}

void ShowRecCtrl::GetData() {
    if (!TitleRecordBG || !TitleRecordBG->activeSelf()) return;
    EndLoading();
    ReleasePictures();
    StartTask(LoadResource());
}

engine::Task ShowRecCtrl::LoadResource() {
    // isLoad is shared beyond this class; loading_ remembers that this task set it, so EndLoading
    // can clear it if the task is stopped midway.
    DownLoadHint::isLoad = true;
    loading_ = true;
    // The names now: a later reply may replace the records while the pictures download (and
    // then ends this task through GetData).
    std::vector<std::string> covers;
    if (SysValue::Myallrec)
        for (const auto& record : SysValue::Myallrec->data) covers.push_back(record.cover);
    // Sized in advance so that skipped pictures keep their slot: with covers for records 0 and 2
    // only, slot 1 stays nullptr and slot 2 still matches record 2.
    cover2D.assign(covers.size(), nullptr);
    for (size_t n = 0; n < covers.size(); ++n) {
        const std::string file = covers[n];
        if (file.empty()) continue;  // a point without a picture keeps the row's own
        FetchResult fetched = FetchResult::Ready;
        co_await FetchContent(file, fetched);
        // One failed download costs only its own picture; the rest are still fetched.
        if (fetched != FetchResult::Ready) continue;
        std::shared_ptr<engine::Texture2D> picture;
        co_await LoadContentPicture(file, picture);
        cover2D[n] = std::move(picture);
    }
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitNextFrame{};
    GenUI();
    SetActive(TitleRecordLoading, false);
    DownLoadHint::isLoad = false;
    loading_ = false;
}

void ShowRecCtrl::GenUI() {
    // The old rows go first, so a repeated call replaces the list rather than adding to it.
    ClearRows();
    const int count = SysValue::Myallrec ? static_cast<int>(SysValue::Myallrec->data.size()) : 0;
    SetActive(TitleRecordEmpty, count == 0);
    if (TitleRecordBlock && TitleRecordRoot)
        CopyTemplate(
            *TitleRecordBlock, *TitleRecordRoot, count,
            [this](engine::GameObject& row, int n) {
                if (auto* btn = row.GetComponent<ShowRecBtn>()) {
                    if (!btn->MyCtrl) btn->MyCtrl = this;
                    btn->SetUI(n);
                }
            },
            BlockList);
    ShowFromTop(TitleRecordRoot);
}

void ShowRecCtrl::SetDetail(int nowNum) {
    if (!SysValue::Myallrec || nowNum < 0 ||
        nowNum >= static_cast<int>(SysValue::Myallrec->data.size()))
        return;
    // Lines of the record shown before are hidden, as this one may lack some of its types.
    for (auto* line : DetailOpts)
        if (line) line->gameObject().SetActive(false);
    SetActive(RecordDetailBG, true);
    const auto& record = SysValue::Myallrec->data[nowNum];
    if (DetailTitle) DetailTitle->text = record.title;
    // A type given twice shows its last detail; a type outside 1 to 5 has no line.
    for (const auto& detail : record.records) {
        if (detail.type < 1 || detail.type > kKinds) continue;
        // Type codes start at 1 and the array at 0, so type 5 uses DetailOpts[4].
        if (auto* line = DetailOpts[detail.type - 1]) {
            line->gameObject().SetActive(true);
            line->SetUI(detail);
        }
    }
}

void ShowRecCtrl::CloseDetail() {
    for (auto* line : DetailOpts)
        if (line) line->gameObject().SetActive(false);
    SetActive(RecordDetailBG, false);
}

void ShowRecCtrl::CloseUI() {
    // Comes first so that no running load can store a picture or build rows after the clearing
    // below.
    EndLoading();
    ReleasePictures();
    ClearRows();
    CloseDetail();
    SetActive(TitleRecordLoading, false);
    SetActive(TitleRecordBG, false);
}

std::shared_ptr<engine::Texture2D> ShowRecCtrl::Cover(int n) const {
    // Any index outside the loaded pictures gives nullptr, including every index after
    // ReleasePictures has emptied the list.
    return n >= 0 && n < static_cast<int>(cover2D.size()) ? cover2D[n] : nullptr;
}

void ShowRecCtrl::ClearRows() {
    DestroyInOrder(BlockList);
}

void ShowRecCtrl::ReleasePictures() {
    for (auto& picture : cover2D)
        if (picture) engine::Resources::DestroyAsset(picture);
    cover2D.clear();
}

// A stopped LoadResource never reaches its last lines, so its flags are reset here. isLoad is
// cleared only if this screen set it, which leaves another holder's flag alone.
void ShowRecCtrl::EndLoading() {
    StopAllTasks();
    if (loading_) DownLoadHint::isLoad = false;
    loading_ = false;
}

}  // namespace app
