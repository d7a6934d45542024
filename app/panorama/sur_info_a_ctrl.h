// The text card: the item's title and its text.
#pragma once

#include "app/panorama/sur_info_card.h"

namespace app {

// Adds only a text label to the shared card: the overrides hand its root, name and name background
// to SurInfoCard, whose Open and CloseUI work on them without knowing the concrete card.
class SurInfoACtrl : public SurInfoCard {
  public:
    engine::GameObject* SurTxtInfoRoot = nullptr;
    engine::Text* SurTxtName = nullptr;
    engine::LayoutGroup* SurTxtNameBG = nullptr;
    engine::Text* SurTxtText = nullptr;

    void SetUI(MakerBtn& nowBtn) override;

  protected:
    engine::GameObject* CardRoot() const override { return SurTxtInfoRoot; }
    engine::Text* CardName() const override { return SurTxtName; }
    engine::LayoutGroup* CardNameBG() const override { return SurTxtNameBG; }
};

}  // namespace app
