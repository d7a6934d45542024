// The one gesture reader of the app: turns each frame's touches into a small shared state that
// screens read instead of raw touches (a one-finger drag, a two-finger spread and turn).
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace app {

class UICtrlAction : public engine::Component {
  public:
    // Shared state: only the reader writes it, once per frame.
    static bool isSingleAct;
    static engine::Vec2 nowVector;
    static bool isDoubleAct;
    static float nowDistance;
    static float nowAngle;
    static void ResetShared();

    engine::Vec2 touchpos;            // (0, 0): no drag has started
    engine::Vec2 oneTouch, twoTouch;  // both (0, 0): no two-finger gesture has started
    float TouchDistance = 0;
    float PcAngle = 1;
    float PcZoom = 0.1f;

    void Start() override;
    void Update() override;

    // Counter-clockwise angle from vec1 to vec2 in degrees, 0 to below 360. A zero vector
    // counts as no turn, so two fingers on one pixel never give NaN.
    static float AngleBetweenVector2(engine::Vec2 vec1, engine::Vec2 vec2);
    // A screen width in pixels divided by 10, the remainder dropped.
    static float DragThreshold();

    // For a device without a touch screen; not called by the per-frame update.
    void SingleUIMouse();
    void ZoomRotaUIKey();
    // A finger is down and the interface (layer 5) lies under the first touch.
    bool CheckUItouch() const;

  private:
    void SingleUI();
    void DoubleUI();
    void FollowDrag(engine::Vec2 pointer);
};

}  // namespace app
