/*
 * Fills the text card from the pin's first item once Open has shown it.
 */
#include "app/panorama/sur_info_a_ctrl.h"

#include "api/records.h"

namespace app {

void SurInfoACtrl::SetUI(MakerBtn& nowBtn) {
    const api::PinQues& item = Open(nowBtn);
    if (SurTxtText) SurTxtText->text = item.question_content;
}

}  // namespace app
