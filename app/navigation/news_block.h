// One entry of the news list: date, title and content, as tall as its texts.
#pragma once
#include "api/records.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NewsBlock : public engine::Component {
  public:
    api::NewsListData Mydata;
    engine::Text* TitleNewsDate = nullptr;
    engine::Text* TitleNewsTitle = nullptr;
    engine::Text* TitleNewsConent = nullptr;
    // Shown for the school's top news (may stay unwired).
    engine::GameObject* TitleNewsHighlight = nullptr;

    // Fills the labels and fits the title and content to their text; the entry's own layout
    // (a vertical layout with a content size fitter) then gives it its height.
    void SetUI(const api::NewsListData& nowData);
};

}  // namespace app
