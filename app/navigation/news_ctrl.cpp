#include "app/navigation/news_ctrl.h"

#include "app/core/sys_value.h"

namespace app {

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
