// One row of the learning records: the point's picture, name and share of its courses done.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class ShowRecCtrl;

class ShowRecBtn : public engine::Component {
  public:
    ShowRecCtrl* MyCtrl = nullptr;
    int MyNum = 0;  // the row's record in SysValue::Myallrec
    engine::RawImage* TitleRecordPhoto = nullptr;
    engine::Image* LocProgress = nullptr;
    engine::Text* LocText = nullptr;
    // The share as a number beside the bar (may stay unwired).
    engine::Text* LocPercent = nullptr;

    // Fills the row from record n. Without a picture the template's stays.
    void SetUI(int nowNum);
    // The row's tap: the detail panel of its record.
    void ClickAction();
};

}  // namespace app
