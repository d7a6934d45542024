/*
 * Turns mouse presses, drags and wheel notches into touch calls on the headless backend, using
 * finger 0 and a second finger 1. Calls go out at once, except that a press made during a wheel
 * gesture ends that gesture and waits for BeginFrame. Notches are ignored while a press is held or
 * waiting. BeginFrame has to run before the frame's own events, since it sends what earlier events
 * left pending.
 */
#include "engine/backends/sdl_pointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr int kFirst = 0, kSecond = 1;
}

void MouseTouches::SetViewport(int x, int y, int width, int height) {
    left_ = x;
    top_ = y;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Vec2 MouseTouches::ToScreen(int x, int y) const {
    // In a 640 high viewport at the window's top, y 0 gives 639.5 and y 639 gives 0.5.
    return {static_cast<float>(x - left_) + 0.5f, static_cast<float>(height_ - (y - top_)) - 0.5f};
}

void MouseTouches::Press(int x, int y, bool twoFingers) {
    if (pressed_) return;
    pressed_ = true;
    twoFingers_ = twoFingers;
    last_ = ToScreen(x, y);
    if (wheelFrames_ > 0) {
        // The wheel's fingers lift first; the click's finger 0 comes down in the next frame, so
        // that the two never merge into one touch.
        EndWheel();
        deferredPress_ = true;
        return;
    }
    PutDown();
}

void MouseTouches::PutDown() {
    backend_.TouchDown(kFirst, last_);
    if (twoFingers_) backend_.TouchDown(kSecond, Mirror(last_));
}

void MouseTouches::LiftUp() {
    backend_.TouchUp(kFirst, last_);
    if (twoFingers_) backend_.TouchUp(kSecond, Mirror(last_));
}

void MouseTouches::Drag(int x, int y) {
    if (!pressed_ && !deferredPress_) return;
    Vec2 p = ToScreen(x, y);
    if (p == last_) return;
    last_ = p;
    // A waiting press has no finger down yet, so just the position is kept and PutDown starts from
    // it.
    if (deferredPress_) return;
    backend_.TouchMove(kFirst, p);
    if (twoFingers_) backend_.TouchMove(kSecond, Mirror(p));
}

void MouseTouches::Release(int x, int y) {
    if (!pressed_) return;
    Drag(x, y);
    pressed_ = false;
    if (!deferredPress_) LiftUp();
}

std::array<Vec2, 2> MouseTouches::WheelFingers() const {
    float rad = wheelAngle_ * std::numbers::pi_v<float> / 180.0f;
    Vec2 offset{std::cos(rad) * wheelRadius_, std::sin(rad) * wheelRadius_};
    return {Centre() - offset, Centre() + offset};
}

void MouseTouches::Wheel(float spread, float turn) {
    if (pressed_ || deferredPress_ || (spread == 0 && turn == 0)) return;
    if (wheelFrames_ == 0) {
        // The fingers go down where they start; the notch moves them in the next frame, so a
        // gesture sees a begin, then a move.
        wheelRadius_ = std::min(width_, height_) * 0.25f;
        wheelAngle_ = 0;
        auto [a, b] = WheelFingers();
        backend_.TouchDown(kFirst, a);
        backend_.TouchDown(kSecond, b);
        wheelMovePending_ = true;
    }
    // In a 360 x 640 viewport the radius starts at 90, so one notch out gives 99 and one notch in
    // about 81.8; the floor of 4 keeps the fingers from meeting.
    wheelRadius_ = std::clamp(wheelRadius_ * std::pow(kWheelStep, spread), 4.0f,
                              static_cast<float>(std::max(width_, height_)));
    wheelAngle_ += turn * kWheelTurn;
    wheelFrames_ = kWheelQuietFrames;
    if (!wheelMovePending_) MoveWheelFingers();
}

void MouseTouches::MoveWheelFingers() {
    auto [a, b] = WheelFingers();
    backend_.TouchMove(kFirst, a);
    backend_.TouchMove(kSecond, b);
}

void MouseTouches::EndWheel() {
    // Dropping the pending move keeps BeginFrame from moving fingers that are already up.
    wheelMovePending_ = false;
    wheelFrames_ = 0;
    auto [a, b] = WheelFingers();
    backend_.TouchUp(kFirst, a);
    backend_.TouchUp(kSecond, b);
}

void MouseTouches::BeginFrame() {
    if (deferredPress_) {
        deferredPress_ = false;
        PutDown();
        // Released already: a tap that begins and ends within the frame.
        if (!pressed_) LiftUp();
    }
    if (wheelMovePending_) {
        wheelMovePending_ = false;
        MoveWheelFingers();
    }
    // Each notch resets the count to 8, so the fingers lift in the eighth BeginFrame after the
    // last one.
    if (wheelFrames_ > 0 && --wheelFrames_ == 0) EndWheel();
}

}  // namespace engine
