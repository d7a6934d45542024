// One-finger positioning of the photo model: a finger held still for 0.3 s starts dragging the
// model, which then follows it every frame; lifting the finger or adding a second one resets
// the delay. The screen maps to anchor positions in front of the camera.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace app {

class ARPhotoCtrl;

class ARPhotoTouch : public engine::Component {
  public:
    static constexpr float kHoldSeconds = 0.3f;

    ARPhotoCtrl* MyCtrl = nullptr;
    engine::Vec2 OrigStart{0, 0};
    engine::Vec2 OrigLength;  // the screen's size when the component starts
    engine::Vec2 WorldStart{-0.0555f, -0.074f};
    engine::Vec2 WorldLength{0.111f, 0.148f};
    engine::Vec3 NowPoint{0, 0, 0.25f};
    // Seconds the finger must still be held; a first touch waits too.
    float TimeCount = kHoldSeconds;
    bool isClick = false;

    void Start() override;
    void Update() override;
};

}  // namespace app
