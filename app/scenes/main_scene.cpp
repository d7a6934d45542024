#include "app/content/file_download.h"
#include "app/core/main_language.h"
#include "app/scenes/ar_camera.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

namespace {

// The resource download panel: the shared content panel plus a cancel button.
void BuildDownloadPanel(GameObject& canvas, FileDownLoad& download, MainLanguage& lang) {
    ContentPanelLabels labels = BuildContentPanel(
        canvas, download, "FileDownLoad.DoAction", [&download] { download.DoAction(); },
        "FileCheckBtnText");
    lang.FileCheckDownloading = labels.downloading;
    lang.FileCheckBtnText = labels.confirmCaption;
    download.FileCheckBtn->rect.anchoredPosition.x = -120;
    Button& cancel = ui::ButtonWith(*download.FileCheckRoot, "FileCancelBtn",
                                    {{0.5f, 0.5f}, {120, -160}, {200, 80}}, ui::T("取消", "取消"),
                                    "FileDownLoad.CloseUI", [&download] { download.CloseUI(); },
                                    {0.45f, 0.5f, 0.56f, 1});
    download.FileCancelBtn = &cancel.gameObject();
    download.FileCancelBtn->SetActive(false);
}

}  // namespace

// The main scene as far as it is built yet: a placeholder where the campus map will be, the
// entry to the resource download panel (later the title menu's) and the panel itself.
void BuildMainScene() {
    GameObject& canvas = ui::Canvas("MainCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), {0.95f, 0.97f, 1, 1}).raycastTarget = false;
    BuildARCamera(canvas);
    auto& download = canvas.AddChild("FileDownLoad").AddComponent<FileDownLoad>();
    auto& lang = canvas.AddChild("MainLanguage").AddComponent<MainLanguage>();
    ui::Label(canvas, "MainPlaceholder", {{0.5f, 0.5f}, {0, 200}, {640, 120}},
              ui::T("校園地圖", "校园地图"), 56);
    ui::ButtonWith(canvas, "FileDownLoadOpenBtn", {{0.5f, 0.5f}, {0, -300}, {360, 100}},
                   ui::T("資源預載入", "资源预加载"), "FileDownLoad.SetUI",
                   [&download] { download.SetUI(); });
    BuildDownloadPanel(canvas, download, lang);
    BuildCommonWidgets(canvas);
}

}  // namespace app
