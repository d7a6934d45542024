// A developer scene to play the matching game over the simulated camera without the campus map
// and the course menu: the first matching game of the school, a start button, the game.
#include "app/arlearn/ar_game_ctrl.h"
#include "app/arlearn/ar_game_test_ctrl.h"
#include "app/scenes/ar_camera.h"
#include "app/scenes/ar_game_screen.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

void BuildARGameTestScene() {
    GameObject& canvas = ui::Canvas("ARGameTestCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), {0.95f, 0.97f, 1, 1}).raycastTarget = false;
    auto& finder = canvas.AddChild("ARGameTestCtrl").AddComponent<ARGameTestCtrl>();
    // Below the camera view, which covers it while the game runs the camera.
    GameObject& chooser =
        ui::Panel(canvas, "ARGameTestChooser", {{0.5f, 0.5f}, {0, 0}, {620, 360}}, Color::White())
            .gameObject();
    ui::Label(chooser, "ARGameTestHeading", {{0.5f, 0.5f}, {0, 120}, {560, 60}},
              ui::T("配對遊戲（測試）", "配对游戏（测试）"), 36);
    finder.ARGameTestCourse =
        &ui::Label(chooser, "ARGameTestCourse", {{0.5f, 0.5f}, {0, 20}, {560, 100}},
                   ui::T("尋找課程中…", "寻找课程中…"), 30);
    DynamicDataSetLoader& loader = BuildARCamera(canvas);
    finder.MyLoader = &loader;
    ARGameCtrl& game = BuildARGameScreen(canvas, loader, BuildAudioRoot(canvas, "ARGameAudio"));
    game.MyLocCtrl = &finder;
    Button& start =
        ui::ButtonWith(chooser, "ARGameTestStart", {{0.5f, 0.5f}, {0, -110}, {260, 84}},
                       ui::T("開始", "开始"), "ARGameCtrl.SetUI", [&game] { game.SetUI(); });
    finder.ARGameTestStart = &start.gameObject();
    finder.ARGameTestStart->SetActive(false);
    BuildCommonWidgets(canvas);
}

}  // namespace app
