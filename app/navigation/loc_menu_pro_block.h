// One progress line of the course menu's start panel: a condition and whether it is met.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class LocMenuProBlock : public engine::Component {
  public:
    engine::Text* MyTxt = nullptr;
    engine::GameObject* MyImg = nullptr;  // the finished mark

    void SetUI(const std::string& nowTxt, bool nowPass);
};

}  // namespace app
