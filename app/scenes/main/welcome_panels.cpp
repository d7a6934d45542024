// What greets the pupil on entering the main scene: the AR safety warning and, once it is
// confirmed, the top news.
#include "app/core/main_language.h"
#include "app/navigation/main_initial.h"
#include "app/navigation/news_ctrl.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"

namespace app {

using namespace engine;

// The card is filled from its top edge downward: head to 120, date 140 to 180, title 185 to 295,
// rule near 305, then the body. Date, title and body are left blank for NewsCtrl to fill through
// the pointers stored here.
void BuildTopNews(GameObject& canvas, NewsCtrl& news, MainLanguage& lang) {
    GameObject& card =
        mainui::ModalCard(canvas, "TopNews", "TopNewsCard", {{0.5f, 0.5f}, {0, 0}, {640, 780}});
    // The backdrop is what gets stored, so hiding TopNews also removes the dimming.
    news.TopNews = card.parent();
    GameObject& head =
        ui::Panel(card, "TopNewsHead", {{0.5f, 1}, {0, -60}, {640, 120}}, theme::kBar).gameObject();
    head.GetComponent<Image>()->raycastTarget = false;
    mainui::Icon(head, "TopNewsIcon", {{0, 0.5f}, {70, 0}, {72, 72}}, navicons::kCampaign, 56,
                 theme::kOnColour);
    lang.TopNewsMsgTitle =
        &ui::Label(head, "TopNewsMsgTitle", {{0, 0.5f}, {240, 0}, {280, 70}}, "最新消息",
                   theme::kTitleSize, TextAnchor::MiddleLeft, theme::kOnColour);
    // The icon here and the button at the foot both end in CloseTopUI, so whatever follows the
    // closing happens either way.
    mainui::IconButton(head, "TopNewsCloseIcon", {{1, 0.5f}, {-56, 0}, {80, 80}}, navicons::kClose,
                       48, theme::kOnColour, Color::Clear(), "NewsCtrl.CloseTopUI",
                       [&news] { news.CloseTopUI(); });
    news.TopNewsDate = &ui::Label(card, "TopNewsDate", {{0.5f, 1}, {0, -160}, {560, 40}}, "",
                                  theme::kSmallSize, TextAnchor::MiddleLeft, theme::kTextSoft);
    news.TopNewsTitle = &ui::Label(card, "TopNewsTitle", {{0.5f, 1}, {0, -240}, {560, 110}}, "",
                                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kText);
    ui::Panel(card, "TopNewsRule", {{0.5f, 1}, {0, -305}, {560, 3}}, theme::kCardLine)
        .raycastTarget = false;
    // The body is aligned to the top left, so a short item starts right under the rule instead of
    // floating in the middle of its box.
    news.TopNewsConent = &ui::Label(card, "TopNewsConent", {{0.5f, 1}, {0, -490}, {560, 340}}, "",
                                    theme::kBodySize, TextAnchor::UpperLeft, theme::kText);
    ui::ButtonWith(
        card, "TopNewsCloseBtn", {{0.5f, 0}, {0, 80}, {300, 88}}, ui::T("關閉", "关闭"),
        "NewsCtrl.CloseTopUI", [&news] { news.CloseTopUI(); }, theme::kAccent);
    news.TopNews->SetActive(false);
}

// Unlike the news card, this one gets no close icon: its one button confirms, and CloseARWarning
// takes over from there.
void BuildARWarning(GameObject& canvas, MainInitial& initial, MainLanguage& lang) {
    GameObject& card =
        mainui::ModalCard(canvas, "ARWarning", "ARWarningCard", {{0.5f, 0.5f}, {0, 0}, {620, 620}});
    initial.ARWarning = card.parent();
    // The tinted square and the icon share the same place and size. The square has to be added
    // first, or it would cover the icon.
    ui::Panel(card, "ARWarningIconBG", {{0.5f, 1}, {0, -120}, {150, 150}}, {1, 0.93f, 0.8f, 1})
        .raycastTarget = false;
    mainui::Icon(card, "ARWarningIcon", {{0.5f, 1}, {0, -120}, {150, 150}}, navicons::kWarning, 110,
                 theme::kAccentWarm);
    // The wording is set in Traditional Chinese and the label handed to the language object, which
    // can replace it later.
    lang.ARWarningMsg = &ui::Label(
        card, "ARWarningMsg", {{0.5f, 0.5f}, {0, -30}, {540, 220}},
        "使用AR模式時,請注意周遭環境\r\n及個人安全。 \r\n\r\n10歲以下孩童請家長陪同操作。",
        theme::kBodySize + 2, TextAnchor::MiddleCenter, theme::kText);
    Button& confirm = ui::ButtonWith(
        card, "ARWarningBtn", {{0.5f, 0}, {0, 90}, {360, 100}}, "我知道了",
        "MainInitial.CloseARWarning", [&initial] { initial.CloseARWarning(); }, theme::kAccent);
    lang.ARWarningBtnText = &NamedCaption(confirm, "ARWarningBtnText");
    // Both panels of this file are built hidden, so nothing greets the pupil until a controller
    // switches one on.
    initial.ARWarning->SetActive(false);
}

}  // namespace app
