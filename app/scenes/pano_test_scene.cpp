// A developer scene to try the panorama challenge before the course menu opens it: after a
// sign-in (the content check has chosen the map), its button finds the map's panorama course on
// the school server and starts it.
#include "app/panorama/sur_test_ctrl.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/panorama_view.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

void BuildPanoTestScene() {
    GameObject& canvas = ui::Canvas("PanoTestCanvas");
    GameObject& mainUI = ui::Node(canvas, "PanoTestUI", ui::Fill());
    ui::Panel(mainUI, "Background", ui::Fill(), {0.95f, 0.97f, 1, 1}).raycastTarget = false;
    ui::Label(mainUI, "PanoTestTitle", {{0.5f, 0.5f}, {0, 260}, {640, 100}},
              ui::T("全景挑戰", "全景挑战"), 56);
    auto& finder = mainUI.AddComponent<SurTestCtrl>();
    finder.SurTestStatus =
        &ui::Label(mainUI, "SurTestStatus", {{0.5f, 0.5f}, {0, 120}, {660, 120}}, "", 30);
    ui::ButtonWith(mainUI, "SurTestStart", {{0.5f, 0.5f}, {0, -60}, {420, 110}},
                   ui::T("開始", "开始"), "SurTestCtrl.FindCourse",
                   [&finder] { finder.FindCourse(); });
    PanoramaViewParts pano = BuildPanoramaView(canvas);
    pano.main->MainUI = &mainUI;
    finder.MyMainCtrl = pano.main;
    BuildCommonWidgets(canvas, &mainUI);  // the version under the start button, not the view
}

}  // namespace app
