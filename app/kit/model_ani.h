// The component every 3D model of the AR stages carries (its bundle's model names it): plays
// the model's "play" animation state when the model is shown on its picture.
#pragma once
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace app {

class ModelAni : public engine::Component {
  public:
    engine::Animator* MyAni = nullptr;

    // "play" from its first frame, every call (re-finding a picture replays it); the clip runs
    // once and holds its last frame. A model without a "play" clip does not move.
    void PlayAni();

    // Lets models name "ModelAni" among their components; it comes with the model's Animator.
    static void Register();
};

}  // namespace app
