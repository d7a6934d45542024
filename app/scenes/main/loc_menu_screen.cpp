// The course menu of a point: a card with the course in view (icon, kind, title, dots and
// arrows) and its two ways on, the info panel with the steps of each kind of activity, and the
// start panel with the pupil's progress and the start button.
#include <array>

#include "app/core/main_language.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/navigation/loc_menu_pro_block.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"

namespace app {

using namespace engine;
using ui::Place;

namespace {

// The menu and its two panels take the same place, so a panel covers the menu exactly.
const Place kCardPlace{{0.5f, 0.5f}, {0, -40}, {640, 860}};

// Traditional-script kind names, per type code, as the scene carries them.
const std::array<std::string, 5> kKindNames{"圖解字典", "AR多媒體", "配對遊戲", "探索任務",
                                            "環景闖關"};
// The simplified-script names, in the same order as kKindNames. BuildLocMenu hands both arrays
// over whole, so a kind must keep one index in both.
const std::array<std::string, 5> kKindNamesZh{"图解字典", "AR多媒体", "配对游戏", "探索任务",
                                              "环景闯关"};

// Each kind's explanation: its heading label and step labels, named as the label setter knows
// them, with the scene's traditional-script texts.
struct InfoText {
    const char* name;
    const char* text;
    // A pointer to a member of MainLanguage: the table says which field is to receive the label,
    // and BuildInfoPanel fills it through `lang.*`, so no code is needed per label.
    Text* MainLanguage::*label;
};
struct KindInfo {
    const char* root;
    InfoText heading;
    std::vector<InfoText> steps;
};
// The table is built on the first call and returned by reference, so the repeated calls in
// BuildInfoPanel's loops don't rebuild it. Its order is that of kKindNames, since the position
// becomes the index in LocMenuInfoTxtList: entry 2 is the matching game in both.
const std::array<KindInfo, 5>& KindInfos() {
    using L = MainLanguage;
    static const std::array<KindInfo, 5> infos{{
        {"VocInfoTxt",
         {"VocInfoTxtText", "圖解字典", &L::VocInfoTxtText},
         {{"VocInfoTxtText1", "Step1：閱讀並熟悉單字", &L::VocInfoTxtText1},
          {"VocInfoTxtText2", "Step2：聆聽單字發音", &L::VocInfoTxtText2},
          {"VocInfoTxtText3", "Step3：挑戰口語練習", &L::VocInfoTxtText3},
          {"VocInfoTxtText4", "Step4：完成3星過關目標", &L::VocInfoTxtText4}}},
        {"ARInfoTxt",
         {"ARInfoTxtText", "AR多媒體", &L::ARInfoTxtText},
         {{"ARInfoTxtText1", "Step1：確認AR掃描提示圖片", &L::ARInfoTxtText1},
          {"ARInfoTxtText2", "Step2：掃描提示圖片", &L::ARInfoTxtText2},
          {"ARInfoTxtText3", "Step3：觀看延伸多媒體", &L::ARInfoTxtText3}}},
        {"GameInfoTxt",
         {"GameInfoTxtText", "配對遊戲", &L::GameInfoTxtText},
         {{"GameInfoTxtText1", "Step1：確認題目內容", &L::GameInfoTxtText1},
          {"GameInfoTxtText2", "Step2：掃描對應的圖片", &L::GameInfoTxtText2},
          {"GameInfoTxtText3", "Step3：限時挑戰高分", &L::GameInfoTxtText3}}},
        {"MissionInfoTxt",
         {"MissionInfoTxtText", "探索任務", &L::MissionInfoTxtText},
         {{"MissionInfoTxtText1", "Step1：仔細閱讀任務內容", &L::MissionInfoTxtText1},
          {"MissionInfoTxtText2", "Step2：現場找尋線索", &L::MissionInfoTxtText2},
          {"MissionInfoTxtText3", "Step3：依照指示完成通關", &L::MissionInfoTxtText3},
          {"MissionInfoTxtText4", "Step4：挑戰S級", &L::MissionInfoTxtText4}}},
        {"SurInfoTxt",
         {"SurInfoTxtText", "環景闖關", &L::SurInfoTxtText},
         {{"SurInfoTxtText1", "Step1：轉動不同視角探索環景", &L::SurInfoTxtText1},
          {"SurInfoTxtText2", "Step2：尋找全部的互動標記點", &L::SurInfoTxtText2},
          {"SurInfoTxtText3", "Step3：閱讀提示資訊並挑戰關卡", &L::SurInfoTxtText3},
          {"SurInfoTxtText4", "Step4：達成所有過關目標", &L::SurInfoTxtText4}}},
    }};
    return infos;
}

using navicons::kKindIcons;

// The panels open over the menu, which has dimmed the map already: their backdrop only takes
// the taps.
void KeepMenuDim(GameObject& backdrop) {
    // Only the colour changes, so the image still takes part in tap handling. Without this the dim
    // of the panel would add to that of the menu below. The object must carry an Image, as
    // ModalCard's backdrop does.
    backdrop.GetComponent<Image>()->color = Color::Clear();
}

// A button whose caption the label setter knows by name.
Button& CaptionedButton(GameObject& parent, const std::string& name, const Place& place,
                        const std::string& captionName, const std::string& caption,
                        const std::string& operation, std::function<void()> onClick, Color colour,
                        Text*& label) {
    Button& button =
        ui::ButtonWith(parent, name, place, caption, operation, std::move(onClick), colour);
    // `label` is a reference to the caller's pointer, so this line fills the MainLanguage field
    // passed in as the last argument.
    label = &NamedCaption(button, captionName);
    return button;
}

// Everything about the course in view hangs under one node that fills the card, so the controller
// can hide it in one step while the card's titles and back button stay. Arrows and actions have
// nodes of their own inside it and can be switched separately.
void BuildCourseView(GameObject& card, LocMenuCtrl& menu) {
    GameObject& course = ui::Node(card, "LocMenuCourse", ui::Fill());
    menu.LocMenuCourse = &course;
    ui::Panel(course, "LocMenuIconBG", {{0.5f, 0.5f}, {0, 150}, {200, 200}}, theme::kAccent)
        .raycastTarget = false;
    // The first kind's glyph is only a starting value; the controller keeps the label so that it
    // can show another kind's icon.
    menu.LocMenuIcon = &mainui::Icon(course, "LocMenuIcon", {{0.5f, 0.5f}, {0, 150}, {200, 200}},
                                     kKindIcons[0], 130, theme::kOnColour);
    menu.LocMenuBtnTxt = &ui::Label(course, "LocMenuBtnTxt", {{0.5f, 0.5f}, {0, 0}, {560, 60}}, "",
                                    theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
    menu.LocMenuCourseTitle =
        &ui::Label(course, "LocMenuCourseTitle", {{0.5f, 0.5f}, {0, -58}, {560, 50}}, "",
                   theme::kBodySize - 2, TextAnchor::MiddleCenter, theme::kTextSoft);

    GameObject& dots = ui::Node(course, "LocMenuDotRow", {{0.5f, 0.5f}, {0, -118}, {240, 30}});
    auto& row = dots.AddComponent<HorizontalLayoutGroup>();
    row.spacing = 16;
    row.childAlignment = TextAnchor::MiddleCenter;
    const auto disc = mainui::DiscSprite();
    // Builds the full set of kDots dots, all inactive and in the colour of a dot that is not
    // current. They share one disc sprite and differ only by tint. At 20 wide with gaps of 16,
    // seven dots take 236 of the row's 240; an eighth would not fit.
    for (int i = 0; i < LocMenuCtrl::kDots; ++i) {
        Image& dot = ui::Panel(dots, "LocMenuDot" + std::to_string(i + 1),
                               {{0.5f, 0.5f}, {0, 0}, {20, 20}}, theme::kDotOther);
        dot.raycastTarget = false;
        dot.sprite = disc;
        dot.gameObject().SetActive(false);
        menu.LocMenuDots[i] = &dot;
    }

    GameObject& arrows = ui::Node(course, "LocMenuArrows", ui::Fill());
    menu.LocMenuArrows = &arrows;
    // The arrows are centred at the icon's height (150) and reach from 20 to 120 in from the
    // card's sides, clear of the 200 wide icon square that starts 220 in.
    mainui::IconButton(arrows, "LocMenuLastBtn", {{0, 0.5f}, {70, 150}, {100, 140}},
                       navicons::kChevronLeft, 96, theme::kAccent, Color::Clear(),
                       "LocMenuCtrl.LastType", [&menu] { menu.LastType(); });
    mainui::IconButton(arrows, "LocMenuNextBtn", {{1, 0.5f}, {-70, 150}, {100, 140}},
                       navicons::kChevronRight, 96, theme::kAccent, Color::Clear(),
                       "LocMenuCtrl.NextType", [&menu] { menu.NextType(); });

    GameObject& actions = ui::Node(course, "LocMenuActions", ui::Fill());
    menu.LocMenuActions = &actions;
    // The two buttons are 250 wide and centred 140 to either side of the middle, which leaves a
    // gap of 30 between them.
    ui::ButtonWith(
        actions, "LocMenuInfoBtn", {{0.5f, 0.5f}, {-140, -215}, {250, theme::kButtonHeight}},
        ui::T("課程說明", "课程说明"), "LocMenuCtrl.SetInfoUI", [&menu] { menu.SetInfoUI(); },
        theme::kQuiet);
    ui::ButtonWith(
        actions, "LocMenuStartOpenBtn", {{0.5f, 0.5f}, {140, -215}, {250, theme::kButtonHeight}},
        ui::T("進入課程", "进入课程"), "LocMenuCtrl.SetStartUI", [&menu] { menu.SetStartUI(); },
        theme::kAccentWarm);
}

void BuildMenuCard(GameObject& canvas, LocMenuCtrl& menu, MainLanguage& lang) {
    GameObject& card = mainui::ModalCard(canvas, "LocMenuRoot", "LocMenuCard", kCardPlace);
    // The field takes the backdrop, not the card: switching off the card alone would leave the dim
    // backdrop there, still swallowing taps.
    menu.LocMenuRoot = card.parent();
    menu.LocMenuMapTitle =
        &ui::Label(card, "LocMenuMapTitle", {{0.5f, 1}, {0, -50}, {560, 40}}, "", theme::kSmallSize,
                   TextAnchor::MiddleCenter, theme::kTextSoft);
    menu.LocMenuTitle = &ui::Label(card, "LocMenuTitle", {{0.5f, 1}, {0, -110}, {580, 70}}, "",
                                   theme::kTitleSize + 4, TextAnchor::MiddleCenter, theme::kText);
    ui::Panel(card, "LocMenuRule", {{0.5f, 1}, {0, -160}, {560, 3}}, theme::kCardLine)
        .raycastTarget = false;
    BuildCourseView(card, menu);
    // Lies on the card beside the course node, not inside it, so it can be shown when that node is
    // hidden. Both use the middle of the card, so this one starts inactive.
    menu.LocMenuNoCourse =
        &ui::Label(card, "LocMenuNoCourse", {{0.5f, 0.5f}, {0, 40}, {560, 200}},
                   ui::T("這個地點還沒有課程", "这个地点还没有课程"), theme::kHeadingSize,
                   TextAnchor::MiddleCenter, theme::kTextSoft)
             .gameObject();
    menu.LocMenuNoCourse->SetActive(false);
    CaptionedButton(
        card, "LocMenuBackBtn", {{0.5f, 0}, {0, 80}, {300, 88}}, "LocMenuBackText", "返回",
        "LocMenuCtrl.CloseUI", [&menu] { menu.CloseUI(); }, theme::kQuiet, lang.LocMenuBackText);
    menu.LocMenuRoot->SetActive(false);
}

void BuildInfoPanel(GameObject& canvas, LocMenuCtrl& menu, MainLanguage& lang) {
    GameObject& card = mainui::ModalCard(canvas, "LocMenuInfoBG", "LocMenuInfoCard", kCardPlace);
    menu.LocMenuInfoBG = card.parent();
    KeepMenuDim(*menu.LocMenuInfoBG);
    mainui::Icon(card, "LocMenuInfoIcon", {{0.5f, 1}, {0, -70}, {80, 80}}, navicons::kInfo, 64,
                 theme::kAccent);
    // Builds one text block per kind, all in the same place and all inactive, so no more than one
    // should be active at a time. LocMenuInfoTxtList needs a slot for each entry of the table.
    for (size_t k = 0; k < KindInfos().size(); ++k) {
        const KindInfo& info = KindInfos()[k];
        GameObject& root = ui::Node(card, info.root, ui::Fill());
        lang.*(info.heading.label) = &ui::Label(
            root, info.heading.name, {{0.5f, 1}, {0, -150}, {560, 60}}, info.heading.text,
            theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
        for (size_t s = 0; s < info.steps.size(); ++s) {
            // Rows are 72 high and 86 apart, which leaves gaps of 14. The fourth is centred at
            // -240 - 86 * 3 = -498 and ends 534 below the card's top. The back button begins at
            // 736, so up to six steps would fit.
            const float y = -240 - 86 * static_cast<float>(s);
            ui::Panel(root, std::string(info.root) + "Row" + std::to_string(s + 1),
                      {{0.5f, 1}, {0, y}, {540, 72}}, theme::kCardLine)
                .raycastTarget = false;
            lang.*(info.steps[s].label) = &ui::Label(
                root, info.steps[s].name, {{0.5f, 1}, {0, y}, {500, 72}}, info.steps[s].text,
                theme::kBodySize, TextAnchor::MiddleLeft, theme::kText);
        }
        root.SetActive(false);
        menu.LocMenuInfoTxtList[k] = &root;
    }
    CaptionedButton(
        card, "LocMenuInfoBackBtn", {{0.5f, 0}, {0, 80}, {300, 88}}, "LocMenuInfoBackText", "返回",
        "LocMenuCtrl.CloseInfoUI", [&menu] { menu.CloseInfoUI(); }, theme::kQuiet,
        lang.LocMenuInfoBackText);
    menu.LocMenuInfoBG->SetActive(false);
}

// Places line `k`, counted from 0, and stores its block under the same index; object names count
// from 1. Lines are 78 high and 92 apart, so line k ends 369 + 92k below the card's top. The start
// button begins at 720, so four lines fit (the last ends at 645) and a fifth would run into it.
void BuildProgressLine(GameObject& card, LocMenuCtrl& menu, int k) {
    const float y = -330 - 92 * static_cast<float>(k);
    GameObject& row = ui::Panel(card, "ProgressBlock" + std::to_string(k + 1),
                                {{0.5f, 1}, {0, y}, {540, 78}}, theme::kCardLine)
                          .gameObject();
    row.GetComponent<Image>()->raycastTarget = false;
    auto& block = row.AddComponent<LocMenuProBlock>();
    mainui::Icon(row, "ProgressRing", {{0, 0.5f}, {44, 0}, {56, 56}}, navicons::kUnchecked, 44,
                 theme::kTextSoft);
    // The tick lies exactly over the empty ring and is drawn after it. MyImg refers to the tick's
    // object alone, so hiding that leaves the ring visible as the mark of an open goal.
    block.MyImg = &mainui::Icon(row, "ProgressDone", {{0, 0.5f}, {44, 0}, {56, 56}},
                                navicons::kCheckCircle, 44, theme::kDone)
                       .gameObject();
    // The offset of 36 makes room for the mark: the text starts 86 from the row's left edge, and
    // the ring ends at 72.
    block.MyTxt = &ui::Label(row, "ProgressText", {{0.5f, 0.5f}, {36, 0}, {440, 70}}, "",
                             theme::kBodySize - 2, TextAnchor::MiddleLeft, theme::kText);
    row.SetActive(false);
    menu.ProgressBlock[k] = &block;
}

// Shares the place of the menu card and is closed by the cross in its corner, as it has no back
// button. Mode, title, progress texts and hint start empty for the controller to fill; the heading
// over the progress lines and the start caption go to the label setter.
void BuildStartPanel(GameObject& canvas, LocMenuCtrl& menu, MainLanguage& lang) {
    GameObject& card =
        mainui::ModalCard(canvas, "LocMenuStartRoot", "LocMenuStartCard", kCardPlace);
    menu.LocMenuStartRoot = card.parent();
    KeepMenuDim(*menu.LocMenuStartRoot);
    menu.LocMenuStartMode =
        &ui::Label(card, "LocMenuStartMode", {{0.5f, 1}, {0, -70}, {500, 60}}, "",
                   theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
    menu.LocMenuStartTitle =
        &ui::Label(card, "LocMenuStartTitle", {{0.5f, 1}, {0, -130}, {540, 50}}, "",
                   theme::kBodySize, TextAnchor::MiddleCenter, theme::kTextSoft);
    menu.LocMenuStartClose =
        &mainui::IconButton(card, "LocMenuStartClose", {{1, 1}, {-46, -46}, {72, 72}},
                            navicons::kClose, 44, theme::kTextSoft, Color::Clear(),
                            "LocMenuCtrl.CloseStartUI", [&menu] { menu.CloseStartUI(); })
             .gameObject();
    mainui::Icon(card, "LocMenuStartFlag", {{0.5f, 1}, {-110, -230}, {56, 56}}, navicons::kFlag, 44,
                 theme::kAccentWarm);
    lang.LocMenuStartTxt =
        &ui::Label(card, "LocMenuStartTxt", {{0.5f, 1}, {20, -230}, {200, 56}}, "過關條件",
                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kText);
    for (int k = 0; k < LocMenuCtrl::kProgressLines; ++k) BuildProgressLine(card, menu, k);
    // The hint spans 350 to 490 below the card's top, where the first three progress lines also
    // lie, so hint and lines should not be shown together. Both start inactive.
    menu.LocMenuStartHint =
        &ui::Label(card, "LocMenuStartHint", {{0.5f, 1}, {0, -420}, {540, 140}}, "",
                   theme::kBodySize, TextAnchor::MiddleCenter, theme::kTextSoft);
    menu.LocMenuStartHint->gameObject().SetActive(false);
    menu.LocMenuStartBtn = &CaptionedButton(
        card, "LocMenuStartBtn", {{0.5f, 0}, {0, 90}, {360, 100}}, "LocMenuStartBtnText",
        "開始挑戰", "LocMenuCtrl.GoStart", [&menu] { menu.GoStart(); }, theme::kAccentWarm,
        lang.LocMenuStartBtnText);
    menu.LocMenuStartRoot->SetActive(false);
}

}  // namespace

// Creates the controller first, because the builders below store their objects in it and bind the
// buttons to it by reference. It sits on an object of its own, so it stays active while the menu
// and its panels are hidden.
LocMenuCtrl& BuildLocMenu(GameObject& canvas, MainLanguage& lang) {
    auto& menu = canvas.AddChild("LocMenuCtrl").AddComponent<LocMenuCtrl>();
    // Icons, names and info texts are all looked up by the kind's index, so a new kind needs an
    // entry at the same position in each table.
    for (size_t k = 0; k < kKindIcons.size(); ++k) menu.IconSprites[k] = kKindIcons[k];
    menu.BtnTxts = kKindNames;
    menu.BtnZhTxts = kKindNamesZh;
    // Index 0 is the colour of the other dots and index 1 that of the current one.
    menu.DotColors = {theme::kDotOther, theme::kDotCurrent};
    // The fallback icon and text for a kind outside the tables; the text asks the pupil to update
    // the app.
    menu.UnknownKindIcon = navicons::kHelp;
    menu.UnknownKindTxt = ui::T("請更新APP以開啟此課程", "请更新APP以开启此课程");
    menu.RecordLoadingTxt = ui::T("學習紀錄讀取中...", "学习纪录读取中...");
    menu.NoRecordTxt = ui::T("還沒有這類課程的學習紀錄", "还没有这类课程的学习纪录");
    // The menu card comes first, so that the info and start panels, added to the canvas after it,
    // are drawn on top and cover it.
    BuildMenuCard(canvas, menu, lang);
    BuildInfoPanel(canvas, menu, lang);
    BuildStartPanel(canvas, menu, lang);
    return menu;
}

}  // namespace app
