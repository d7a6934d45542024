// The picture card: the item's title, its picture and its text.
#pragma once

#include "app/panorama/sur_info_card.h"

namespace app {

class SurInfoPCtrl : public SurInfoCard {
  public:
    engine::GameObject* SurPicInfoRoot = nullptr;
    engine::Text* SurPicName = nullptr;
    engine::LayoutGroup* SurPicNameBG = nullptr;
    engine::Image* SurPic = nullptr;
    engine::Text* SurPicText = nullptr;

    void SetUI(MakerBtn& nowBtn) override;

  protected:
    engine::GameObject* CardRoot() const override { return SurPicInfoRoot; }
    engine::Text* CardName() const override { return SurPicName; }
    engine::LayoutGroup* CardNameBG() const override { return SurPicNameBG; }
};

}  // namespace app
