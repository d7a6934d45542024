/*
 * Changes a layout group's spacing twice, frames apart, holding the group only weakly while it
 * waits.
 */
#include "app/panorama/name_relayout.h"

#include "engine/core/engine.h"

namespace app {

engine::Task ReLayoutName(engine::LayoutGroup* group) {
    engine::WeakRef<engine::LayoutGroup> g(group);
    if (!g.given()) co_return;
    // Ending on 0 means that the group loses any other spacing it had before.
    for (float spacing : {0.1f, 0.0f}) {
        for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
        if (auto* live = g.get()) live->SetSpacing(spacing);
    }
}

}  // namespace app
