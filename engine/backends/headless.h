// The headless backend: drives the engine from code and scripts with a fixed or scripted clock.
//
// By default a frame does not begin while platform work (a web request, a file load) is under
// way, up to a real-time cap, so game time and real I/O do not drift apart: a request answered
// in 5 ms of wall time is seen in the next frame whatever the game clock says. A server that
// never answers still lets game time run once the cap has passed: the cap counts the wall time
// frames have waited since the platform was last idle, and once it is spent frames only keep the
// pace of the wall clock, so a script's timeout comes in about that much real time. In realtime
// mode frames are paced at the target frame rate on the wall clock instead.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace engine {

class HeadlessBackend {
  public:
    struct Options {
        float fixedDelta = 0;     // 0: one frame at the target frame rate (30 when unset)
        bool realtime = false;    // pace frames on the wall clock
        double ioWaitCap = 10.0;  // seconds of wall time frames may wait for platform work in a row
    };
    explicit HeadlessBackend(Engine& engine);
    HeadlessBackend(Engine& engine, Options options);

    void Frame();
    void Frames(int n);
    // Runs frames until the game clock has advanced by the given seconds.
    void RunFor(float seconds);
    // Runs frames until the condition holds or the game time passes; true when it held.
    bool RunUntil(const std::function<bool()>& condition, float timeoutSeconds);

    // Input for the next frame, applied at its start in the order queued (Input::State().events
    // keeps that order for the event system). A finger that comes down again after lifting in
    // the same frame waits, with everything queued after it, for the next frame. Raw touches:
    void TouchDown(int id, Vec2 pos);
    void TouchMove(int id, Vec2 pos);
    void TouchUp(int id, Vec2 pos);
    // Keys by name ("Tab", "Return", "Left Shift"): held from down to up, in keysDown once.
    void KeyDown(const std::string& name);
    void KeyUp(const std::string& name);
    // Typed text, one event per character (each also in keysDown as itself).
    void TypeText(const std::string& utf8);
    // The mouse wheel over a point: notches, y > 0 away from the user.
    void Scroll(Vec2 pos, Vec2 notches);
    // Called after input is fed each frame (the interface event system hooks in here).
    std::function<void()> afterInput;

    float FrameDelta() const;
    Options& options() { return options_; }

  private:
    void FeedInput();
    void ApplyTouch(const InputEvent& ev);
    bool TouchesAgain(const InputEvent& ev) const;
    void Queue(InputEvent ev) { pending_.push_back(std::move(ev)); }
    Engine& engine_;
    Options options_;
    std::vector<InputEvent> pending_;
    std::chrono::steady_clock::time_point lastFrame_;
    double waited_ = 0;  // wall time frames waited since the platform was last idle
};

}  // namespace engine
