/*
 * Turns touches into static drag, spread and turn values. Update runs the one-finger path, then
 * the two-finger path, and each clears its own flag when the finger count is not its own, so a
 * second finger ends a drag. The first frame of a gesture only records where it began. Later
 * frames measure from there, so the values are totals since the start, not steps per frame.
 */
#include "app/gesture/ui_ctrl_action.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/input.h"
#include "engine/ui/raycast.h"

namespace app {

using engine::Input;
using engine::Vec2;

bool UICtrlAction::isSingleAct = false;
Vec2 UICtrlAction::nowVector;
bool UICtrlAction::isDoubleAct = false;
float UICtrlAction::nowDistance = 0;
float UICtrlAction::nowAngle = 0;

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr int kUiLayer = 5;  // where the scene builders put interface objects
const Vec2 kNone{0, 0};

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

Vec2 Normalized(Vec2 v) {
    float m = v.Magnitude();
    // A vector of length 1e-5 or less becomes zero, which avoids dividing by nothing.
    return m > 1e-5f ? v / m : Vec2{};
}

bool ApproxEqual(Vec2 a, Vec2 b) {
    // Squared lengths are compared: 1e-10 stands for a distance of 1e-5.
    Vec2 d = a - b;
    return Dot(d, d) < 1e-10f;
}

float ArcCosDegrees(float cosine) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN; hence the clamp.
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kRadToDeg;
}

// Arrow keys by the names the design uses ("up") or the desktop window reports ("Up").
bool ArrowHeld(const char* lower) {
    std::string name = lower;
    if (Input::GetKey(name)) return true;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return Input::GetKey(name);
}
}  // namespace

void UICtrlAction::ResetShared() {
    isSingleAct = isDoubleAct = false;
    nowVector = {};
    nowDistance = nowAngle = 0;
}

void UICtrlAction::Start() {
    isSingleAct = false;
    isDoubleAct = false;
    PcAngle = 1;
    PcZoom = 0.1f;
}

void UICtrlAction::Update() {
    SingleUI();
    DoubleUI();
}

float UICtrlAction::DragThreshold() {
    return static_cast<float>(engine::Screen::width() / 10);
}

void UICtrlAction::SingleUI() {
    if (Input::touchCount() != 1) {
        touchpos = kNone;
        // nowVector keeps its last value here, so it means something only while isSingleAct is
        // true.
        isSingleAct = false;
        return;
    }
    Vec2 finger = Input::GetTouch(0).position;
    if (touchpos == kNone) {
        touchpos = finger;
        return;
    }
    FollowDrag(finger);
}

void UICtrlAction::FollowDrag(Vec2 pointer) {
    // Nearer than the threshold changes nothing: a drag once active stays so.
    Vec2 d = pointer - touchpos;
    // On a screen 1080 pixels wide the threshold is 108: a move of exactly 108 does not start a
    // drag, one of 109 does.
    if (d.Magnitude() > DragThreshold()) {
        nowVector = d;
        isSingleAct = true;
    }
}

void UICtrlAction::DoubleUI() {
    if (Input::touchCount() != 2) {
        oneTouch = twoTouch = kNone;
        isDoubleAct = false;
        nowDistance = nowAngle = 0;
        return;
    }
    Vec2 p0 = Input::GetTouch(0).position, p1 = Input::GetTouch(1).position;
    if (oneTouch == kNone && twoTouch == kNone) {
        oneTouch = p0;
        twoTouch = p1;
        TouchDistance = (p1 - p0).Magnitude();
        return;
    }
    // Both vectors point from the finger that started further left to the other one.
    bool secondStartedRight = twoTouch.x > oneTouch.x;
    // The order comes from the starting positions, not the present ones, so fingers that cross
    // during the gesture do not flip one vector against the other.
    Vec2 start = secondStartedRight ? twoTouch - oneTouch : oneTouch - twoTouch;
    Vec2 present = secondStartedRight ? p1 - p0 : p0 - p1;
    nowAngle = AngleBetweenVector2(start, present);
    // Fingers that began 200 pixels apart and are now 260 apart give 60; pinching together gives a
    // negative value.
    nowDistance = (p1 - p0).Magnitude() - TouchDistance;
    isDoubleAct = true;
}

float UICtrlAction::AngleBetweenVector2(Vec2 vec1, Vec2 vec2) {
    Vec2 a = Normalized(vec1), b = Normalized(vec2);
    if (ApproxEqual(a, b)) return 0;
    // A zero vector has no direction to turn from or to.
    if (a == kNone || b == kNone) return 0;
    float r = ArcCosDegrees(Dot(a, b));
    if (r == 0) return 0;
    // acos gives only 0 to 180, so the side is found with vec1 turned a quarter counter-clockwise.
    // For (1, 0) to (0, -1), r is 90 and the quarter vector (0, 1) is 180 from the target, so the
    // result is 270.
    Vec2 quarter{-a.y, a.x};
    if (!ApproxEqual(quarter, b) && ArcCosDegrees(Dot(quarter, b)) > 90) return 360 - r;
    return r;
}

void UICtrlAction::SingleUIMouse() {
    Vec2 pointer = Input::mousePosition();
    if (Input::GetMouseButton(0)) {
        FollowDrag(pointer);
        return;
    }
    touchpos = pointer;
    isSingleAct = false;
}

// One arrow counts per call, tested in the order up, down, right, left. A held key gives a fixed
// value, not a growing total, and left gives a negative angle, which the touch path never does.
void UICtrlAction::ZoomRotaUIKey() {
    if (ArrowHeld("up")) {
        nowDistance = PcZoom;
    } else if (ArrowHeld("down")) {
        nowDistance = -PcZoom;
    } else if (ArrowHeld("right")) {
        nowAngle = PcAngle;
    } else if (ArrowHeld("left")) {
        nowAngle = -PcAngle;
    } else {
        isDoubleAct = false;
        nowDistance = nowAngle = 0;
        return;
    }
    isDoubleAct = true;
}

bool UICtrlAction::CheckUItouch() const {
    if (Input::touchCount() < 1) return false;
    // Every hit is examined, so an interface object behind something else still counts.
    for (engine::GameObject* hit : engine::RaycastAll(Input::GetTouch(0).position))
        if (hit->layer == kUiLayer) return true;
    return false;
}

}  // namespace app
