// The school's news: the top-news panel that greets the pupil in the main scene, and the news
// screen of the title menu, a list rebuilt from a fresh reply each time it opens.
#pragma once
#include <vector>

#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;

class NewsCtrl : public engine::Component, public NewsCaller {
  public:
    NetCenter* MyNet = nullptr;
    engine::GameObject* TopNews = nullptr;
    engine::Text* TopNewsDate = nullptr;
    engine::Text* TopNewsTitle = nullptr;
    engine::Text* TopNewsConent = nullptr;
    engine::GameObject* TitleNewsBG = nullptr;
    engine::GameObject* TitleNewsRoot = nullptr;   // the list's content, with a vertical layout
    engine::GameObject* TitleNewsBlock = nullptr;  // entry template (with a NewsBlock)
    std::vector<engine::GameObject*> BlockList;
    // Shown in place of the list when the school has no news (may stay unwired).
    engine::GameObject* TitleNewsEmpty = nullptr;

    // The list's spacing, which ReLayout nudges and sets back.
    static constexpr float kSpacing = 0;

    void Awake() override;

    // Opens the news screen and asks the server for the news again; the list is built when the
    // reply arrives (GenUI).
    void SetUI();
    // Builds the list from SysValue::Mynews. A reply for a screen closed meanwhile builds
    // nothing; a second reply replaces the list rather than adding to it.
    void GenUI() override;
    void CloseUI();
    void ClearList();
    engine::Task ReLayout();

    // Shows the first highlighted item of SysValue::Mynews; nothing when there is none.
    void SetTopUI();
    void CloseTopUI();
};

}  // namespace app
