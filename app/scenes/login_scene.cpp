#include "app/scenes/common_widgets.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"

namespace app {

// The login screen; its controllers come with the login work.
void BuildLoginScene() {
    engine::GameObject& canvas = ui::Canvas("LoginCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), {0.93f, 0.96f, 1, 1}).raycastTarget = false;
    ui::Label(canvas, "LoginTitle", {{0.5f, 0.5f}, {0, 300}, {640, 220}}, "Sorvanta\r\n<size=36>雲端線上版</size>", 80);
    BuildCommonWidgets(canvas);
}

}  // namespace app
