// The news screen of the title menu: a page with the school's news in a scrolling list, each
// entry as tall as its texts.
#include "app/core/main_language.h"
#include "app/navigation/news_block.h"
#include "app/navigation/news_ctrl.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/scroll_list.h"

namespace app {

using namespace engine;

namespace {

// Counted on both sides, so the texts are 56 units narrower than the entry.
constexpr float kPad = 28;

// Fills the template entry: a date row, the title, the text and a closing rule, stacked by a
// vertical layout. The texts start empty, and the NewsBlock component keeps the pointers needed to
// fill them.
void BuildNewsBlock(GameObject& block, float width) {
    // The height of 200 is a starting value; the size fitter below replaces it with the height of
    // the stacked parts.
    block.rect.SetFixed({0.5f, 1}, {0, 0}, {width, 200});
    auto& entry = block.AddComponent<NewsBlock>();
    auto& layout = block.AddComponent<VerticalLayoutGroup>();
    layout.paddingLeft = layout.paddingRight = kPad;
    layout.paddingTop = 26;
    layout.spacing = 10;
    block.AddComponent<ContentSizeFitter>();
    // For a width of 656 this gives 600.
    const float inner = width - 2 * kPad;

    GameObject& dateRow = ui::Node(block, "TitleNewsDateRow", {{0, 1}, {0, 0}, {inner, 36}});
    mainui::Icon(dateRow, "TitleNewsDateIcon", {{0, 0.5f}, {16, 0}, {32, 32}}, navicons::kEvent, 28,
                 theme::kAccent);
    // With an inner width of 600 the label is 556 wide and centred at 322, so it runs from 44 to
    // 600 and clears the icon, which ends at 32.
    entry.TitleNewsDate = &ui::Label(dateRow, "TitleNewsDate",
                                     {{0, 0.5f}, {44 + (inner - 44) / 2, 0}, {inner - 44, 36}}, "",
                                     theme::kSmallSize, TextAnchor::MiddleLeft, theme::kTextSoft);
    Image& tag = ui::Panel(dateRow, "TitleNewsHighlight", {{1, 0.5f}, {-50, 0}, {100, 36}},
                           theme::kAccentWarm);
    // The tag is decoration, so it must not catch touches meant for the list.
    tag.raycastTarget = false;
    ui::Label(tag.gameObject(), "TitleNewsHighlightText", ui::Fill(), ui::T("置頂", "置顶"),
              theme::kSmallSize - 4, TextAnchor::MiddleCenter, theme::kOnColour);
    entry.TitleNewsHighlight = &tag.gameObject();
    entry.TitleNewsTitle = &ui::Label(block, "TitleNewsTitle", {{0, 1}, {0, 0}, {inner, 48}}, "",
                                      theme::kHeadingSize, TextAnchor::UpperLeft, theme::kText);
    entry.TitleNewsConent = &ui::Label(block, "TitleNewsConent", {{0, 1}, {0, 0}, {inner, 40}}, "",
                                       theme::kSmallSize + 2, TextAnchor::UpperLeft, theme::kText);
    // The rule under the entry, with room above it.
    GameObject& end = ui::Node(block, "TitleNewsEnd", {{0, 1}, {0, 0}, {inner, 24}});
    // The rule is 2 high and centred 1 above the row's bottom, which leaves 22 of the 24 units as
    // space.
    ui::Panel(end, "TitleNewsRule", {{0.5f, 0}, {0, 1}, {inner, 2}}, theme::kCardLine)
        .raycastTarget = false;
}

}  // namespace

// Builds the page, the list with its entry template and the notice for an empty list, and stores
// them in the controller. Page and notice start hidden, so nothing shows until the controller
// opens the page.
NewsCtrl& BuildNewsScreen(GameObject& canvas, MainLanguage& lang) {
    auto& news = canvas.AddChild("NewsCtrl").AddComponent<NewsCtrl>();
    mainui::Page page = mainui::FullPage(canvas, "TitleNewsBG", "TitleNewsBGText", "最新消息");
    news.TitleNewsBG = page.root;
    lang.TitleNewsBGText = page.title;

    ui::ScrollList list =
        ui::ScrollView(*page.body, "TitleNewsList", mainui::kPageListPlace, NewsCtrl::kSpacing);
    news.TitleNewsRoot = list.content;
    const float width = list.rowWidth;
    // The width is captured by value, because the local list is gone once this function returns.
    news.TitleNewsBlock = &list.content->AddTemplate(
        "TitleNewsBlock", [width](GameObject& block) { BuildNewsBlock(block, width); });
    news.TitleNewsEmpty = &mainui::EmptyState(*page.body, "TitleNewsEmpty", navicons::kInbox,
                                              ui::T("目前沒有最新消息", "目前没有最新消息"));
    news.TitleNewsEmpty->SetActive(false);
    page.root->SetActive(false);
    return news;
}

}  // namespace app
