// The school's news. For now the top-news panel that greets the pupil in the main scene; the
// news screen of the title menu joins it here.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NewsCtrl : public engine::Component {
  public:
    engine::GameObject* TopNews = nullptr;
    engine::Text* TopNewsDate = nullptr;
    engine::Text* TopNewsTitle = nullptr;
    engine::Text* TopNewsConent = nullptr;

    // Shows the first highlighted item of SysValue::Mynews; nothing when there is none.
    void SetTopUI();
    void CloseTopUI();
};

}  // namespace app
