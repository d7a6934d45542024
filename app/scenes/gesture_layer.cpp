#include "app/scenes/gesture_layer.h"

#include "app/gesture/show_touch_pos.h"
#include "app/gesture/ui_ctrl_action.h"
#include "app/scenes/icons.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

void BuildGestureLayer() {
    if (!Engine::Get().FindAll("TouchEffectCtrl").empty()) return;
    // Above every screen and the network banner; nothing on it takes a tap.
    GameObject& layer = ui::Canvas("TouchEffectCtrl", 1000);
    layer.AddComponent<UICtrlAction>();
    auto& mark = layer.AddComponent<ShowTouchPos>();
    mark.ShowTouchPosRoot = &layer.AddComponent<Animator>();

    // Anchored at the layer's lower-left corner, so its position is the touch in layout units.
    Text& ring = ui::Label(layer, "MyEffect", {{0, 0}, {0, 0}, {120, 120}}, icons::kRing, 110,
                           TextAnchor::MiddleCenter, {0.16f, 0.5f, 0.86f, 0});
    ring.raycastTarget = false;
    mark.MyEffect = &ring.gameObject();
    auto& fade = ring.gameObject().AddComponent<TouchMarkFade>();
    fade.MyAnimator = mark.ShowTouchPosRoot;
    fade.MyGraphic = &ring;
}

}  // namespace app
