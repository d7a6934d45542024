// What the three info cards (video, picture, text) share: the marker and card layer they belong
// to, their root, and the item's title as their name.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace api {
struct PinQues;
}

namespace app {

class MakerBtn;
class SurInfoCtrl;

class SurInfoCard : public engine::Component {
  public:
    MakerBtn* MyBtn = nullptr;
    SurInfoCtrl* MyCtrl = nullptr;

    // Fills the card from the pin's first item and shows it.
    virtual void SetUI(MakerBtn& nowBtn) = 0;
    // Hides the card, then the card layer.
    virtual void CloseUI();
    bool IsOpen() const;

  protected:
    // The card's root, name label and the layout group around the name.
    virtual engine::GameObject* CardRoot() const = 0;
    virtual engine::Text* CardName() const = 0;
    virtual engine::LayoutGroup* CardNameBG() const = 0;
    // Keeps the marker, shows the root and the item's title as the name; returns the item.
    const api::PinQues& Open(MakerBtn& nowBtn);
};

}  // namespace app
