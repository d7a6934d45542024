// One button of the map list: names its map, shows whether it is the one on screen, and
// switches the campus map to it.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class MapCtrl;

class MapListBtn : public engine::Component {
  public:
    MapCtrl* MyCtrl = nullptr;
    int MyNum = 0;
    engine::Image* MapMenuListBtn = nullptr;
    engine::Text* MapMenuListBtnText = nullptr;
    // Element 0 normal, element 1 selected.
    std::array<std::shared_ptr<engine::Sprite>, 2> BtnState;

    void SetUI(int nowNum, const std::string& nowTxt);
    void isSelectShow(bool isShow);
    void ClickAction();
};

}  // namespace app
