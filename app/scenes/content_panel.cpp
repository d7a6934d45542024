/*
 * Builds the panel in its starting state, with root, indicator and button inactive and the bar
 * empty, and hands its parts out in two ways. The objects to show, hide or fill go into the
 * controller's fields, while the two texts to translate come back in ContentPanelLabels for the
 * scene to pass on.
 */
#include "app/scenes/content_panel.h"

#include "app/content/file_download.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

// Call it once per button: the lookup goes by the name "Text", which the rename takes away.
Text& NamedCaption(Button& button, const std::string& name) {
    GameObject* caption = button.gameObject().FindChild("Text");
    caption->name = name;
    return *caption->GetComponent<Text>();
}

ContentPanelLabels BuildContentPanel(GameObject& canvas, ContentDownloadPanel& panel,
                                     const std::string& operation, std::function<void()> onConfirm,
                                     const std::string& captionName) {
    GameObject& root =
        ui::Panel(canvas, "FileCheckRoot", {{0.5f, 0.5f}, {0, 0}, {620, 440}}, {1, 1, 1, 0.97f})
            .gameObject();
    panel.FileCheckRoot = &root;
    panel.FileCheckMsg =
        &ui::Label(root, "FileCheckMsg", {{0.5f, 0.5f}, {0, 100}, {560, 160}}, "", 32);
    ui::Panel(root, "FileCheckBarBack", {{0.5f, 0.5f}, {0, -10}, {520, 28}},
              {0.85f, 0.87f, 0.9f, 1})
        .raycastTarget = false;
    // Lies exactly over the bar's back and is added after it, so the filled part hides it: a
    // fillAmount of 0.25 covers 130 of the 520 units.
    Image& bar = ui::Panel(root, "FileCheckBar", {{0.5f, 0.5f}, {0, -10}, {520, 28}},
                           {0.16f, 0.5f, 0.86f, 1});
    bar.raycastTarget = false;
    bar.filled = true;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0;
    panel.FileCheckBar = &bar;

    ContentPanelLabels labels;
    labels.downloading = &ui::Label(root, "FileCheckDownloading",
                                    {{0.5f, 0.5f}, {0, -70}, {400, 50}}, "更新中...", 28);
    panel.FileCheckDownloading = &labels.downloading->gameObject();
    panel.FileCheckDownloading->SetActive(false);

    Button& confirm = ui::ButtonWith(root, "FileCheckBtn", {{0.5f, 0.5f}, {0, -160}, {200, 80}},
                                     "確定", operation, std::move(onConfirm));
    labels.confirmCaption = &NamedCaption(confirm, captionName);
    panel.FileCheckBtn = &confirm.gameObject();
    panel.FileCheckBtn->SetActive(false);

    root.SetActive(false);
    return labels;
}

}  // namespace app
