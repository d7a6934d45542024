#include "app/scenes/ar_game_screen.h"

#include "app/arlearn/ar_game_ctrl.h"
#include "app/scenes/ar_game_assets.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kBar{0.09f, 0.16f, 0.28f, 0.82f};
constexpr Color kCard{1, 1, 1, 0.94f};
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kAccent{0.16f, 0.5f, 0.86f, 1};
constexpr Color kQuiet{0.45f, 0.5f, 0.56f, 1};
constexpr Color kInk{0.13f, 0.16f, 0.2f, 1};

void BuildTopBar(GameObject& root, ARGameCtrl& game) {
    GameObject& bar =
        ui::Panel(root, "ARGameTopBar", {{0.5f, 1}, {0, -60}, {720, 120}}, kBar).gameObject();
    game.ARGameTitle = &ui::Label(bar, "ARGameTitle", {{0.5f, 0.5f}, {-70, 0}, {540, 100}}, "", 34,
                                  TextAnchor::MiddleLeft, Color::White());
    ui::ButtonWith(bar, "ARGameLeaveBtn", {{1, 0.5f}, {-90, 0}, {140, 76}}, ui::T("離開", "离开"),
                   "ARGameCtrl.IsCloseUIOpen", [&game] { game.IsCloseUIOpen(); },
                   {0.85f, 0.3f, 0.3f, 1});
}

// Two digits side by side meeting at the middle; the tens label is wide enough for "12" of
// a time limit of 100 seconds or more.
void BuildCountdown(GameObject& root, ARGameCtrl& game) {
    GameObject& clock =
        ui::Panel(root, "ARGameTimeCount", {{0.5f, 1}, {0, -205}, {230, 130}}, kBar).gameObject();
    game.TimeCountTextTens =
        &ui::Label(clock, "TimeCountTextTens", {{0.5f, 0.5f}, {-52, 6}, {104, 100}}, "0", 76,
                   TextAnchor::MiddleRight, Color::White());
    game.TimeCountTextUnits =
        &ui::Label(clock, "TimeCountTextUnits", {{0.5f, 0.5f}, {28, 6}, {56, 100}}, "0", 76,
                   TextAnchor::MiddleLeft, Color::White());
    ui::Label(clock, "ARGameTimeCountUnit", {{0.5f, 0.5f}, {84, -26}, {50, 40}}, ui::T("秒", "秒"),
              26, TextAnchor::MiddleCenter, {0.8f, 0.85f, 0.9f, 1});
}

void BuildHintCard(GameObject& root, ARGameCtrl& game) {
    GameObject& card =
        ui::Panel(root, "ARGameHint", {{0.5f, 0}, {0, 190}, {660, 260}}, kCard).gameObject();
    ui::Label(card, "ARGameHintCaption", {{0.5f, 1}, {0, -34}, {600, 50}},
              ui::T("找出答案的圖卡", "找出答案的图卡"), 26, TextAnchor::MiddleLeft, kAccent);
    game.ARGameHintText = &ui::Label(card, "ARGameHintText", {{0.5f, 0.5f}, {0, -24}, {600, 180}},
                                     "", 34, TextAnchor::UpperLeft, kInk);
}

GameObject& Dialog(GameObject& root, const std::string& name, float height) {
    GameObject& dim = ui::Panel(root, name, ui::Fill(), kDim).gameObject();
    ui::Panel(dim, name + "Card", {{0.5f, 0.5f}, {0, 0}, {600, height}}, Color::White());
    dim.SetActive(false);
    return dim;
}

void BuildLeavePanel(GameObject& root, ARGameCtrl& game) {
    GameObject& leave = Dialog(root, "ARGameLeaveBG", 360);
    GameObject& card = *leave.FindChild("ARGameLeaveBGCard");
    ui::Label(card, "ARGameLeaveText", {{0.5f, 0.5f}, {0, 70}, {540, 120}},
              ui::T("確定要離開遊戲嗎？\n離開後不會記錄成績。",
                    "确定要离开游戏吗？\n离开后不会记录成绩。"),
              32, TextAnchor::MiddleCenter, kInk);
    ui::ButtonWith(
        card, "ARGameLeaveNo", {{0.5f, 0.5f}, {-130, -100}, {220, 84}}, ui::T("繼續", "继续"),
        "ARGameCtrl.IsCloseUIClose", [&game] { game.IsCloseUIClose(); }, kQuiet);
    ui::ButtonWith(card, "ARGameLeaveYes", {{0.5f, 0.5f}, {130, -100}, {220, 84}},
                   ui::T("離開", "离开"), "ARGameCtrl.CloseUI", [&game] { game.CloseUI(); },
                   {0.85f, 0.3f, 0.3f, 1});
    game.ARGameLeaveBG = &leave;
}

void BuildResultPanel(GameObject& root, ARGameCtrl& game) {
    GameObject& result = Dialog(root, "ARGameResultBG", 420);
    GameObject& card = *result.FindChild("ARGameResultBGCard");
    ui::Label(card, "ARGameResultTitle", {{0.5f, 0.5f}, {0, 130}, {540, 60}},
              ui::T("遊戲完成", "游戏完成"), 36, TextAnchor::MiddleCenter, kAccent);
    game.ARGameResultScore =
        &ui::Label(card, "ARGameResultScore", {{0.5f, 0.5f}, {0, 20}, {540, 130}}, "", 88,
                   TextAnchor::MiddleCenter, kInk);
    ui::ButtonWith(card, "ARGameResultClose", {{0.5f, 0.5f}, {0, -130}, {260, 84}},
                   ui::T("完成", "完成"), "ARGameCtrl.CloseUI", [&game] { game.CloseUI(); });
    game.ARGameResultBG = &result;
}

}  // namespace

ARGameCtrl& BuildARGameScreen(GameObject& canvas, DynamicDataSetLoader& loader, AudioRoot& audio) {
    auto& game = canvas.AddChild("ARGameCtrl").AddComponent<ARGameCtrl>();
    game.MyLoader = &loader;
    game.MyAudio = &audio;
    game.IsRightState = {MarkPicture(false), MarkPicture(true)};
    game.CorrectSound = MakeGameSound(GameSound::Correct);
    game.WrongSound = MakeGameSound(GameSound::Wrong);
    game.PassSound = MakeGameSound(GameSound::Pass);

    GameObject& root = ui::Node(canvas, "ARGameRoot", ui::Fill());
    game.ARGameRoot = &root;
    BuildTopBar(root, game);
    BuildCountdown(root, game);
    BuildHintCard(root, game);
    Image& mark =
        ui::Panel(root, "ARGameIsRight", {{0.5f, 0.5f}, {0, 60}, {240, 240}}, Color::White());
    mark.raycastTarget = false;
    mark.preserveAspect = true;
    mark.gameObject().SetActive(false);
    game.ARGameIsRight = &mark;
    BuildLeavePanel(root, game);
    BuildResultPanel(root, game);
    root.SetActive(false);
    return game;
}

}  // namespace app
