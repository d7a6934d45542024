// Scroll views: content larger than its viewport, moved by a finger, the mouse or the wheel.
//
// The usual set-up (ScrollView in app/scenes/ui_builder.h builds it in one call):
//
//   ScrollView (Image, RectMask2D, ScrollRect)      the viewport: clips and catches drags
//     Content (VerticalLayoutGroup, ContentSizeFitter)   anchored to the viewport's top
//       rows...
//   Scrollbar (Image, Scrollbar) with a handle child     follows the position
//
// The content must be a direct child of the viewport. Positions are the content's anchored
// position in the viewport's layout units; a larger y shows rows further down.
//
// Moving it: the event system hands a pointer that goes down on the viewport (or anything in
// it) to the scroll view. Going down stops a list that is still gliding. Once the pointer has
// moved kDragThreshold layout units the press becomes a drag: the content follows the pointer
// and the button the pointer went down on is not pressed when it comes up. Past an end the
// content follows with resistance (Elastic) or stops (Clamped), and after release it springs
// back within about `elasticity` seconds. A released drag keeps its speed and slows down by
// `decelerationRate` per second (inertia), unless the pointer stood still for a tenth of a
// second before it lifted. The wheel moves `scrollSensitivity` layout units a
// notch and never past an end. All motion happens in LateUpdate on game time, so a headless
// test can drag, release and count frames.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace engine {

class ScrollRect : public Component {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    GameObject* content = nullptr;
    GameObject* viewport = nullptr;  // nullptr: this object
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // speed kept after one second of gliding
    float scrollSensitivity = 60;     // layout units per wheel notch
    Scrollbar* horizontalScrollbar = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    // Hears the normalized position whenever the content moved.
    std::vector<std::function<void(Vec2)>> onValueChanged;

    static constexpr float kDragThreshold = 12;  // layout units

    ~ScrollRect() override;

    // 0..1 on each axis: x 0 shows the left end, y 1 the top (as a list starts).
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // Stops gliding (the content stays where it is, even past an end until the next frame).
    void StopMovement() { velocity_ = {}; }

    // From the event system, in screen pixels.
    void BeginDrag(Vec2 screenPoint);
    void Drag(Vec2 screenPoint);
    void EndDrag();
    void Scroll(Vec2 notches);  // y > 0 (away from the user) moves back towards the top

    void LateUpdate() override;
    void OnDisable() override;

  private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    GameObject& View() const { return viewport ? *viewport : gameObject(); }
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move to be back inside, were it moved by delta first.
    Vec2 OffsetToBounds(Vec2 delta) const;
    Vec2 MaskAxes(Vec2 v) const;
    Vec2 ToViewLocal(Vec2 screenPoint) const;
    void SetContentPosition(Vec2 position);
    void UpdateScrollbars();
    void Glide(float dt);

    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_;
    Vec2 velocity_;
    Vec2 previousPosition_;
    bool hasPrevious_ = false;
    float stillTime_ = 0;  // seconds the content has not moved
};

// The innermost enabled scroll view whose viewport holds the topmost ray cast hit under the
// screen point (nullptr when there is none).
ScrollRect* ScrollRectAt(Vec2 screenPoint);

// Gives its object the size its layout group's children need along the chosen axes, so the
// content of a scroll view grows with its rows. Runs in LateUpdate, after the layout group.
class ContentSizeFitter : public Component {
  public:
    bool horizontalFit = false;
    bool verticalFit = true;
    void LateUpdate() override;
};

}  // namespace engine
