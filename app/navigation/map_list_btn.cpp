/*
 * Labels a map list button, swaps its sprite for the selected state, and on a tap writes its
 * number into the owning MapCtrl before asking it to redraw.
 */
#include "app/navigation/map_list_btn.h"

#include "app/navigation/map_ctrl.h"

namespace app {

void MapListBtn::SetUI(int nowNum, const std::string& nowTxt) {
    MyNum = nowNum;
    if (MapMenuListBtnText) MapMenuListBtnText->text = nowTxt;
}

void MapListBtn::isSelectShow(bool isShow) {
    if (!MapMenuListBtn) return;
    MapMenuListBtn->sprite = BtnState[0];
    if (isShow) MapMenuListBtn->sprite = BtnState[1];
}

void MapListBtn::ClickAction() {
    if (!MyCtrl || MyNum == MyCtrl->MyMapNum) return;
    MyCtrl->MyMapNum = MyNum;
    MyCtrl->SetUI();
}

}  // namespace app
