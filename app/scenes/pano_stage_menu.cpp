// The panorama's stage menu: a card over the dimmed view with the course's point as its title,
// column heads for the three kinds of pin, one row per stage (its name and progress texts) in a
// scrolling list, the loading text and a close control; and the button that opens it.
#include "app/panorama/sur_loc_menu_btn.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/pano_panels.h"
#include "app/scenes/scroll_list.h"

namespace app {

using namespace engine;

namespace {

constexpr float kCardWidth = 920;
constexpr float kCardHeight = 620;
constexpr float kRowHeight = 84;
constexpr float kNameWidth = 340;
// Used for the heads and for the rows, so a change keeps the two aligned.
constexpr float kCountWidth = 130;  // one column per kind of pin

// The x of a count column's centre, from the row's left edge.
float CountColumn(int kind) {
    // The half step gives a column's middle: kinds 0, 1 and 2 land at 445, 575 and 705. The last
    // column ends at 770, short of the chevron at the right end of a row that fills the list's
    // 860.
    return kNameWidth + 40 + kCountWidth * (kind + 0.5f);
}

// Indexed by kind: cards, dialogues, questions. The head titles and the count labels of a row use
// the same order, so all three lists must change together.
const char* const kKindIcons[] = {icons::kInfo, icons::kChat, icons::kQuestion};

// Builds one row of the list from an empty template copy. The whole row is the button, and the
// chevron is only a sign that it can be pressed.
void BuildRow(GameObject& row, float width) {
    row.rect.SetFixed({0.5f, 1}, {0, 0}, {width, kRowHeight});
    row.AddComponent<Image>().color = theme::kCardLine;
    auto& btn = row.AddComponent<SurLocMenuBtn>();
    row.AddComponent<Button>().Bind("SurLocMenuBtn.ClickAction", [&btn] { btn.ClickAction(); });
    mainui::Icon(row, "ListPlaceIcon", {{0, 0.5f}, {40, 0}, {56, 56}}, icons::kPlace, 40,
                 theme::kAccentWarm);
    btn.ListPlaceText = &ui::Label(row, "ListPlaceText",
                                   {{0, 0.5f}, {76 + kNameWidth / 2, 0}, {kNameWidth, kRowHeight}},
                                   "", theme::kBodySize, TextAnchor::MiddleLeft, theme::kText);
    // Pointers to the button's own fields, so the loop below can fill them in the order of the
    // kinds.
    Text** counts[] = {&btn.ListInfoText, &btn.ListDiagText, &btn.ListEventText};
    const char* names[] = {"ListInfoText", "ListDiagText", "ListEventText"};
    for (int kind = 0; kind < 3; ++kind)
        *counts[kind] = &ui::Label(row, names[kind],
                                   {{0, 0.5f}, {CountColumn(kind), 0}, {kCountWidth, kRowHeight}},
                                   "", theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
    mainui::Icon(row, "ListChevron", {{1, 0.5f}, {-34, 0}, {48, 48}}, icons::kChevronRight, 44,
                 theme::kTextSoft);
}

// The heads are as wide as the list and use the same CountColumn as the rows. `left` shifts just
// the count heads, not the place head.
void BuildHeads(GameObject& card, float left) {
    const char* titles[][2] = {{"資訊卡", "信息卡"}, {"對話", "对话"}, {"問題", "问题"}};
    // The strip covers 104 to 152 below the card's top, between the bar, which ends at 96, and the
    // list, which starts at 170.
    GameObject& heads =
        ui::Node(card, "SurLocMenuHeads", {{0.5f, 1}, {0, -128}, {kCardWidth - 60, 48}});
    ui::Label(heads, "SurLocMenuHeadPlace", {{0, 0.5f}, {76 + kNameWidth / 2, 0}, {kNameWidth, 48}},
              ui::T("地點", "地点"), theme::kSmallSize, TextAnchor::MiddleLeft, theme::kTextSoft);
    for (int kind = 0; kind < 3; ++kind) {
        GameObject& head = ui::Node(heads, std::string("SurLocMenuHead") + std::to_string(kind),
                                    {{0, 0.5f}, {left + CountColumn(kind), 0}, {kCountWidth, 48}});
        // Within the 130 wide column the icon takes 2 to 42 and the title 39 to 129.
        mainui::Icon(head, "Icon", {{0, 0.5f}, {22, 0}, {40, 40}}, kKindIcons[kind], 30,
                     theme::kAccent);
        ui::Label(head, "Text", {{0, 0.5f}, {84, 0}, {90, 48}},
                  ui::T(titles[kind][0], titles[kind][1]), theme::kSmallSize,
                  TextAnchor::MiddleLeft, theme::kTextSoft);
    }
}

}  // namespace

// The controllers come from the caller and are held by reference in the buttons, so they must
// outlive the widgets built here.
void BuildPanoStageMenu(GameObject& root, SurLocMenuCtrl& stages, SurMenuCtrl& menu) {
    stages.MyMenuCtrl = &menu;
    // Placed on the view itself and not in the card, so it remains when the menu is hidden. It is
    // built first, so the open menu lies over it.
    mainui::IconButton(root, "SurLocMenuOpenBtn", {{0, 0}, {64, 110}, {84, 84}}, icons::kStageList,
                       48, theme::kOnColour, {0.05f, 0.09f, 0.16f, 0.72f}, "SurLocMenuCtrl.SetUI",
                       [&stages] { stages.SetUI(); });

    GameObject& card = mainui::ModalCard(root, "SurLocMenuRoot", "SurLocMenuCard",
                                         {{0.5f, 0.5f}, {0, 0}, {kCardWidth, kCardHeight}});
    // ModalCard returns the card, while the object to show and hide is its parent; switching only
    // the card would leave the rest of the modal layer standing.
    stages.SurLocMenuRoot = card.parent();
    GameObject& bar =
        ui::Panel(card, "SurLocMenuBar", {{0.5f, 1}, {0, -48}, {kCardWidth, 96}}, theme::kBar)
            .gameObject();
    mainui::Icon(bar, "SurLocMenuIcon", {{0, 0.5f}, {52, 0}, {60, 60}}, icons::kStageList, 44,
                 theme::kOnColour);
    stages.SurLocMenuTitle =
        &ui::Label(bar, "SurLocMenuTitle", {{0, 0.5f}, {96 + 300, 0}, {600, 80}}, "",
                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
    mainui::IconButton(bar, "SurLocMenuCloseBtn", {{1, 0.5f}, {-50, 0}, {84, 84}}, icons::kClose,
                       48, theme::kOnColour, Color::Clear(), "SurLocMenuCtrl.CloseUI",
                       [&stages] { stages.CloseUI(); });

    // The centre is half the height plus a margin of 30 above the card's lower edge, so the list
    // covers 30 to 450 of the card's 620.
    const ui::Place listPlace{{0.5f, 0}, {0, 30 + 210}, {kCardWidth - 60, 420}};
    ui::ScrollList list = ui::ScrollView(card, "SurLocMenuList", listPlace, 10, theme::kCard);
    stages.SurLocMenuListRoot = list.content;
    const float width = list.rowWidth;
    // The width is captured by value because the template keeps the builder for later copies, when
    // this function's locals are gone.
    stages.SurLocMenuListBG = &list.content->AddTemplate(
        "SurLocMenuListBG", [width](GameObject& row) { BuildRow(row, width); });
    BuildHeads(card, 0);

    // Added after the list so that it shows on top of it.
    stages.SurLocMenuLoading =
        &ui::Label(card, "SurLocMenuLoading", {{0.5f, 0.5f}, {0, -40}, {500, 80}},
                   ui::T("讀取中...", "读取中..."), theme::kHeadingSize, TextAnchor::MiddleCenter,
                   theme::kTextSoft)
             .gameObject();
    // Hidden on its own as well as with the menu, so showing the menu does not bring up the
    // loading text by itself.
    stages.SurLocMenuLoading->SetActive(false);
    stages.SurLocMenuRoot->SetActive(false);
}

}  // namespace app
