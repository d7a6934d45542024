/*
 * Adds four small helpers to a scene's canvas and wires each controller to the widgets it shows.
 * Apart from the version label, each controller has an object of its own, and what it shows is a
 * hidden sibling, so hiding the widget leaves the controller active. Call it after the scene's
 * screens are built, since later siblings draw over earlier ones.
 */
#include "app/scenes/common_widgets.h"

#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/net/data_loading.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;
using ui::Place;

void BuildCommonWidgets(GameObject& canvas, GameObject* versionParent) {
    auto& loading = canvas.AddChild("DataLoading").AddComponent<DataLoading>();
    auto& loadingRoot =
        ui::Panel(canvas, "DataLoadingRoot", ui::Fill(), {0, 0, 0, 0.45f}).gameObject();
    // White on a dark card of its own, readable over any screen.
    Image& card = ui::Panel(loadingRoot, "DataLoadingCard", {{0.5f, 0.5f}, {0, 0}, {440, 120}},
                            {0.09f, 0.11f, 0.15f, 0.94f});
    // Taps on the card fall through to the full-screen panel behind it, which still covers the
    // screen below.
    card.raycastTarget = false;
    ui::Label(card.gameObject(), "DataLoadingText", ui::Fill(),
              ui::T("資料讀取中...", "资料读取中..."), 36, TextAnchor::MiddleCenter,
              Color::White());
    loadingRoot.SetActive(false);
    loading.DataLoadingRoot = &loadingRoot;
    // The animator lives on the overlay itself, so it is switched on and off with it.
    loading.MyLoadingAni = &loadingRoot.AddComponent<Animator>();

    auto& hint = canvas.AddChild("DownLoadHint").AddComponent<DownLoadHint>();
    // A notice near the top, under the screens' top bars and clear of the dialogs' buttons;
    // taps go through it.
    Image& hintPanel =
        ui::Panel(canvas, "DownLoadHintRoot", {{0.5f, 1}, {0, -230}, {520, 80}}, {0, 0, 0, 0.7f});
    hintPanel.raycastTarget = false;
    auto& hintRoot = hintPanel.gameObject();
    hint.DownLoadHintText = &ui::Label(hintRoot, "DownLoadHintText", ui::Fill(),
                                       ui::T("下載資源中，請稍候...", "下载资源中，请稍候..."), 30,
                                       TextAnchor::MiddleCenter, Color::White());
    hint.DownLoadHintText->raycastTarget = false;
    hintRoot.SetActive(false);
    hint.DownLoadHintRoot = &hintRoot;

    // At the lower right corner, ending 10 units from both edges: 90 less half of 160, and 30 less
    // half of 40.
    auto& version = ui::Label(versionParent ? *versionParent : canvas, "LogoVersion",
                              {{1, 0}, {-90, 30}, {160, 40}}, "", 24, TextAnchor::MiddleRight,
                              {0.3f, 0.3f, 0.3f, 1});
    version.gameObject().AddComponent<LogoVersion>().MyText = &version;

    // Starts hidden; the text is fixed, so the controller only needs the object.
    auto& testHint = canvas.AddChild("TestModeHint").AddComponent<TestModeHint>();
    auto& testRoot = ui::Label(canvas, "TestModeHintText", {{0, 1}, {120, -30}, {220, 44}},
                               "TEST MODE", 26, TextAnchor::MiddleCenter, {0.85f, 0.1f, 0.1f, 1})
                         .gameObject();
    testRoot.SetActive(false);
    testHint.MyHint = &testRoot;
}

}  // namespace app
