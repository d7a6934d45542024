// The desktop mouse as the touches a phone would report.
//
// The left button is one finger (touch 0): down begins it, dragging moves it, up ends it.
// With Ctrl or Shift held when the button goes down, a second finger (touch 1) mirrors the
// first about the window's centre, so dragging spreads, pinches and turns two fingers as the
// panorama and picture gestures expect. The wheel does the same without a button: each notch
// spreads (or pinches) two fingers placed across the centre, the horizontal wheel turns them;
// the fingers lift once the wheel has been still for a few frames.
//
// Touches go through the headless backend's queue, so they reach Input with the same phases
// in the window as in scripted runs.
#pragma once
#include <array>

#include "engine/backends/headless.h"
#include "engine/core/math.h"

namespace engine {

class MouseTouches {
  public:
    explicit MouseTouches(HeadlessBackend& backend) : backend_(backend) {}

    // Window size in pixels: y is flipped against it, and gestures turn about its centre.
    void SetWindowSize(int width, int height) { SetViewport(0, 0, width, height); }
    // The part of the window the app's screen fills (letterboxed): window pixels are taken
    // relative to its top-left corner.
    void SetViewport(int x, int y, int width, int height);
    // Window pixels from the top-left, as the window system reports them.
    void Press(int x, int y, bool twoFingers);
    void Drag(int x, int y);
    void Release(int x, int y);
    // Wheel notches: spread > 0 moves the fingers apart, turn > 0 turns them counter-clockwise.
    void Wheel(float spread, float turn);
    // Once a frame before input is fed: lifts the fingers of a wheel gesture gone still.
    void BeginFrame();

    // Screen position (pixels from the bottom-left) of a window pixel's centre.
    Vec2 ToScreen(int x, int y) const;
    bool fingersDown() const { return pressed_ || deferredPress_ || wheelFrames_ > 0; }

    static constexpr int kWheelQuietFrames = 8;
    static constexpr float kWheelStep = 1.1f;   // spread factor per notch
    static constexpr float kWheelTurn = 10.0f;  // degrees per notch

  private:
    Vec2 Centre() const { return {width_ / 2.0f, height_ / 2.0f}; }
    Vec2 Mirror(Vec2 p) const { return Centre() * 2 - p; }
    void PutDown();
    void LiftUp();
    std::array<Vec2, 2> WheelFingers() const;
    void MoveWheelFingers();
    void EndWheel();

    HeadlessBackend& backend_;
    int left_ = 0, top_ = 0;
    int width_ = 360, height_ = 640;
    bool pressed_ = false;
    bool twoFingers_ = false;
    bool deferredPress_ = false;  // down in the next frame (a wheel gesture was lifting)
    Vec2 last_;
    // The wheel gesture: its fingers' distance from the centre and angle, and quiet frames left.
    int wheelFrames_ = 0;
    float wheelRadius_ = 0, wheelAngle_ = 0;
    bool wheelMovePending_ = false;
};

}  // namespace engine
