/*
 * Fills one record row from SysValue::Myallrec and from the picture ShowRecCtrl holds under the
 * same index; a tap passes that index back to SetDetail.
 */
#include "app/navigation/show_rec_btn.h"

#include <cmath>
#include <string>

#include "app/core/sys_value.h"
#include "app/navigation/show_rec_ctrl.h"
#include "app/navigation/show_rec_detail.h"

namespace app {

void ShowRecBtn::SetUI(int nowNum) {
    MyNum = nowNum;
    if (!SysValue::Myallrec || nowNum < 0 ||
        nowNum >= static_cast<int>(SysValue::Myallrec->data.size()))
        return;
    const auto& record = SysValue::Myallrec->data[nowNum];
    if (TitleRecordPhoto && MyCtrl)
        if (auto picture = MyCtrl->Cover(nowNum)) {
            TitleRecordPhoto->texture = picture;
            TitleRecordPhoto->gameObject().SetActive(true);
        }
    const float fill = BarFill(record.percent, 100);
    if (LocProgress) LocProgress->fillAmount = fill;
    // The label comes from the clamped fill and so agrees with the bar: 45.6 percent gives 0.456
    // and "46%", while 130 gives a full bar and "100%".
    if (LocPercent) LocPercent->text = std::to_string(std::lround(fill * 100)) + "%";
    if (LocText) LocText->text = record.title;
}

void ShowRecBtn::ClickAction() {
    if (MyCtrl) MyCtrl->SetDetail(MyNum);
}

}  // namespace app
