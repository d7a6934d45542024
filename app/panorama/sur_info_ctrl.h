// The info card of a pin: the card layer over the view and the card of the first item's kind
// (video, picture or text). The pin is finished as soon as its card opens.
#pragma once

#include "app/panorama/pin_panel.h"
#include "engine/core/object.h"

namespace app {

class SurInfoACtrl;
class SurInfoPCtrl;
class SurInfoVCtrl;

class SurInfoCtrl : public engine::Component, public PinPanel {
  public:
    static constexpr int kVideoCard = 50301;
    static constexpr int kPictureCard = 50302;
    static constexpr int kTextCard = 50303;

    MakerBtn* MyBtn = nullptr;
    engine::GameObject* SurInfoRoot = nullptr;
    SurInfoVCtrl* MyVCtrl = nullptr;
    SurInfoPCtrl* MyPCtrl = nullptr;
    SurInfoACtrl* MyACtrl = nullptr;
    // Shown on the card layer when the item is of no kind this app knows: a notice with a
    // close control, so the layer can be left (the cards carry the close controls).
    engine::GameObject* SurInfoEmpty = nullptr;

    void SetUI(MakerBtn& nowBtn) override;
    // Hides the card layer and lets the view turn again.
    void CloseUI();
    bool IsOpen() const;
};

}  // namespace app
