/*
 * Writes one progress line and shows its mark only when passed.
 */
#include "app/navigation/loc_menu_pro_block.h"

namespace app {

void LocMenuProBlock::SetUI(const std::string& nowTxt, bool nowPass) {
    if (MyTxt) MyTxt->text = nowTxt;
    if (MyImg) MyImg->SetActive(nowPass);
}

}  // namespace app
