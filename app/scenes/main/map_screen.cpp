// The campus map: a top bar with the map's title (it opens the map list) and the download
// entry, the map picture with its markers, and the map list panel.
#include "app/core/main_language.h"
#include "app/navigation/map_ctrl.h"
#include "app/navigation/map_list_btn.h"
#include "app/navigation/map_point.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "engine/ui/scroll_rect.h"

namespace app {

using namespace engine;
using ui::Place;

namespace {

constexpr float kListButtonHeight = 159.1f;  // four a page: 4 x 159.1 + 3 x 25 = 711.4
constexpr float kListWidth = 560;
constexpr float kSignLeft = 120, kSignRight = 16;  // the title sign's margins in the top bar

// A marker: the pin's tip on the point, the point's name on a tag above it.
void BuildMarker(GameObject& mark, MapCtrl& map) {
    // The mark's middle is the point on the map; the parts below are raised from it, so moving the
    // mark moves the pin's tip with it.
    mark.rect.SetFixed({0.5f, 0.5f}, {0, 0}, {280, 270});
    auto& point = mark.AddComponent<MapPoint>();
    point.MyCtrl = &map;
    // The pin's hole shows white rather than the building under it.
    Image& hole =
        ui::Panel(mark, "MapPointPinHole", {{0.5f, 0.5f}, {0, 55}, {28, 28}}, theme::kOnColour);
    // The hole is made before the pin, so it lies behind the glyph and shows only through its
    // opening. It takes no raycasts, which leaves the taps to the pin.
    hole.sprite = mainui::DiscSprite();
    hole.raycastTarget = false;
    Button& pin = mainui::IconButton(mark, "MapPointPin", {{0.5f, 0.5f}, {0, 38}, {96, 96}},
                                     navicons::kPlace, 84, theme::kPin, Color::Clear(),
                                     "MapPoint.ClickAction", [&point] { point.ClickAction(); });
    // The pin's panel has a clear fill and serves only as the tap area, so it must take raycasts
    // for ClickAction to run.
    pin.gameObject().GetComponent<Image>()->raycastTarget = true;
    GameObject& tag =
        ui::Panel(mark, "MapPointTag", {{0.5f, 0.5f}, {0, 120}, {276, 44}}, theme::kBar)
            .gameObject();
    // The tag is 276 wide and can lie over a neighbouring marker's pin; without raycasts it does
    // not take that pin's taps.
    tag.GetComponent<Image>()->raycastTarget = false;
    point.MapPointTitle = &ui::Label(tag, "MapPointTitle", ui::Fill(), "", theme::kSmallSize - 4,
                                     TextAnchor::MiddleCenter, theme::kOnColour);
}

// Runs as the builder of the list button template, once the controller and both sprites exist. It
// creates the parts and hands their pointers to the MapListBtn; the label starts empty, and map
// data is not touched here.
void BuildListButton(GameObject& button, MapCtrl& map,
                     const std::array<std::shared_ptr<Sprite>, 2>& states) {
    // Only the size matters in the list, since the layout group on the list's root sets the
    // position.
    button.rect.SetFixed({0.5f, 1}, {0, 0}, {kListWidth, kListButtonHeight});
    auto& entry = button.AddComponent<MapListBtn>();
    entry.MyCtrl = &map;
    // Index 0 is the normal face and index 1 the selected one. The array holds shared pointers, so
    // all the buttons share two textures.
    entry.BtnState = states;
    entry.MapMenuListBtn = &button.AddComponent<Image>();
    entry.MapMenuListBtn->sprite = states[0];
    mainui::Icon(button, "MapMenuListBtnIcon", {{0, 0.5f}, {64, 0}, {80, 80}}, navicons::kLayers,
                 52, theme::kAccent);
    entry.MapMenuListBtnText =
        &ui::Label(button, "MapMenuListBtnText", {{0.5f, 0.5f}, {40, 0}, {kListWidth - 160, 120}},
                   "", theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kText);
    // The capture is by reference, but `entry` names the component itself, so the callback stays
    // valid after this function returns, for as long as the component lives.
    button.AddComponent<Button>().Bind("MapListBtn.ClickAction", [&entry] { entry.ClickAction(); });
}

void BuildTopBar(GameObject& canvas, MapCtrl& map) {
    GameObject& bar =
        ui::Panel(canvas, "MapTopBar",
                  {{0.5f, 1}, {0, -theme::kTopBarHeight / 2}, {720, theme::kTopBarHeight}},
                  theme::kBar)
            .gameObject();
    bar.rect.anchorMin = {0, 1};
    bar.rect.anchorMax = {1, 1};
    bar.rect.sizeDelta = {0, theme::kTopBarHeight};
    // Top row: the caption at the left, the way back at the right; bottom row: the title sign
    // from beside the title menu's button to the right margin, however narrow the window.
    ui::Label(bar, "MapTopBarCaption", {{0, 1}, {124, -34}, {200, 40}},
              ui::T("校園地圖", "校园地图"), theme::kSmallSize, TextAnchor::MiddleLeft,
              {0.8f, 0.88f, 1, 1});
    Button& title =
        ui::ButtonWith(bar, "MapMenuBtn", {{0.5f, 0}, {0, 58}, {460, 84}}, "", "MapCtrl.SetMenuUI",
                       [&map] { map.SetMenuUI(); }, {1, 1, 1, 0.14f});
    RectTransform& sign = title.gameObject().rect;
    sign.anchorMin.x = 0;
    sign.anchorMax.x = 1;
    sign.sizeDelta.x = -(kSignLeft + kSignRight);
    sign.anchoredPosition.x = (kSignLeft - kSignRight) / 2;
    map.MapMenuBtnText = title.gameObject().FindChild("Text")->GetComponent<Text>();
    map.MapMenuBtnText->gameObject().name = "MapMenuBtnText";
    map.MapMenuBtnText->fontSize = theme::kTitleSize;
    map.MapMenuBtnText->gameObject().rect.SetOffsetMax({-56, 0});
    mainui::Icon(title.gameObject(), "MapMenuBtnIcon", {{1, 0.5f}, {-36, 0}, {56, 56}},
                 navicons::kExpandMore, 48, theme::kOnColour);
    // In the bar's top corner, beside the caption: over the map it would hide point names.
    Button& back = ui::ButtonWith(
        bar, "GoPointBtn", {{1, 1}, {-120, -36}, {216, 52}}, ui::T("回到上個地點", "回到上个地点"),
        "MapCtrl.GoPoint", [&map] { map.GoPoint(); }, theme::kAccentWarm);
    back.gameObject().FindChild("Text")->GetComponent<Text>()->fontSize = theme::kSmallSize - 4;
    map.GoPointBtn = &back.gameObject();
    map.GoPointBtn->SetActive(false);
}

void BuildMapList(GameObject& canvas, MapCtrl& map, MainLanguage& lang) {
    // The card's middle is 500 under the top bar and its half height is 480, so its top edge is 20
    // below the bar.
    GameObject& card = mainui::ModalCard(canvas, "MapMenuBG", "MapMenuCard",
                                         {{0.5f, 1}, {0, -theme::kTopBarHeight - 500}, {640, 960}});
    // The controller gets the dim panel, not the card: switching only the card would leave the
    // dimming on the screen.
    map.MapMenuBG = card.parent();
    // The label belongs to MainLanguage and not to the map controller, so its text here is only
    // the starting one.
    lang.MapMenuListText =
        &ui::Label(card, "MapMenuListText", {{0.5f, 1}, {0, -50}, {600, 60}}, "- 選擇並切換地圖 -",
                   theme::kHeadingSize, TextAnchor::MiddleCenter, theme::kTextSoft);
    // The close button and the title button in the top bar call the same SetMenuUI, so that one
    // method serves both ways.
    mainui::IconButton(card, "MapMenuCloseBtn", {{1, 1}, {-46, -46}, {72, 72}}, navicons::kClose,
                       44, theme::kTextSoft, Color::Clear(), "MapCtrl.SetMenuUI",
                       [&map] { map.SetMenuUI(); });

    // One page of buttons shows at a time, clipped to the view; the arrows move by whole pages.
    GameObject& view = ui::Node(
        card, "MapMenuListView",
        {{0.5f, 1}, {0, -100 - MapCtrl::kPageHeight / 2}, {kListWidth, MapCtrl::kPageHeight}});
    // The mask cuts off the buttons of the other pages, which are children of the content and
    // reach past the view.
    view.AddComponent<RectMask2D>();
    GameObject& content = ui::Node(view, "MapMenuListRoot", ui::Fill());
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    // With the pivot and the anchors at the top edge, the content grows downwards as the fitter
    // makes it taller, and the first button stays at the top of the view.
    content.rect.pivot = {0.5f, 1};
    content.rect.sizeDelta = {0, 0};
    content.AddComponent<VerticalLayoutGroup>().spacing = MapCtrl::kPageGap;
    content.AddComponent<ContentSizeFitter>();
    map.MapMenuListRoot = &content;

    std::array<std::shared_ptr<Sprite>, 2> states{
        mainui::ColourSprite(theme::kCardLine, "MapMenuListBtnNormal"),
        mainui::ColourSprite(theme::kSelected, "MapMenuListBtnSelected")};
    // `states` is captured by value because it is a local of this function, while the builder can
    // run on later copies; the map is captured by reference and must outlive the template.
    map.MapMenuListBtn = &card.AddTemplate("MapMenuListBtn", [&map, states](GameObject& button) {
        BuildListButton(button, map, states);
    });

    map.MapMenuListLastBtn =
        &mainui::IconButton(card, "MapMenuListLastBtn", {{0.5f, 0}, {-90, 70}, {140, 84}},
                            navicons::kExpandLess, 60, theme::kOnColour, theme::kAccent,
                            "MapCtrl.MapMenuListLast", [&map] { map.MapMenuListLast(); });
    map.MapMenuListNextBtn =
        &mainui::IconButton(card, "MapMenuListNextBtn", {{0.5f, 0}, {90, 70}, {140, 84}},
                            navicons::kExpandMore, 60, theme::kOnColour, theme::kAccent,
                            "MapCtrl.MapMenuListNext", [&map] { map.MapMenuListNext(); });
    // Hidden last, once the whole panel is wired, so the screen starts with the list closed.
    map.MapMenuBG->SetActive(false);
}

}  // namespace

MapCtrl& BuildMapScreen(GameObject& canvas, MainLanguage& lang) {
    auto& map = canvas.AddChild("MapCtrl").AddComponent<MapCtrl>();

    // The picture fills the screen under the top bar, and a finger moves a picture wider than
    // the screen; the markers ride on it, placed from its middle.
    GameObject& area = ui::Panel(canvas, "MapArea", ui::Fill(), Color::Clear()).gameObject();
    area.rect.SetOffsetMax({0, -theme::kTopBarHeight});
    area.AddComponent<RectMask2D>();
    RawImage& picture =
        ui::Node(area, "MapObj", {{0.5f, 0.5f}, {0, 0}, {720, 1112}}).AddComponent<RawImage>();
    picture.raycastTarget = false;
    map.MapObj = &picture.gameObject();
    auto& pan = area.AddComponent<ScrollRect>();
    pan.horizontal = true;
    pan.content = map.MapObj;
    // The map stops where the finger left it: a glide would carry the pin a pupil aims at away.
    pan.inertia = false;
    map.StageRoot = &ui::Node(*map.MapObj, "StageRoot", {{0.5f, 0.5f}, {0, 0}, {1, 1}});
    map.StageMark = &map.StageRoot->AddTemplate(
        "StageMark", [&map](GameObject& mark) { BuildMarker(mark, map); });
    map.MapEmptyHint = &ui::Label(area, "MapEmptyHint", {{0.5f, 0.5f}, {0, 0}, {600, 200}},
                                  ui::T("目前沒有可以顯示的校園地圖", "目前没有可以显示的校园地图"),
                                  theme::kHeadingSize, TextAnchor::MiddleCenter, theme::kTextSoft)
                            .gameObject();
    map.MapEmptyHint->SetActive(false);

    GameObject& failed =
        ui::Panel(area, "MapFailHint", {{0.5f, 0.5f}, {0, 0}, {560, 280}}, theme::kCard)
            .gameObject();
    ui::Label(failed, "MapFailHintText", {{0.5f, 0.5f}, {0, 60}, {500, 100}},
              ui::T("地圖下載失敗，請檢查網路", "地图下载失败，请检查网路"), theme::kBodySize,
              TextAnchor::MiddleCenter, theme::kText);
    ui::ButtonWith(
        failed, "MapFailRetryBtn", {{0.5f, 0.5f}, {0, -60}, {300, 88}},
        ui::T("再試一次", "再试一次"), "MapCtrl.SetUI", [&map] { map.SetUI(); }, theme::kAccent);
    map.MapFailHint = &failed;
    failed.SetActive(false);

    BuildTopBar(canvas, map);
    BuildMapList(canvas, map, lang);
    return map;
}

}  // namespace app
