#include "app/navigation/show_rec_detail.h"

#include <algorithm>
#include <string>

namespace app {

float BarFill(double done, double whole) {
    if (!(whole > 0)) return 0;
    const double share = done / whole;
    // Also a share the server got wrong (more done than there is, below 0, not a number) draws a
    // bar that fits its track.
    if (!(share > 0)) return 0;
    return static_cast<float>(std::min(share, 1.0));
}

void ShowRecDetail::SetUI(const api::AllRecordDetail& nowData) {
    Mydata = nowData;
    if (DetailProgress) DetailProgress->fillAmount = BarFill(nowData.complete_count, nowData.total);
    if (DetailProgressTxt)
        DetailProgressTxt->text = "(" + std::to_string(nowData.complete_count) + "/" +
                                  std::to_string(nowData.total) + ")";
}

}  // namespace app
