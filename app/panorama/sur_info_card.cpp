/*
 * Opens and closes a card through the widgets its subclass returns; closing passes on to the layer
 * that holds the card.
 */
#include "app/panorama/sur_info_card.h"

#include "app/panorama/maker_btn.h"
#include "app/panorama/name_relayout.h"
#include "app/panorama/sur_info_ctrl.h"

namespace app {

bool SurInfoCard::IsOpen() const {
    const engine::GameObject* root = CardRoot();
    return root && root->activeSelf();
}

const api::PinQues& SurInfoCard::Open(MakerBtn& nowBtn) {
    MyBtn = &nowBtn;
    if (engine::GameObject* root = CardRoot()) root->SetActive(true);
    // front() needs a non-empty list: SurInfoCtrl::SetUI turns away pins without data or items
    // beforehand.
    const api::PinQues& item = nowBtn.MyData->questions.front();
    if (engine::Text* name = CardName()) name->text = item.question_title;
    StartTask(ReLayoutName(CardNameBG()));
    return item;
}

void SurInfoCard::CloseUI() {
    // Past this check CardRoot() is known not to be null.
    if (!IsOpen()) return;
    CardRoot()->SetActive(false);
    if (MyCtrl) MyCtrl->CloseUI();
}

}  // namespace app
