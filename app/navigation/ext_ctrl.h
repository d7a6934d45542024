// The extension viewer of the title menu: the school's extension items one at a time, in a ring,
// each with its picture (fetched on demand), title and text. Only the picture of the item on
// screen is loaded.
#pragma once
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class ExtCtrl : public engine::Component {
  public:
    int MyNum = 0;  // the item shown, in SysValue::Myext->data
    engine::GameObject* TitleExtBG = nullptr;
    engine::GameObject* TitleExtTxtRoot = nullptr;  // the scrolling text, with a vertical layout
    engine::RawImage* TitleExtPic = nullptr;
    engine::Text* ExtTitle = nullptr;
    engine::Text* ExtContent = nullptr;
    // The shown item's picture (empty while it loads, or when it has none).
    std::shared_ptr<engine::Texture2D> cover2D;

    // What the viewer shows beyond the item (each may stay unwired).
    engine::GameObject* TitleExtItem = nullptr;    // picture and text: hidden with no item
    engine::GameObject* TitleExtEmpty = nullptr;   // shown when the school has no item
    engine::GameObject* TitleExtPaging = nullptr;  // the arrows: hidden with fewer than two items
    engine::Text* TitleExtPage = nullptr;          // "2 / 3"

    // The text area's spacing, which ReLayout nudges and sets back.
    static constexpr float kSpacing = 25;

    // Opens the viewer on item MyNum and loads its picture. A load still running (paging
    // quickly) is ended first, so only one load runs and only its item is shown.
    void SetUI();
    void NextData();
    void LastData();
    // Ends a load still running, releases the picture and goes back to the first item.
    void CloseUI();
    engine::Task LoadResource();
    void GenUI();
    engine::Task ReLayout();

  private:
    int ItemCount() const;
    // Ends LoadResource and ReLayout where they are, putting back what they had changed.
    void EndTasks();
    void DestroyPicture();
    bool loading_ = false;  // LoadResource holds DownLoadHint::isLoad
};

}  // namespace app
