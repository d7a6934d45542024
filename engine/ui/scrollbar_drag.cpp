/*
 * Polls the first touch in Update and turns its place along the bar's screen width into the bar's
 * value.
 */
#include "engine/ui/scrollbar_drag.h"

#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycast.h"

namespace engine {

void ScrollbarDrag::Update() {
    if (!bar || Input::touchCount() == 0) {
        dragging_ = false;
        return;
    }
    const Touch& t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        auto hits = RaycastAll(t.position);
        dragging_ = !hits.empty() && PointerHandlerOf(*hits.front()) == bar && bar->interactable;
    }
    if (!dragging_) return;
    Rect r = ScreenRect(gameObject());
    // A finger 50 pixels into a 200 pixel bar gives 0.25; beyond the ends SetValue clamps.
    if (r.width > 0) bar->SetValue((t.position.x - r.x) / r.width);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) dragging_ = false;
}

}  // namespace engine
