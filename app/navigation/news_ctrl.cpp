/*
 * Fills the news screen and the top-news panel from the shared SysValue::Mynews. SetUI clears the
 * list, opens the screen and requests the news with this object as the caller; GenUI then rebuilds
 * the entries and starts ReLayout as a task. BlockList keeps the entries created, so that
 * ClearList can destroy them.
 */
#include "app/navigation/news_ctrl.h"

#include "app/core/re_layout.h"
#include "app/core/sys_value.h"
#include "app/core/template_list.h"
#include "app/navigation/news_block.h"
#include "app/net/net_center.h"
#include "engine/core/engine.h"

namespace app {

void NewsCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    BlockList.clear();
}

// The screen shows at once, empty under the data-loading overlay, so that the title button
// closes it even before the reply is in.
void NewsCtrl::SetUI() {
    ClearList();
    if (TitleNewsEmpty) TitleNewsEmpty->SetActive(false);
    if (TitleNewsBG) TitleNewsBG->SetActive(true);
    if (MyNet) MyNet->GetNewsList(nullptr, this);
}

void NewsCtrl::GenUI() {
    if (!TitleNewsBG || !TitleNewsBG->activeSelf()) return;
    ClearList();
    // No reply at all and a reply without items both count as empty, so the reference to the items
    // below is taken only when the list exists.
    const bool empty = !SysValue::Mynews || SysValue::Mynews->data.empty();
    if (TitleNewsEmpty) TitleNewsEmpty->SetActive(empty);
    if (TitleNewsBlock && TitleNewsRoot && !empty) {
        const auto& items = SysValue::Mynews->data;
        CopyTemplate(
            *TitleNewsBlock, *TitleNewsRoot, static_cast<int>(items.size()),
            [&items](engine::GameObject& block, int n) {
                if (auto* entry = block.GetComponent<NewsBlock>()) entry->SetUI(items[n]);
            },
            BlockList);
    }
    ShowFromTop(TitleNewsRoot);
    StartTask(ReLayout());
}

engine::Task NewsCtrl::ReLayout() {
    // The app:: prefix is needed: inside the class the bare name finds this member, which takes no
    // arguments, and hides the free function.
    co_await app::ReLayout(TitleNewsRoot, kSpacing);
}

void NewsCtrl::CloseUI() {
    ClearList();
    if (TitleNewsBG) TitleNewsBG->SetActive(false);
}

void NewsCtrl::ClearList() {
    DestroyInOrder(BlockList);
}

void NewsCtrl::SetTopUI() {
    if (!SysValue::Mynews) return;
    for (const auto& item : SysValue::Mynews->data) {
        if (!item.hightlight) continue;
        if (TopNews) TopNews->SetActive(true);
        if (TopNewsDate) TopNewsDate->text = item.date;
        if (TopNewsTitle) TopNewsTitle->text = item.title;
        if (TopNewsConent) TopNewsConent->text = item.content;
        return;
    }
}

void NewsCtrl::CloseTopUI() {
    if (TopNews) TopNews->SetActive(false);
}

}  // namespace app
