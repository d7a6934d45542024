// The roots of the activities still without their own screens (the dictionary, AR
// multimedia and the matching game have theirs): each covers the map
// with a top bar (the way back, the course and the point) over a body that names the kind of
// activity.
#include "app/core/main_language.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/panorama_view.h"

namespace app {

using namespace engine;

namespace {

struct RootLabels {
    const char* backCaption;  // the name the label setter knows the back caption by, or null
    Text* MainLanguage::*back;
    const char* kindName;
    Text* MainLanguage::*kind;
};

template <typename Ctrl>
Ctrl& BuildRoot(GameObject& canvas, MainLanguage& lang, const std::string& ctrlName,
                const std::string& rootName, GameObject* Ctrl::*root, const char* icon,
                const std::string& kindText, const RootLabels& labels) {
    auto& ctrl = canvas.AddChild(ctrlName).template AddComponent<Ctrl>();
    GameObject& screen = ui::Panel(canvas, rootName, ui::Fill(), theme::kBackground).gameObject();
    ctrl.*root = &screen;

    GameObject& bar =
        ui::Panel(screen, rootName + "Bar", {{0.5f, 1}, {0, -84}, {720, 168}}, theme::kBar)
            .gameObject();
    bar.rect.anchorMin = {0, 1};
    bar.rect.anchorMax = {1, 1};
    bar.rect.sizeDelta = {0, 168};
    Button& back = ui::ButtonWith(bar, rootName + "BackBtn", {{0, 0.5f}, {100, 0}, {160, 80}},
                                  ui::T("返回", "返回"), ctrlName + ".CloseUI",
                                  [&ctrl] { ctrl.CloseUI(); }, {1, 1, 1, 0.16f});
    if (labels.back) lang.*(labels.back) = &NamedCaption(back, labels.backCaption);
    ctrl.ActivityTitle =
        &ui::Label(bar, rootName + "Title", {{0.5f, 0.5f}, {90, 18}, {500, 56}}, "",
                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
    ctrl.ActivityPointTitle =
        &ui::Label(bar, rootName + "PointTitle", {{0.5f, 0.5f}, {90, -30}, {500, 40}}, "",
                   theme::kSmallSize, TextAnchor::MiddleLeft, {0.8f, 0.88f, 1, 1});

    ui::Panel(screen, rootName + "IconBG", {{0.5f, 0.5f}, {0, 120}, {260, 260}}, theme::kAccent)
        .raycastTarget = false;
    mainui::Icon(screen, rootName + "Icon", {{0.5f, 0.5f}, {0, 120}, {260, 260}}, icon, 170,
                 theme::kOnColour);
    Text& kind = ui::Label(screen, labels.kindName, {{0.5f, 0.5f}, {0, -70}, {600, 70}}, kindText,
                           theme::kTitleSize + 4, TextAnchor::MiddleCenter, theme::kText);
    if (labels.kind) lang.*(labels.kind) = &kind;
    ui::Label(screen, rootName + "Soon", {{0.5f, 0.5f}, {0, -150}, {600, 60}},
              ui::T("此活動即將開放", "此活动即将开放"), theme::kBodySize, TextAnchor::MiddleCenter,
              theme::kTextSoft);
    screen.SetActive(false);
    return ctrl;
}

}  // namespace

Activities BuildActivityRoots(GameObject& canvas, MainLanguage& lang) {
    Activities a{};
    a.voc = &BuildVocListScreen(canvas, lang);
    // The mission has a screen of its own (BuildMissionScreen).
    // The panorama is built whole: its view, markers and controls (app/scenes/panorama_view.h).
    a.sur = BuildPanoramaView(canvas, &lang).main;
    return a;
}

}  // namespace app
