/*
 * Builds the question card over the panorama: a main controller, hidden panels for choosing,
 * spelling and recording, and dim overlays for the outcomes. Controllers hang under one object and
 * the visible card under another, so the card can be hidden without switching them off. Each
 * kind's builder starts from BeginKind, adds its answer controls and stores its controller in the
 * shared SurQuesCtrl, which also receives the overlays and the sounds. Buttons call straight into
 * these controllers or into the tile that was touched. Labels whose text is written in one script
 * are handed to MainLanguage.
 */
#include "app/scenes/pano_ques_screen.h"

#include "app/core/main_language.h"
#include "app/panorama/sur_ques_c_ctrl.h"
#include "app/panorama/sur_ques_r_ctrl.h"
#include "app/panorama/sur_ques_s_ctrl.h"
#include "app/scenes/ar_game_assets.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kRight{0.2f, 0.65f, 0.32f, 1};
constexpr Color kWrong{0.85f, 0.24f, 0.24f, 1};
constexpr Color kRecord{0.9f, 0.3f, 0.32f, 1};
constexpr Color kTile{0.91f, 0.94f, 0.99f, 1};
constexpr Color kTileUsed{0.8f, 0.83f, 0.88f, 1};
constexpr Color kNameTag{0.11f, 0.36f, 0.62f, 1};
// The card over the panorama, 1180 x 640 of the 1280 x 720 landscape layout; the character
// stands in its left column, the question and its answer controls fill the rest.
constexpr Vec2 kCard{1180, 640};
// Offsets count from the card's middle, so its sides are at -590 and 590. The 300 wide column
// covers -560 to -260 and the question area 165 - 390 = -225 to 555, leaving 35 between them and
// 35 on the right. The three numbers depend on each other and on kCard.
constexpr float kColumnX = -410;  // the character's column
constexpr float kAreaX = 165;     // the middle of the question area
constexpr float kAreaWidth = 780;

// The character's picture, its name tag under it (a layout that ReLayout nudges), and the
// question with its sound button at the top of the question area.
void BuildCommon(GameObject& panel, SurQuesKind& kind, const std::string& prefix,
                 const std::string& ctrlName) {
    // The picture reaches down to 45 - 190 = -145 and the tag begins at -195 + 30 = -165, so 20
    // stays free between them. A picture of other proportions is fitted inside the 300 x 380 frame
    // rather than stretched.
    Image& npc = ui::Panel(panel, prefix + "Npc", {{0.5f, 0.5f}, {kColumnX, 45}, {300, 380}},
                           Color::White());
    npc.preserveAspect = true;
    npc.raycastTarget = false;
    Image& tag =
        ui::Panel(panel, prefix + "NameBG", {{0.5f, 0.5f}, {kColumnX, -195}, {300, 60}}, kNameTag);
    tag.raycastTarget = false;
    auto& layout = tag.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout.childAlignment = TextAnchor::MiddleCenter;
    kind.Name = &ui::Label(tag.gameObject(), prefix + "Name", {{0.5f, 0.5f}, {}, {290, 60}}, "",
                           theme::kSmallSize, TextAnchor::MiddleCenter, theme::kOnColour);
    kind.NameBG = &layout;
    kind.Npc = &npc;
    // The button is centred at 165 - 390 + 40 = -185 and ends at -147; the text, 690 wide around
    // 210, starts at -135 and ends at 555, the area's right edge. The callback's reference is to
    // the component itself, so it outlives this function but not the component.
    kind.QuesSound = &mainui::RoundButton(
        panel, prefix + "Sound", {{0.5f, 0.5f}, {kAreaX - kAreaWidth / 2 + 40, 225}, {76, 76}},
        icons::kVolumeUp, "", ctrlName + ".PlayQues", [&kind] { kind.PlayQues(); }, theme::kAccent);
    kind.QuesText =
        &ui::Label(panel, prefix + "Text", {{0.5f, 0.5f}, {kAreaX + 45, 225}, {690, 120}}, "",
                   theme::kBodySize, TextAnchor::MiddleLeft, theme::kText);
}

// One kind's panel over the whole card, hidden, with its controller on `holder`.
template <typename Kind>
Kind& BeginKind(GameObject& holder, GameObject& card, SurQuesCtrl& ques, AudioRoot& audio,
                const std::string& prefix, const std::string& ctrlName) {
    // Kind has to derive from SurQuesKind, because BuildCommon fills the shared fields through
    // that base. The controller gets a child object of its own, outside the panel that is hidden
    // below, and all kinds are given the same AudioRoot.
    auto& kind = holder.AddChild(ctrlName).AddComponent<Kind>();
    kind.MyCtrl = &ques;
    kind.MyAudio = &audio;
    GameObject& panel = ui::Node(card, prefix + "Root", ui::Fill());
    kind.Root = &panel;
    // Root and the common fields are set before the caller gets the controller back; BuildRecord
    // relies on this when it reuses QuesSound.
    BuildCommon(panel, kind, prefix, ctrlName);
    panel.SetActive(false);
    return kind;
}

// Only a template row is set up here, so the number of options is not fixed by the layout. Rows
// stack from the top of a 400 high box: three take 3 x 96 + 2 x 20 = 328.
void BuildChoose(GameObject& holder, GameObject& card, SurQuesCtrl& ques, AudioRoot& audio) {
    auto& ctrl = BeginKind<SurQuesCCtrl>(holder, card, ques, audio, "SurChoose", "SurQuesCCtrl");
    GameObject& options =
        ui::Node(*ctrl.Root, "SurChooseOptRoot", {{0.5f, 0.5f}, {kAreaX, -80}, {640, 400}});
    auto& layout = options.AddComponent<VerticalLayoutGroup>();
    layout.spacing = 20;
    layout.childAlignment = TextAnchor::UpperCenter;
    ctrl.SurChooseOptRoot = &options;
    // The builder captures nothing, so it does not depend on this function's locals whenever it
    // runs. It binds the button to the option component added to the same object, so each row
    // reports its own click.
    ctrl.SurChooseOpt = &options.AddTemplate("SurChooseOpt", [](GameObject& copy) {
        copy.layer = ui::kUiLayer;
        copy.rect.sizeDelta = {640, 96};
        Image& face = copy.AddComponent<Image>();
        face.color = kTile;
        auto& option = copy.AddComponent<SurQuesCBtn>();
        option.OptText = &ui::Label(copy, "Text", ui::Fill(), "", theme::kBodySize,
                                    TextAnchor::MiddleCenter, theme::kText);
        copy.AddComponent<Button>().Bind("SurQuesCBtn.ClickAction",
                                         [&option] { option.ClickAction(); });
    });
    ques.MyCCtrl = &ctrl;
}

void BuildSpell(GameObject& holder, GameObject& card, SurQuesCtrl& ques, AudioRoot& audio,
                MainLanguage* lang) {
    auto& ctrl = BeginKind<SurQuesSCtrl>(holder, card, ques, audio, "SurSpell", "SurQuesSCtrl");
    GameObject& panel = *ctrl.Root;
    Image& line = ui::Panel(panel, "SurSpellAnsLine", {{0.5f, 0.5f}, {kAreaX, 105}, {620, 84}},
                            theme::kCardLine);
    ctrl.SurSpellAnsText = &ui::Label(line.gameObject(), "SurSpellAnsText", ui::Fill(), "",
                                      theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
    constexpr int kColumns = 9;
    constexpr float kStep = 84;
    // Tiles fill rows of nine, centred on the question area: i = 0 gives x = 165 - 4 x 84 = -171,
    // i = 8 gives 501, and i = 9 starts the next row at y = -89. That second row ends at -126,
    // above the buttons' top edge at -188; a third, centred at -173, would reach into them.
    for (int i = 0; i < SurQuesSCtrl::kBoardSize; ++i) {
        const float x = kAreaX + kStep * (static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f);
        const float y = -5 - kStep * static_cast<float>(i / kColumns);
        Image& face = ui::Panel(panel, "SurSpellAlpha" + std::to_string(i),
                                {{0.5f, 0.5f}, {x, y}, {74, 74}}, kTile);
        auto& alpha = face.gameObject().AddComponent<SurQuesSAlpha>();
        alpha.MyCtrl = &ctrl;
        alpha.OptImg = &face;
        // The first colour is the one the tile is built with, the second marks a used tile.
        // OptTextState below keeps the same order, so face and letter change together.
        alpha.OptImgState = {kTile, kTileUsed};
        alpha.OptText = &ui::Label(face.gameObject(), "Text", ui::Fill(), "", theme::kHeadingSize,
                                   TextAnchor::MiddleCenter, theme::kText);
        alpha.OptTextState = {theme::kText, theme::kTextSoft};
        face.gameObject().AddComponent<Button>().Bind("SurQuesSAlpha.ClickAction",
                                                      [&alpha] { alpha.ClickAction(); });
        // Pushed in loop order, so a position in SpellBtns is also the tile's place on the board
        // and the number in its name.
        ctrl.SpellBtns.push_back(&alpha);
    }
    ui::ButtonWith(
        panel, "SurSpellReset", {{0.5f, 0.5f}, {kAreaX - 150, -230}, {260, 84}},
        ui::T("清除", "清除"), "SurQuesSCtrl.ReSetAns", [&ctrl] { ctrl.ReSetAns(); },
        theme::kQuiet);
    Button& send = ui::ButtonWith(
        panel, "SurSpellCheck", {{0.5f, 0.5f}, {kAreaX + 150, -230}, {260, 84}}, "送出答案",
        "SurQuesSCtrl.CheckAns", [&ctrl] { ctrl.CheckAns(); }, theme::kAccentWarm);
    HandLabel(lang, &MainLanguage::SurSpellSendAnsText, NamedCaption(send, "SurSpellSendAnsText"));
    ques.MySCtrl = &ctrl;
}

// The controller and its VoiceRecorder sit on the same object and point at each other. They also
// share the record button, the answer line and the hint, so a change to one of these widgets
// affects both.
void BuildRecord(GameObject& holder, GameObject& card, SurQuesCtrl& ques, AudioRoot& audio,
                 MainLanguage* lang) {
    auto& ctrl = BeginKind<SurQuesRCtrl>(holder, card, ques, audio, "SurRecord", "SurQuesRCtrl");
    GameObject& panel = *ctrl.Root;
    auto& recorder = ctrl.gameObject().AddComponent<VoiceRecorder>();
    ctrl.MyRecorder = &recorder;
    recorder.MyOwner = &ctrl;
    recorder.RecordScreen = &panel;
    recorder.RecState = {icons::kMic, icons::kStop};
    // The same button under a second name: the question's sound button from BuildCommon, not a new
    // one.
    ctrl.SurRecordSound = ctrl.QuesSound;
    ctrl.SurRecordAns =
        &ui::Label(panel, "SurRecordAns", {{0.5f, 0.5f}, {kAreaX + 45, 105}, {690, 90}}, "",
                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kAccent);
    ctrl.SurRecordAnsSound = &mainui::RoundButton(
        panel, "SurRecordAnsSound", {{0.5f, 0.5f}, {kAreaX - kAreaWidth / 2 + 40, 105}, {76, 76}},
        icons::kVolumeUp, "", "SurQuesRCtrl.PlayAns", [&ctrl] { ctrl.PlayAns(); }, kRight);
    // Depends on RoundButton naming its icon label "Icon" and giving it a Text; the result is used
    // without a check, so a renamed child breaks the build of this screen.
    ctrl.SurRecordAnsSoundIcon =
        ctrl.SurRecordAnsSound->gameObject().FindChild("Icon")->GetComponent<Text>();
    ctrl.AnsSoundIcon = {icons::kVolumeUp, icons::kGraphicEq};
    GameObject& waves = mainui::WaveLines(panel, kRecord);
    waves.rect.anchoredPosition = {kAreaX, -40};
    recorder.WaveLineRoot = &waves;
    Button& record = mainui::RoundButton(
        panel, "SurRecordAnsRecord", {{0.5f, 0.5f}, {kAreaX, -175}, {130, 130}}, icons::kMic, "",
        "SurQuesRCtrl.RecordMyVoc", [&ctrl] { ctrl.RecordMyVoc(); }, kRecord);
    ctrl.SurRecordAnsRecord = &record;
    recorder.RecordBtn = &record;
    // The hint is centred on the same point as the wave lines, y = -40. HandLabel returns the
    // label it was given, which lets the controller keep its object and the recorder its text.
    Text& hint = HandLabel(
        lang, &MainLanguage::SurRecordAnsRecordHint,
        ui::Label(panel, "SurRecordAnsRecordHint", {{0.5f, 0.5f}, {kAreaX, -40}, {620, 90}},
                  "點擊並開始錄音", theme::kSmallSize, TextAnchor::MiddleCenter, theme::kTextSoft));
    ctrl.SurRecordAnsRecordHint = &hint.gameObject();
    recorder.SentenceText = ctrl.SurRecordAns;
    recorder.MessageText = &hint;
    ques.MyRCtrl = &ctrl;
}

// A dim layer over the card with a small card of an icon, a line and its controls (a card
// without controls is shorter). The line is named textName, for the label setter.
struct OverlayParts {
    // References to objects owned by the card's tree; the struct itself can be dropped once they
    // are stored.
    GameObject& shade;
    Text& text;
};

OverlayParts Overlay(GameObject& card, const std::string& name, const char* icon, Color iconColor,
                     const std::string& textName, const std::string& text,
                     bool withControls = true) {
    GameObject& shade = ui::Panel(card, name, ui::Fill(), theme::kDim).gameObject();
    // The line ends 200 + 45 = 245 below the top, so 290 leaves a margin of 45, while 400 makes
    // room for a row of buttons at the bottom.
    const Vec2 size{620, withControls ? 400.0f : 290.0f};
    GameObject& box =
        ui::Panel(shade, name + "Card", {{0.5f, 0.5f}, {0, 0}, size}, theme::kCard).gameObject();
    mainui::Icon(box, "Icon", {{0.5f, 1}, {0, -90}, {140, 140}}, icon, 120, iconColor);
    Text& line = ui::Label(box, textName, {{0.5f, 1}, {0, -200}, {560, 90}}, text,
                           theme::kHeadingSize, TextAnchor::MiddleCenter, theme::kText);
    shade.SetActive(false);
    return {shade, line};
}

// A button of an overlay's card; its caption is named captionName.
Text& OverlayButton(GameObject& overlay, const std::string& name, float x,
                    const std::string& captionName, const std::string& caption,
                    const std::string& operation, std::function<void()> onClick, Color color) {
    // Finds the inner card by the name Overlay gave it, the overlay's name plus "Card". Both
    // places must change together, since the lookup is not checked.
    Button& button = ui::ButtonWith(*overlay.FindChild(overlay.name + "Card"), name,
                                    {{0.5f, 0}, {x, 80}, {260, theme::kButtonHeight}}, caption,
                                    operation, std::move(onClick), color);
    return NamedCaption(button, captionName);
}

// The overlays' texts are the scene's own (traditional script); the label setter gives the
// simplified ones.
void BuildOverlays(GameObject& card, SurQuesCtrl& ques, MainLanguage* lang) {
    using L = MainLanguage;
    auto right =
        Overlay(card, "SurMissionRightBG", icons::kDone, kRight, "SurMissionRightText", "答對了!");
    ques.SurMissionRightBG = &right.shade;
    HandLabel(lang, &L::SurMissionRightText, right.text);
    HandLabel(lang, &L::SurMissionRightBtnText,
              OverlayButton(
                  right.shade, "SurMissionRightBtn", 0, "SurMissionRightBtnText", "下一步",
                  "SurQuesCtrl.CloseRightUI", [&ques] { ques.CloseRightUI(); }, theme::kAccent));
    auto wrong = Overlay(card, "SurMissionWrongBG", icons::kCancel, kWrong, "SurMissionWrongText",
                         "可惜，答錯啦…");
    ques.SurMissionWrongBG = &wrong.shade;
    HandLabel(lang, &L::SurMissionWrongText, wrong.text);
    HandLabel(
        lang, &L::SurMissionWrongBtnText,
        OverlayButton(
            wrong.shade, "SurMissionWrongBtn", 0, "SurMissionWrongBtnText", "再試一次",
            "SurQuesCtrl.CloseWrongUI", [&ques] { ques.CloseWrongUI(); }, theme::kAccentWarm));
    // Built without controls, so a touch cannot dismiss it: it stays up until code hides it
    // through SurMissionRecordBG.
    auto scoring = Overlay(card, "SurMissionRecordBG", icons::kHourglass, theme::kAccent,
                           "SurMissionRecordText", "語音識別中", false);
    ques.SurMissionRecordBG = &scoring.shade;
    HandLabel(lang, &L::SurMissionRecordText, scoring.text);
    auto fin = Overlay(card, "SurMissionFinBG", icons::kTrophy, theme::kAccentWarm,
                       "SurMissionFinText", "很好！你完成這個挑戰點了！");
    ques.SurMissionFinBG = &fin.shade;
    HandLabel(lang, &L::SurMissionFinText, fin.text);
    // The caption already comes in both scripts through ui::T, so the returned label is not handed
    // to MainLanguage; the same holds for the two leave buttons.
    OverlayButton(
        fin.shade, "SurMissionFinBtn", 0, "SurMissionFinBtnText", ui::T("完成", "完成"),
        "SurQuesCtrl.CloseUI", [&ques] { ques.CloseUI(true); }, kRight);
    auto leave = Overlay(card, "SurMissionLeaveBG", icons::kExit, theme::kQuiet,
                         "SurMissionLeaveText", "你即將離開目前的操作,此闖關點進度將不會被記錄。");
    ques.SurMissionLeaveBG = &leave.shade;
    HandLabel(lang, &L::SurMissionLeaveText, leave.text);
    // At -145 and 145 the two 260 wide buttons cover -275 to -15 and 15 to 275, a gap of 30 inside
    // the 620 wide card.
    OverlayButton(
        leave.shade, "SurMissionLeaveCancel", -145, "SurMissionLeaveCancelText",
        ui::T("繼續作答", "继续作答"), "SurQuesCtrl.CloseLeaveUI", [&ques] { ques.CloseLeaveUI(); },
        theme::kAccent);
    OverlayButton(
        leave.shade, "SurMissionLeaveConfirm", 145, "SurMissionLeaveConfirmText",
        ui::T("離開", "离开"), "SurQuesCtrl.LeaveConfirmUI", [&ques] { ques.LeaveConfirmUI(); },
        theme::kQuiet);
}

}  // namespace

// Sets up the controller and its audio first, because the kind builders take both, and returns the
// controller with the whole card hidden.
SurQuesCtrl& BuildPanoQuesScreen(GameObject& ctrls, GameObject& root, MainLanguage* lang) {
    GameObject& holder = ctrls.AddChild("SurQuesCtrl");
    auto& ques = holder.AddComponent<SurQuesCtrl>();
    AudioRoot& audio = BuildAudioRoot(holder, "SurQuesAudio");
    ques.MyAudio = &audio;
    ques.CorrectSound = MakeGameSound(GameSound::Correct);
    ques.WrongSound = MakeGameSound(GameSound::Wrong);
    ques.PassSound = MakeGameSound(GameSound::Pass);

    GameObject& shade = ui::Panel(root, "SurMissionRoot", ui::Fill(), theme::kDim).gameObject();
    GameObject& card =
        ui::Panel(shade, "SurMissionCard", {{0.5f, 0.5f}, {0, 0}, kCard}, theme::kCard)
            .gameObject();
    ques.SurMissionRoot = &shade;
    BuildRecord(holder, card, ques, audio, lang);
    BuildChoose(holder, card, ques, audio);
    BuildSpell(holder, card, ques, audio, lang);
    // Added after the kinds' panels so that it lies over whichever is shown, and before the
    // overlays so that their dim layers cover it.
    mainui::IconButton(card, "SurMissionLeaveBtn", {{1, 1}, {-48, -48}, {76, 76}}, icons::kClose,
                       theme::kIconSize, theme::kQuiet, Color::Clear(), "SurQuesCtrl.OpenLeaveUI",
                       [&ques] { ques.OpenLeaveUI(); });
    BuildOverlays(card, ques, lang);
    shade.SetActive(false);
    return ques;
}

}  // namespace app
