// The title menu: a page with the app's title and one row per way on (news, extension material,
// learning records, the resource download, logout), and the title button over every page of it.
#include "app/content/file_download.h"
#include "app/core/main_language.h"
#include "app/navigation/ext_ctrl.h"
#include "app/navigation/news_ctrl.h"
#include "app/navigation/show_rec_ctrl.h"
#include "app/navigation/title_menu_ctrl.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "engine/ui/scroll_rect.h"

namespace app {

using namespace engine;
using ui::Place;

namespace {

// The top of the second list is worked out from four rows of this height, so a row added to the
// first list needs that sum changed too.
constexpr float kRowHeight = 124;
constexpr float kRowWidth = 656;

// One row of the menu: an icon on a disc, the label the label setter knows by `labelName`, and
// a chevron; the whole row is the button. Rows but the last of a list have a rule under them.
struct Row {
    const char* name;
    const char* glyph;
    Color tint;
    const char* labelName;
    const char* text;
    const char* operation;
};
// Returns the label so that the caller can hand it to MainLanguage. Rows appear in the order of
// the calls, because the list lays its children out vertically.
Text& MenuRow(GameObject& list, const Row& r, std::function<void()> onClick, bool rule = true) {
    const std::string name = r.name;
    Image& row = ui::Panel(list, name, {{0.5f, 1}, {0, 0}, {kRowWidth, kRowHeight}}, theme::kCard);
    row.gameObject().AddComponent<Button>().Bind(r.operation, std::move(onClick));
    Image& disc =
        ui::Panel(row.gameObject(), name + "Disc", {{0, 0.5f}, {74, 0}, {84, 84}}, r.tint);
    disc.sprite = mainui::DiscSprite();
    // The disc lies over the row's own image; as it takes no pointer hits, a touch on it is left
    // to the row's button.
    disc.raycastTarget = false;
    mainui::Icon(disc.gameObject(), name + "Icon", ui::Fill(), r.glyph, 48, theme::kOnColour);
    Text& label = ui::Label(row.gameObject(), r.labelName, {{0, 0.5f}, {340, 0}, {380, 80}}, r.text,
                            theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kText);
    mainui::Icon(row.gameObject(), name + "Chevron", {{1, 0.5f}, {-48, -5}, {56, 56}},
                 navicons::kChevronRight, 48, theme::kDotOther);
    if (rule) {
        // The rule starts at the label's left edge and stops 24 short of the row's right edge: 656
        // - 150 - 24 gives a width of 482, and the centre at 150 + 241 = 391 makes it run from 150
        // to 632.
        constexpr float kLeft = 150, kWidth = kRowWidth - kLeft - 24;
        ui::Panel(row.gameObject(), name + "Rule", {{0, 0}, {kLeft + kWidth / 2, 1}, {kWidth, 2}},
                  theme::kCardLine)
            .raycastTarget = false;
    }
    return label;
}

GameObject& RowList(GameObject& body, const std::string& name, float top) {
    GameObject& list = ui::Node(body, name, {{0.5f, 1}, {0, -top}, {kRowWidth, 10}});
    // With the pivot on the top edge, `top` stays the distance from the body's top whatever height
    // the list gets; it grows downwards.
    list.rect.pivot = {0.5f, 1};
    list.AddComponent<VerticalLayoutGroup>();
    list.AddComponent<ContentSizeFitter>();
    return list;
}

}  // namespace

TitleMenuCtrl& BuildTitleMenu(GameObject& canvas, FileDownLoad& download, MainLanguage& lang) {
    // The controller sits on a canvas child of its own, so hiding the page leaves the controller's
    // object active.
    auto& title = canvas.AddChild("TitleMenuCtrl").AddComponent<TitleMenuCtrl>();
    mainui::Page page = mainui::FullPage(canvas, "TitleMenuRoot", "TitleRootText",
                                         ui::T("Sorvanta <size=18>數位教育創新APP</size>",
                                               "Sorvanta <size=18>数位教育创新APP</size>"));
    title.TitleMenuRoot = page.root;
    lang.TitleRootText = page.title;

    GameObject& ways = RowList(*page.body, "TitleMenuList", 40);
    lang.TitleMenuNewsBtn = &MenuRow(ways,
                                     {"TitleNewsOpenBtn", navicons::kCampaign, theme::kAccent,
                                      "TitleMenuNewsBtn", "最新消息", "NewsCtrl.SetUI"},
                                     [&title] {
                                         // MyNewsCtrl is read at the press, because BuildMainScene
                                         // sets it only after this function has returned. While it
                                         // is null the press does nothing; the next two rows work
                                         // the same way.
                                         if (title.MyNewsCtrl) title.MyNewsCtrl->SetUI();
                                     });
    lang.TitleMenuExtBtn = &MenuRow(ways,
                                    {"TitleExtOpenBtn", navicons::kLightbulb, theme::kAccentWarm,
                                     "TitleMenuExtBtn", "學習指引", "ExtCtrl.SetUI"},
                                    [&title] {
                                        if (title.MyExtCtrl) title.MyExtCtrl->SetUI();
                                    });
    lang.TitleMenuRecordBtn = &MenuRow(ways,
                                       {"TitleRecordOpenBtn", navicons::kInsights, theme::kDone,
                                        "TitleMenuRecordBtn", "學習紀錄", "ShowRecCtrl.SetUI"},
                                       [&title] {
                                           if (title.MyRecCtrl) title.MyRecCtrl->SetUI();
                                       });
    // The download controller exists before the menu is built, so this row binds straight to it;
    // it must outlive the button.
    lang.TitleMenuDownLoadBtn = &MenuRow(
        ways,
        {"FileDownLoadOpenBtn", navicons::kCloudDownload, theme::kBar, "TitleMenuDownLoadBtn",
         "資源預載入", "FileDownLoad.SetUI"},
        [&download] { download.SetUI(); }, false);

    // 40 + 4 * 124 + 48 = 584: the four rows above end at 536, and logout stands 48 below them in
    // a list of its own.
    GameObject& leave = RowList(*page.body, "TitleMenuLeave", 40 + 4 * kRowHeight + 48);
    lang.TitleMenuLogoutBtn = &MenuRow(
        leave,
        {"TitleLogoutBtn", navicons::kLogout, theme::kPin, "TitleMenuLogoutBtn", "登出",
         "TitleMenuCtrl.Logout"},
        [&title] { title.Logout(); }, false);
    page.root->SetActive(false);
    return title;
}

void BuildTitleButton(GameObject& canvas, TitleMenuCtrl& title) {
    Button& button = mainui::IconButton(
        canvas, "TitleBtn", {{0, 1}, {60, -theme::kTopBarHeight + 58}, {88, 84}}, navicons::kMenu,
        56, theme::kOnColour, {1, 1, 1, 0.14f}, "TitleMenuCtrl.SetUI", [&title] { title.SetUI(); });
    title.TitleBtn = &button.gameObject();
    // The lookup goes by the name "Icon", so it has to come before the rename on the next line.
    title.TitleBtnIcon = button.gameObject().FindChild("Icon")->GetComponent<Text>();
    title.TitleBtnIcon->gameObject().name = "TitleBtnIcon";
    title.BtnState = {navicons::kMenu, navicons::kClose};
}

}  // namespace app
