/*
 * Builds the matching game's hidden screen as a tree of panels, labels and buttons, and stores
 * pointers to the parts that change in the ARGameCtrl, which drives them from then on. Control
 * comes back through the buttons, whose callbacks hold the controller by reference, so it has to
 * live as long as they do. Fixed captions also go to the label setter's slots when there is one.
 * The build order is the stacking order: camera view first, then bars and cards, the mark, and the
 * two dialogs on top.
 */
#include "app/scenes/ar_game_screen.h"

#include "app/arlearn/ar_game_ctrl.h"
#include "app/core/main_language.h"
#include "app/scenes/ar_game_assets.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/ui_builder.h"
#include "engine/ar/camera_view.h"

namespace app {

using namespace engine;

namespace {

// Over the camera picture: see-through bars, an almost opaque card.
constexpr Color kOverCamera{0.07f, 0.2f, 0.36f, 0.85f};
constexpr Color kHintCard{1, 1, 1, 0.94f};
// Marks the two steps of leaving a running game: the back button and the dialog's confirm button.
constexpr Color kLeave{0.85f, 0.3f, 0.3f, 1};
// Where the camera picture shows before the camera has its first picture.
constexpr Color kNoPicture{0.12f, 0.14f, 0.17f, 1};

// The button's object and its caption get separate names: `name` is what the key table can match,
// `label` is what the label setter knows the caption by. With a null lang the caption is still
// renamed, but no slot is filled and the text given here stays.
Button& LabelledButton(GameObject& parent, const std::string& name, const std::string& label,
                       ui::Place place, const std::string& caption, const std::string& operation,
                       std::function<void()> onClick, Color color, MainLanguage* lang,
                       Text* MainLanguage::*slot) {
    Button& b = ui::ButtonWith(parent, name, place, caption, operation, std::move(onClick), color);
    HandLabel(lang, slot, NamedCaption(b, label));
    return b;
}

// The title starts empty for the controller to fill. The back button only opens the leave question
// (IsCloseUIOpen); the game is closed from that dialog or from the result panel.
void BuildTopBar(GameObject& root, ARGameCtrl& game, MainLanguage* lang) {
    GameObject& bar =
        ui::Panel(root, "ARGameTopBar", {{0.5f, 1}, {0, -60}, {720, 120}}, kOverCamera)
            .gameObject();
    game.ARGameTitle = &ui::Label(bar, "ARGameTitle", {{0.5f, 0.5f}, {-70, 0}, {540, 100}}, "",
                                  theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
    LabelledButton(
        bar, "ARGameBackBtn", "ARGameBackText", {{1, 0.5f}, {-90, 0}, {140, 76}},
        ui::T("返回", "返回"), "ARGameCtrl.IsCloseUIOpen", [&game] { game.IsCloseUIOpen(); },
        kLeave, lang, &MainLanguage::ARGameBackText);
}

// Two digits side by side meeting at the middle; the tens label is wide enough for "12" of
// a time limit of 100 seconds or more.
void BuildCountdown(GameObject& root, ARGameCtrl& game) {
    GameObject& clock =
        ui::Panel(root, "ARGameTimeCount", {{0.5f, 1}, {0, -205}, {230, 130}}, kOverCamera)
            .gameObject();
    // Spans -104 to 0 and is aligned right, so its last digit ends at the clock's middle.
    game.TimeCountTextTens =
        &ui::Label(clock, "TimeCountTextTens", {{0.5f, 0.5f}, {-52, 6}, {104, 100}}, "0", 76,
                   TextAnchor::MiddleRight, theme::kOnColour);
    // Spans 0 to 56 and is aligned left, so it starts where the tens end; moving one label means
    // moving the other by the same amount.
    game.TimeCountTextUnits =
        &ui::Label(clock, "TimeCountTextUnits", {{0.5f, 0.5f}, {28, 6}, {56, 100}}, "0", 76,
                   TextAnchor::MiddleLeft, theme::kOnColour);
    ui::Label(clock, "ARGameTimeCountUnit", {{0.5f, 0.5f}, {84, -26}, {50, 40}}, ui::T("秒", "秒"),
              theme::kSmallSize, TextAnchor::MiddleCenter, {0.8f, 0.85f, 0.9f, 1});
}

// The caption hangs from the card's top edge while the hint is placed from its centre, so a change
// of the card's height shifts them against each other. At 260 high, the caption ends 59 units
// above the centre's 12-unit mark and the hint's box starts just below it.
void BuildHintCard(GameObject& root, ARGameCtrl& game) {
    GameObject& card =
        ui::Panel(root, "ARGameHint", {{0.5f, 0}, {0, 190}, {660, 260}}, kHintCard).gameObject();
    ui::Label(card, "ARGameHintCaption", {{0.5f, 1}, {0, -34}, {600, 50}},
              ui::T("找出答案的圖卡", "找出答案的图卡"), theme::kSmallSize, TextAnchor::MiddleLeft,
              theme::kAccent);
    game.ARGameHintText = &ui::Label(card, "ARGameHintText", {{0.5f, 0.5f}, {0, -24}, {600, 180}},
                                     "", theme::kHeadingSize, TextAnchor::UpperLeft, theme::kText);
}

// Returns the full-screen dim panel, not the card, so switching the result on or off takes the
// whole dialog with it. Callers add their content to the child named `name` plus "Card".
GameObject& Dialog(GameObject& root, const std::string& name, float height) {
    GameObject& dim = ui::Panel(root, name, ui::Fill(), theme::kDim).gameObject();
    ui::Panel(dim, name + "Card", {{0.5f, 0.5f}, {0, 0}, {600, height}}, theme::kCard);
    dim.SetActive(false);
    return dim;
}

void BuildLeavePanel(GameObject& root, ARGameCtrl& game, MainLanguage* lang) {
    GameObject& leave = Dialog(root, "ARGameLeaveBG", 380);
    // The name has to match the one Dialog makes, as the result is dereferenced at once.
    GameObject& card = *leave.FindChild("ARGameLeaveBGCard");
    game.ARGameLeaveText =
        &HandLabel(lang, &MainLanguage::ARGameLeaveText,
                   ui::Label(card, "ARGameLeaveText", {{0.5f, 0.5f}, {0, 70}, {540, 140}},
                             ui::T("是否確定離開？\r\n所有記錄將無法保存。",
                                   "是否确定离开？\r\n所有记录将无法保存。"),
                             theme::kBodySize + 2, TextAnchor::MiddleCenter, theme::kText));
    // Staying is the answer the keyboard gives: this button gets Escape by its operation and
    // Return by its name.
    LabelledButton(
        card, "ARGameLeaveNoBtn", "ARGameLeaveNoText", {{0.5f, 0.5f}, {-135, -110}, {230, 84}},
        ui::T("我要留下", "我要留下"), "ARGameCtrl.IsCloseUIClose",
        [&game] { game.IsCloseUIClose(); }, theme::kQuiet, lang, &MainLanguage::ARGameLeaveNoText);
    // Shares its operation with the result panel's button, so a key bound to ARGameCtrl.CloseUI
    // would also confirm leaving; the key table therefore names the result button instead.
    LabelledButton(
        card, "ARGameLeaveYesBtn", "ARGameLeaveYes", {{0.5f, 0.5f}, {135, -110}, {230, 84}},
        ui::T("確定離開", "确定离开"), "ARGameCtrl.CloseUI", [&game] { game.CloseUI(); }, kLeave,
        lang, &MainLanguage::ARGameLeaveYes);
    game.ARGameLeaveBG = &leave;
}

void BuildResultPanel(GameObject& root, ARGameCtrl& game, MainLanguage* lang) {
    GameObject& result = Dialog(root, "ARGameResultBG", 460);
    GameObject& card = *result.FindChild("ARGameResultBGCard");
    // The kind's name; the label setter's DetailGame is the learning record's line.
    ui::Label(card, "ARGameResultTitle", {{0.5f, 0.5f}, {0, 165}, {540, 60}},
              ui::T("配對遊戲", "配对游戏"), theme::kTitleSize, TextAnchor::MiddleCenter,
              theme::kAccent);
    HandLabel(lang, &MainLanguage::ARGameResultHint,
              ui::Label(card, "ARGameResultHint", {{0.5f, 0.5f}, {0, 95}, {540, 50}},
                        ui::T("你的遊戲分數是", "你的游戏分数是"), theme::kBodySize,
                        TextAnchor::MiddleCenter, theme::kTextSoft));
    // Empty until the controller writes the score.
    game.ARGameResultScore =
        &ui::Label(card, "ARGameResultScore", {{0.5f, 0.5f}, {0, 0}, {540, 130}}, "", 88,
                   TextAnchor::MiddleCenter, theme::kText);
    LabelledButton(
        card, "ARGameResultBtn", "ARGameResultBtnText", {{0.5f, 0.5f}, {0, -150}, {260, 84}},
        ui::T("返回", "返回"), "ARGameCtrl.CloseUI", [&game] { game.CloseUI(); }, theme::kAccent,
        lang, &MainLanguage::ARGameResultBtnText);
    game.ARGameResultBG = &result;
}

}  // namespace

// The controller sits on an object of its own beside the root, so hiding the screen does not
// switch the controller off.
ARGameCtrl& BuildARGameScreen(GameObject& canvas, DynamicDataSetLoader& loader, AudioRoot& audio,
                              MainLanguage* lang) {
    auto& game = canvas.AddChild("ARGameCtrl").AddComponent<ARGameCtrl>();
    game.MyLoader = &loader;
    game.MyAudio = &audio;
    // Indexed by the outcome: 0 is the cross for a wrong match, 1 the tick for a right one.
    // Swapping them would show the opposite mark.
    game.IsRightState = {MarkPicture(false), MarkPicture(true)};
    game.CorrectSound = MakeGameSound(GameSound::Correct);
    game.WrongSound = MakeGameSound(GameSound::Wrong);
    game.PassSound = MakeGameSound(GameSound::Pass);

    GameObject& root = ui::Panel(canvas, "ARGameRoot", ui::Fill(), kNoPicture).gameObject();
    game.ARGameRoot = &root;
    ui::Node(root, "ARGameCameraView", ui::Fill()).AddComponent<ar::CameraView>();
    BuildTopBar(root, game, lang);
    BuildCountdown(root, game);
    BuildHintCard(root, game);
    // The 240-unit square matches MarkPicture's default size, and white leaves the badge's own
    // colours untinted.
    Image& mark =
        ui::Panel(root, "ARGameIsRight", {{0.5f, 0.5f}, {0, 60}, {240, 240}}, Color::White());
    mark.raycastTarget = false;
    mark.preserveAspect = true;
    mark.gameObject().SetActive(false);
    game.ARGameIsRight = &mark;
    BuildLeavePanel(root, game, lang);
    BuildResultPanel(root, game, lang);
    // The mark and both dialogs were hidden separately, so showing the root later brings up only
    // the playing screen.
    root.SetActive(false);
    return game;
}

}  // namespace app
