// The learning records of the title menu: a page with one row per campus point (picture, name,
// a bar for the share done), the loading text, and the detail panel with one line per kind of
// course.
#include "app/core/main_language.h"
#include "app/media/video_fit.h"
#include "app/navigation/show_rec_btn.h"
#include "app/navigation/show_rec_ctrl.h"
#include "app/navigation/show_rec_detail.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/scroll_list.h"
#include "engine/ui/scroll_rect.h"

namespace app {

using namespace engine;

namespace {

// The photo of 124 sits centred in this height, which leaves (156 - 124) / 2 = 16 above and below,
// equal to its inset from the left edge. Change one of the two and that even border goes.
constexpr float kRowHeight = 156;
constexpr float kPhoto = 124;
// The icon disc is 72 tall, so a line keeps 16 free above and below it. The stacked lines get
// their visible gaps from this height alone.
constexpr float kDetailLineHeight = 104;

// Lays out one row and hands its changing parts to ShowRecBtn as pointers; name and percent stay
// blank here. The click handler holds a reference to that component, not a copy, so the component
// has to live as long as the row's button.
void BuildRow(GameObject& row, ShowRecCtrl& records, float width) {
    row.rect.SetFixed({0.5f, 1}, {0, 0}, {width, kRowHeight});
    row.AddComponent<Image>().color = theme::kCard;
    auto& btn = row.AddComponent<ShowRecBtn>();
    btn.MyCtrl = &records;
    row.AddComponent<Button>().Bind("ShowRecBtn.ClickAction", [&btn] { btn.ClickAction(); });

    // The template's picture: a marker on a tint, until the point's own picture is loaded.
    const float photoX = 16 + kPhoto / 2;
    // Positions give the centre of a box, hence the half width in photoX: 16 + 62 = 78 puts the
    // photo between 16 and 140 from the row's left edge.
    Image& frame = ui::Panel(row, "TitleRecordPhotoFrame",
                             {{0, 0.5f}, {photoX, 0}, {kPhoto, kPhoto}}, theme::kCardLine);
    // The button sits on the row itself, so the frame and the photo let taps pass through.
    // Otherwise a tap on the picture could miss ClickAction.
    frame.raycastTarget = false;
    mainui::Icon(frame.gameObject(), "TitleRecordPhotoIcon", ui::Fill(), navicons::kPlace, 72,
                 theme::kDotOther);
    GameObject& photo = ui::Node(frame.gameObject(), "TitleRecordPhoto", ui::Fill());
    btn.TitleRecordPhoto = &photo.AddComponent<RawImage>();
    btn.TitleRecordPhoto->raycastTarget = false;
    photo.AddComponent<VideoFit>().MyPicture = btn.TitleRecordPhoto;
    // The photo was added after the marker icon and so draws over it. Leaving it inactive keeps
    // the marker in view, and switching it on covers the marker without having to hide it.
    photo.SetActive(false);

    // Text begins 24 right of the photo, at 164. The 70 taken off at the right clears the chevron,
    // which reaches 64 in from that edge. A row 640 wide gives a textWidth of 640 - 164 - 70 =
    // 406.
    const float textLeft = 16 + kPhoto + 24;
    const float textWidth = width - textLeft - 70;
    btn.LocText =
        &ui::Label(row, "LocText", {{0, 0.5f}, {textLeft + textWidth / 2, 30}, {textWidth, 52}}, "",
                   theme::kHeadingSize - 2, TextAnchor::MiddleLeft, theme::kText);
    // The 100 cut from the bar is room for the percentage: that label is 90 wide and centred 50
    // past the bar's end, so it fills 5 to 95 of the space. With a textWidth of 406 the bar is 306
    // wide.
    const float barWidth = textWidth - 100;
    btn.LocProgress = &mainui::ProgressBar(
        row, "LocProgress", {{0, 0.5f}, {textLeft + barWidth / 2, -30}, {barWidth, 20}},
        theme::kDone);
    btn.LocPercent =
        &ui::Label(row, "LocPercent", {{0, 0.5f}, {textLeft + barWidth + 50, -30}, {90, 40}}, "",
                   theme::kSmallSize, TextAnchor::MiddleRight, theme::kTextSoft);
    mainui::Icon(row, "TitleRecordChevron", {{1, 0.5f}, {-36, -5}, {56, 56}},
                 navicons::kChevronRight, 48, theme::kDotOther);
}

// The detail line of one kind of course: its icon and name, a bar and the count.
ShowRecDetail& BuildDetailLine(GameObject& lines, int kind, const std::string& labelName,
                               const std::string& name, Text*& label) {
    // The kind counts from 0 but the node names count from 1, so kind 0 becomes DetailOpt1. The
    // same number indexes kKindIcons directly, which limits it to 0 to 4.
    GameObject& line = ui::Node(lines, "DetailOpt" + std::to_string(kind + 1),
                                {{0.5f, 1}, {0, 0}, {560, kDetailLineHeight}});
    auto& detail = line.AddComponent<ShowRecDetail>();
    Image& disc = ui::Panel(line, "DetailIconBG", {{0, 0.5f}, {36, 0}, {72, 72}}, theme::kAccent);
    disc.sprite = mainui::DiscSprite();
    disc.raycastTarget = false;
    mainui::Icon(disc.gameObject(), "DetailIcon", ui::Fill(), navicons::kKindIcons[kind], 44,
                 theme::kOnColour);
    // The label goes back through the reference parameter, since the return value is already taken
    // by the line's component. The caller decides where the pointer is kept.
    label = &ui::Label(line, labelName, {{0, 0.5f}, {100 + 160, 20}, {320, 44}}, name,
                       theme::kBodySize, TextAnchor::MiddleLeft, theme::kText);
    detail.DetailProgress = &mainui::ProgressBar(
        line, "DetailProgress", {{0, 0.5f}, {100 + 160, -24}, {320, 18}}, theme::kAccentWarm);
    detail.DetailProgressTxt =
        &ui::Label(line, "DetailProgressTxt", {{1, 0.5f}, {-60, -24}, {120, 40}}, "",
                   theme::kSmallSize, TextAnchor::MiddleRight, theme::kTextSoft);
    // A line starts switched off and takes no room in the card until it is turned on for a point
    // that has this kind.
    line.SetActive(false);
    return detail;
}

}  // namespace

// The controller gets a node of its own beside the page, so hiding the page does not switch the
// controller off. BuildRecordDetail needs the returned reference, so this has to run first.
ShowRecCtrl& BuildRecordScreen(GameObject& canvas, MainLanguage& lang) {
    auto& records = canvas.AddChild("ShowRecCtrl").AddComponent<ShowRecCtrl>();
    mainui::Page page = mainui::FullPage(canvas, "TitleRecordBG", "TitleRecordBGText", "學習紀錄");
    records.TitleRecordBG = page.root;
    lang.TitleRecordBGText = page.title;
    // Its own close control, level with the title, besides the title menu's button.
    mainui::IconButton(*page.title->gameObject().parent(), "TitleRecordClose",
                       {{1, 0}, {-60, 58}, {84, 84}}, navicons::kClose, 48, theme::kOnColour,
                       Color::Clear(), "ShowRecCtrl.CloseUI", [&records] { records.CloseUI(); });

    ui::ScrollList list = ui::ScrollView(*page.body, "TitleRecordList", mainui::kPageListPlace, 16,
                                         theme::kBackground);
    records.TitleRecordRoot = list.content;
    // The width is copied into the template's lambda while the controller is captured by
    // reference. The local is gone when this function returns; the controller lives on in the
    // canvas.
    const float width = list.rowWidth;
    records.TitleRecordBlock = &list.content->AddTemplate(
        "TitleRecordBlock", [&records, width](GameObject& row) { BuildRow(row, records, width); });

    Text& loading =
        ui::Label(*page.body, "TitleRecordLoading", {{0.5f, 0.5f}, {0, 0}, {500, 80}}, "讀取中...",
                  theme::kHeadingSize, TextAnchor::MiddleCenter, theme::kTextSoft);
    // Two owners share the loading text: the controller takes the node, to show or hide it, and
    // the language object takes the Text, to change its wording.
    records.TitleRecordLoading = &loading.gameObject();
    lang.TitleRecordLoading = &loading;
    loading.gameObject().SetActive(false);
    records.TitleRecordEmpty = &mainui::EmptyState(*page.body, "TitleRecordEmpty", navicons::kPlace,
                                                   ui::T("目前沒有學習紀錄", "目前没有学习纪录"));
    // The loading text and the empty notice are switched off separately from the page, so showing
    // the page brings up neither of them by itself.
    records.TitleRecordEmpty->SetActive(false);
    page.root->SetActive(false);
    return records;
}

// A card as tall as the lines it shows: title, the lines of the point's kinds, a close button.
void BuildRecordDetail(GameObject& canvas, ShowRecCtrl& records, MainLanguage& lang) {
    // The height of 400 is just a starting value, replaced by the size fitter. With three lines
    // the card comes to 30 + 110 + (16 + 3 * 104) + 130 + 30 = 628.
    GameObject& card = mainui::ModalCard(canvas, "RecordDetailBG", "RecordDetailCard",
                                         {{0.5f, 0.5f}, {0, 0}, {640, 400}});
    // The card's parent is the backdrop. Holding that one lets a single switch hide the card and
    // the dimming together.
    records.RecordDetailBG = card.parent();
    auto& stack = card.AddComponent<VerticalLayoutGroup>();
    stack.paddingTop = stack.paddingBottom = 30;
    stack.childAlignment = TextAnchor::UpperCenter;
    card.AddComponent<ContentSizeFitter>();

    GameObject& head = ui::Node(card, "DetailHead", {{0.5f, 1}, {0, 0}, {580, 110}});
    records.DetailTitle = &ui::Label(head, "DetailTitle", {{0.5f, 0.5f}, {0, 10}, {440, 70}}, "",
                                     theme::kHeadingSize, TextAnchor::MiddleCenter, theme::kText);
    mainui::IconButton(head, "RecordDetailCloseIcon", {{1, 0.5f}, {-30, 10}, {80, 80}},
                       navicons::kClose, 48, theme::kTextSoft, Color::Clear(),
                       "ShowRecCtrl.CloseDetail", [&records] { records.CloseDetail(); });
    ui::Panel(head, "DetailRule", {{0.5f, 0}, {0, 1}, {560, 2}}, theme::kCardLine).raycastTarget =
        false;

    // This inner stack has its own fitter, so its height of 10 also gives way to the lines in it.
    // The card then sizes itself around the result.
    GameObject& lines = ui::Node(card, "DetailOpts", {{0.5f, 1}, {0, 0}, {560, 10}});
    lines.AddComponent<VerticalLayoutGroup>().paddingTop = 16;
    lines.AddComponent<ContentSizeFitter>();
    // Pointers to members let the loop pick the field of `lang` by index. These three arrays and
    // kKindIcons must keep the same order: kind 2 takes DetailGame, the matching-game name and the
    // games icon, in node DetailOpt3.
    Text* MainLanguage::*labels[] = {&MainLanguage::DetailVoc, &MainLanguage::DetailAR,
                                     &MainLanguage::DetailGame, &MainLanguage::DetailMission};
    const char* names[] = {"圖解字典", "AR多媒體", "配對遊戲", "探索任務"};
    const char* labelNames[] = {"DetailVoc", "DetailAR", "DetailGame", "DetailMission"};
    for (int kind = 0; kind < 4; ++kind)
        records.DetailOpts[kind] =
            &BuildDetailLine(lines, kind, labelNames[kind], names[kind], lang.*labels[kind]);
    // The panorama line has no label of the label setter: its name comes in the edition's script.
    Text* panorama = nullptr;
    // The fifth entry is filled outside the loop, which covers 0 to 3. The local pointer exists to
    // satisfy the reference parameter and is then dropped.
    records.DetailOpts[4] =
        &BuildDetailLine(lines, 4, "DetailSur", ui::T("環景闖關", "环景闯关"), panorama);

    GameObject& foot = ui::Node(card, "DetailFoot", {{0.5f, 1}, {0, 0}, {580, 130}});
    // This button and the icon in the head both call CloseDetail, so closing has one path. The
    // button fills the lower 88 of the foot's 130, which leaves 42 between it and the lines.
    ui::ButtonWith(
        foot, "RecordDetailCloseBtn", {{0.5f, 0}, {0, 44}, {300, 88}}, ui::T("關閉", "关闭"),
        "ShowRecCtrl.CloseDetail", [&records] { records.CloseDetail(); }, theme::kAccent);
    records.RecordDetailBG->SetActive(false);
}

}  // namespace app
