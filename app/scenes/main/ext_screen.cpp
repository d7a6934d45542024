// The extension viewer of the title menu: a page with the item's picture, its title and text in
// a scrolling area, and arrows that page through the items in a ring.
#include "app/core/main_language.h"
#include "app/media/video_fit.h"
#include "app/navigation/ext_ctrl.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/scroll_list.h"

namespace app {

using namespace engine;

namespace {

// Takes 720 as the page width with a margin of 24 on each side, which leaves 672.
constexpr float kWidth = 720 - 2 * 24;
constexpr float kPictureHeight = kWidth * 9 / 16;  // the usual shape of an item's picture
// BuildText keeps this strip free under the text. The paging row is centred 100 above the bottom
// and is 120 high, so it spans 40 to 160 and fits inside.
constexpr float kPagingHeight = 176;               // the arrows stay clear of the version label
constexpr float kTextPad = 28;

// The picture keeps its own shape inside the frame; the frame's icon shows while there is none.
void BuildPicture(GameObject& item, ExtCtrl& ext) {
    // Offsets run to the centre of an element, so half the height is added to the margin: -24 -
    // 378 / 2 = -213 puts the top edge 24 below the item's top.
    Image& frame = ui::Panel(item, "TitleExtPicFrame",
                             {{0.5f, 1}, {0, -24 - kPictureHeight / 2}, {kWidth, kPictureHeight}},
                             theme::kCardLine);
    frame.raycastTarget = false;
    mainui::Icon(frame.gameObject(), "TitleExtPicIcon", ui::Fill(), navicons::kImage, 120,
                 theme::kDotOther);
    GameObject& fit = ui::Node(frame.gameObject(), "TitleExtPic", ui::Fill());
    ext.TitleExtPic = &fit.AddComponent<RawImage>();
    ext.TitleExtPic->raycastTarget = false;
    // The picture fills the frame and is added after the icon, so it would cover the icon if it
    // started enabled.
    ext.TitleExtPic->SetEnabled(false);
    fit.AddComponent<VideoFit>().MyPicture = ext.TitleExtPic;
}

void BuildText(GameObject& item, ExtCtrl& ext) {
    const float top = 24 + kPictureHeight + 24;
    // With the picture 378 high, top is 426 and height is 1112 - 426 - 176 = 510. The 1112 is the
    // body height that kPageListPlace also counts with, so change both together.
    const float height = 1112 - top - kPagingHeight;
    ui::ScrollList text =
        ui::ScrollView(item, "TitleExtTxt", {{0.5f, 1}, {0, -top - height / 2}, {kWidth, height}},
                       ExtCtrl::kSpacing);
    ext.TitleExtTxtRoot = text.content;
    auto* layout = text.content->GetComponent<VerticalLayoutGroup>();
    layout->paddingLeft = layout->paddingRight = kTextPad;
    layout->paddingTop = layout->paddingBottom = kTextPad;
    // The labels get the row width less both side paddings (56 in all), so the padding set above
    // and this width must change together.
    const float inner = text.rowWidth - 2 * kTextPad;
    ext.ExtTitle = &ui::Label(*text.content, "ExtTitle", {{0, 1}, {0, 0}, {inner, 48}}, "",
                              theme::kHeadingSize, TextAnchor::UpperLeft, theme::kText);
    ext.ExtContent = &ui::Label(*text.content, "ExtContent", {{0, 1}, {0, 0}, {inner, 40}}, "",
                                theme::kBodySize - 2, TextAnchor::UpperLeft, theme::kText);
}

// Built on the page body, not on the item, so hiding the item does not hide the arrows and page
// label with it.
void BuildPaging(GameObject& body, ExtCtrl& ext) {
    GameObject& paging = ui::Node(body, "TitleExtPaging", {{0.5f, 0}, {0, 100}, {kWidth, 120}});
    ext.TitleExtPaging = &paging;
    mainui::IconButton(paging, "TitleExtLastBtn", {{0, 0.5f}, {90, 0}, {160, 84}},
                       navicons::kChevronLeft, 64, theme::kOnColour, theme::kAccent,
                       "ExtCtrl.LastData", [&ext] { ext.LastData(); });
    mainui::IconButton(paging, "TitleExtNextBtn", {{1, 0.5f}, {-90, 0}, {160, 84}},
                       navicons::kChevronRight, 64, theme::kOnColour, theme::kAccent,
                       "ExtCtrl.NextData", [&ext] { ext.NextData(); });
    ext.TitleExtPage = &ui::Label(paging, "TitleExtPage", {{0.5f, 0.5f}, {0, 0}, {240, 60}}, "",
                                  theme::kHeadingSize, TextAnchor::MiddleCenter, theme::kTextSoft);
}

}  // namespace

ExtCtrl& BuildExtScreen(GameObject& canvas, MainLanguage& lang) {
    // The controller sits on its own object beside the page, so it stays active while the page is
    // hidden. The button callbacks hold a reference to it, so it must live as long as they do.
    auto& ext = canvas.AddChild("ExtCtrl").AddComponent<ExtCtrl>();
    mainui::Page page = mainui::FullPage(canvas, "TitleExtBG", "TitleExtText", "學習指引");
    ext.TitleExtBG = page.root;
    lang.TitleExtText = page.title;

    GameObject& item = ui::Node(*page.body, "TitleExtItem", ui::Fill());
    ext.TitleExtItem = &item;
    BuildPicture(item, ext);
    BuildText(item, ext);
    BuildPaging(*page.body, ext);
    ext.TitleExtEmpty = &mainui::EmptyState(*page.body, "TitleExtEmpty", navicons::kLightbulb,
                                            ui::T("目前沒有學習指引", "目前没有学习指引"));
    ext.TitleExtEmpty->SetActive(false);
    page.root->SetActive(false);
    return ext;
}

}  // namespace app
