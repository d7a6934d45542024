// One line of the learning records' detail panel: a kind of course with a bar and its count.
#pragma once
#include "api/records.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class ShowRecDetail : public engine::Component {
  public:
    api::AllRecordDetail Mydata;
    engine::Image* DetailProgress = nullptr;
    engine::Text* DetailProgressTxt = nullptr;

    // The bar filled to complete_count / total (empty for a total of 0) and "(3/5)".
    void SetUI(const api::AllRecordDetail& nowData);
};

// A share shown as a bar: between 0 and 1, and 0 when there is nothing to share.
float BarFill(double done, double whole);

}  // namespace app
