/*
 * Pages through the extension items and loads the cover of the one on screen. SetUI ends the
 * previous tasks, sets the page parts and starts LoadResource, which fetches the cover, waits a
 * frame and calls GenUI to fill in picture and text; GenUI then starts ReLayout. NextData and
 * LastData move MyNum and go through SetUI again.
 */
#include "app/navigation/ext_ctrl.h"

#include <string>

#include "app/content/content_fetch.h"
#include "app/core/content_picture.h"
#include "app/core/null_safe.h"
#include "app/core/re_layout.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "engine/assets/resources.h"

namespace app {

int ExtCtrl::ItemCount() const {
    return SysValue::Myext ? static_cast<int>(SysValue::Myext->data.size()) : 0;
}

void ExtCtrl::SetUI() {
    EndTasks();
    DestroyPicture();  // also when opened again while open: one picture at a time
    SetActive(TitleExtBG, true);
    const int count = ItemCount();
    SetActive(TitleExtEmpty, count == 0);
    SetActive(TitleExtItem, count > 0);
    SetActive(TitleExtPaging, count > 1);
    if (count == 0) return;
    // The list may be shorter than when MyNum was set; the viewer then starts at the first item.
    if (MyNum < 0 || MyNum >= count) MyNum = 0;
    if (TitleExtPage)
        TitleExtPage->text = std::to_string(MyNum + 1) + " / " + std::to_string(count);
    StartTask(LoadResource());
}

engine::Task ExtCtrl::LoadResource() {
    DownLoadHint::isLoad = true;
    loading_ = true;
    // A copy, named for the fetch (which keeps a reference to it while it downloads).
    const std::string file = SysValue::Myext->data[MyNum].cover;
    std::shared_ptr<engine::Texture2D> picture;
    // With no cover, or after a failed fetch, picture stays empty and GenUI still shows the title
    // and text.
    if (!file.empty()) {
        FetchResult fetched = FetchResult::Ready;
        co_await FetchContent(file, fetched);
        if (fetched == FetchResult::Ready) co_await LoadContentPicture(file, picture);
    }
    cover2D = std::move(picture);
    co_await engine::WaitNextFrame{};
    GenUI();
    DownLoadHint::isLoad = false;
    loading_ = false;
}

void ExtCtrl::GenUI() {
    if (MyNum < 0 || MyNum >= ItemCount()) return;
    const auto& item = SysValue::Myext->data[MyNum];
    ShowFromTop(TitleExtTxtRoot);
    if (TitleExtPic) {
        TitleExtPic->texture = cover2D;
        TitleExtPic->SetEnabled(cover2D != nullptr);  // else the frame's own icon shows
    }
    SetFittedText(ExtTitle, item.title);
    SetFittedText(ExtContent, item.content);
    StartTask(ReLayout());
}

engine::Task ExtCtrl::ReLayout() {
    // The qualifier is needed: inside the class, ReLayout alone names this member.
    co_await app::ReLayout(TitleExtTxtRoot, kSpacing);
}

void ExtCtrl::NextData() {
    const int count = ItemCount();
    if (count == 0) return;
    DestroyPicture();
    // The items form a ring: with 3 of them, 2 goes on to 0.
    MyNum = MyNum + 1 >= count ? 0 : MyNum + 1;
    SetUI();
}

void ExtCtrl::LastData() {
    const int count = ItemCount();
    if (count == 0) return;
    DestroyPicture();
    MyNum = MyNum - 1 < 0 ? count - 1 : MyNum - 1;
    SetUI();
}

void ExtCtrl::CloseUI() {
    // Tasks end first, or a running load could set cover2D again after the picture is gone.
    EndTasks();
    DestroyPicture();
    MyNum = 0;
    SetActive(TitleExtBG, false);
}

void ExtCtrl::EndTasks() {
    StopAllTasks();
    if (auto* layout = VerticalLayoutOf(TitleExtTxtRoot)) layout->SetSpacing(kSpacing);
    // A stopped LoadResource does not reach its own last lines, so its flag is cleared here.
    // loading_ limits this to a load of this viewer, as DownLoadHint::isLoad lives outside it.
    if (loading_) DownLoadHint::isLoad = false;
    loading_ = false;
}

void ExtCtrl::DestroyPicture() {
    // The widget lets go of the texture before the asset is destroyed.
    if (TitleExtPic) {
        TitleExtPic->texture.reset();
        TitleExtPic->SetEnabled(false);
    }
    if (cover2D) engine::Resources::DestroyAsset(cover2D);
    cover2D.reset();
}

}  // namespace app
