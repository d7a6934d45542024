// What each of the five activity controllers has before its own screens exist: a root that the
// course menu opens (and waits to see shown), headed by the course and point, and a way back.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class ActivityRoot : public engine::Component {
  public:
    engine::Text* ActivityTitle = nullptr;       // the course's title
    engine::Text* ActivityPointTitle = nullptr;  // the point's title

  protected:
    // Shows the root headed by the course SysValue::menuNum of SysValue::Mypoint.
    void Show(engine::GameObject* root);
    void Hide(engine::GameObject* root);
};

}  // namespace app
