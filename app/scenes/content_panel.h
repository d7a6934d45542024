// The panel of the content check (login scene) and of the resource download (main scene): a
// message, a progress bar, a download indicator and a confirm button, wired to its controller.
#pragma once
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class ContentDownloadPanel;

struct ContentPanelLabels {
    engine::Text* downloading = nullptr;     // the download indicator ("更新中...")
    engine::Text* confirmCaption = nullptr;  // the confirm button's caption
};

// Builds the hidden panel "FileCheckRoot" under canvas and wires panel's fields to it; the
// confirm button "FileCheckBtn" is hidden, bound to `operation`, its caption named `captionName`.
ContentPanelLabels BuildContentPanel(engine::GameObject& canvas, ContentDownloadPanel& panel,
                                     const std::string& operation, std::function<void()> onConfirm,
                                     const std::string& captionName);

// The caption label of a button built by ui::ButtonWith, renamed so a label setter can name it.
engine::Text& NamedCaption(engine::Button& button, const std::string& name);

// Hands a label to a label setter's slot, when the scene has a setter (test scenes may not).
template <typename Setter>
engine::Text& HandLabel(Setter* setter, engine::Text* Setter::*slot, engine::Text& label) {
    if (setter) setter->*slot = &label;
    return label;
}

}  // namespace app
