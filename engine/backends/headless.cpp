/*
 * Turns queued input and a choice of clock into engine ticks. The input calls only append to a
 * pending list; the engine's begin-frame hook, set in the constructor, drains that list into the
 * shared input state. Each frame first settles its time step, sleeping or waiting if the mode
 * needs it, then ticks the engine and closes the frame's input. The run helpers repeat such frames
 * and measure progress on the engine's clock, not on wall time.
 */
#include "engine/backends/headless.h"

#include <algorithm>
#include <thread>

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine) : HeadlessBackend(engine, Options{}) {}

HeadlessBackend::HeadlessBackend(Engine& engine, Options options)
    : engine_(engine), options_(options), lastFrame_(std::chrono::steady_clock::now()) {
    // The hook captures this object, so the backend must stay at its address for as long as the
    // engine can begin frames.
    engine_.onBeginFrame = [this] { FeedInput(); };
}

float HeadlessBackend::FrameDelta() const {
    // A positive fixed step wins over the target rate. With neither set, the step is 1/30 s, and
    // the fallback also keeps the division away from zero.
    if (options_.fixedDelta > 0) return options_.fixedDelta;
    int fps = engine_.targetFrameRate > 0 ? engine_.targetFrameRate : 30;
    return 1.0f / static_cast<float>(fps);
}

namespace {
using Kind = InputEvent::Kind;

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

InputEvent PointerEvent(Kind kind, int pointer, Vec2 position) {
    InputEvent ev;
    ev.kind = kind;
    ev.pointer = pointer;
    ev.position = position;
    return ev;
}

InputEvent NamedEvent(Kind kind, std::string text) {
    InputEvent ev;
    ev.kind = kind;
    ev.text = std::move(text);
    return ev;
}

bool ShiftHeld() {
    const auto& keys = Input::State().keys;
    return keys.count("Left Shift") || keys.count("Right Shift");
}
}  // namespace

// A touch keeps Began for the frame that sees it first; an end always shows. The frame's event
// list gets what really happened to the touch, so a tap within one frame is a down, then an up.
void HeadlessBackend::ApplyTouch(const InputEvent& ev) {
    auto& in = Input::State();
    auto& touches = in.touches;
    auto it = std::find_if(touches.begin(), touches.end(),
                           [&](const Touch& t) { return t.fingerId == ev.pointer; });
    if (it == touches.end()) {
        // An up or cancel for an unknown finger is dropped, while a move for one starts a touch
        // and is reported as a down.
        if (ev.kind == Kind::PointerUp || ev.kind == Kind::PointerCancel) return;
        touches.push_back(Touch{ev.pointer, ev.position, {}, TouchPhase::Began});
        in.events.push_back(PointerEvent(Kind::PointerDown, ev.pointer, ev.position));
        return;
    }
    // Deltas add up over a frame's moves, and must be taken before the position is overwritten: x
    // going 10, 14, 20 gives 4 + 6 = 10.
    it->deltaPosition += ev.position - it->position;
    it->position = ev.position;
    TouchPhase phase = ev.kind == Kind::PointerUp       ? TouchPhase::Ended
                       : ev.kind == Kind::PointerCancel ? TouchPhase::Canceled
                                                        : TouchPhase::Moved;
    if (phase != TouchPhase::Moved || it->phase != TouchPhase::Began) it->phase = phase;
    // A second down for a finger that is still down is reported as a move.
    Kind kind = phase == TouchPhase::Moved ? Kind::PointerMove : ev.kind;
    in.events.push_back(PointerEvent(kind, ev.pointer, ev.position));
}

// True when the event puts a finger down again that has already lifted in this frame: one
// frame shows one touch per finger, so it and what came after it wait for the next frame.
bool HeadlessBackend::TouchesAgain(const InputEvent& ev) const {
    if (ev.kind != Kind::PointerDown) return false;
    for (const Touch& t : Input::State().touches)
        if (t.fingerId == ev.pointer)
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    return false;
}

void HeadlessBackend::FeedInput() {
    auto& in = Input::State();
    size_t fed = 0;
    for (; fed < pending_.size(); ++fed) {
        InputEvent& ev = pending_[fed];
        // Queued down, up, down for one finger: the first two are consumed, so fed is 2 and the
        // last down stays pending.
        if (TouchesAgain(ev)) break;
        switch (ev.kind) {
            case Kind::PointerDown:
            case Kind::PointerMove:
            case Kind::PointerUp:
            case Kind::PointerCancel:
                ApplyTouch(ev);
                // ApplyTouch has already recorded the event, so the shared tail below must be
                // skipped.
                continue;
            case Kind::Key:
                in.keys.insert(ev.text);
                in.keysDown.insert(ev.text);
                break;
            case Kind::KeyUp:
                in.keys.erase(ev.text);
                break;
            case Kind::Text:
                // Typed text has no matching release, so it never enters the held keys.
                in.keysDown.insert(ev.text);
                break;
            case Kind::Scroll:
                break;
        }
        // Shift is read at this point in the queue: Tab queued after a Left Shift down gets true,
        // but the release of the only held shift gets false.
        ev.shift = ShiftHeld();
        in.events.push_back(std::move(ev));
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(fed));
    // The first touch also drives the mouse, as on a phone.
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        in.mousePosition = t.position;
        in.mousePressed[0] = t.phase == TouchPhase::Began;
        in.mouseReleased[0] = t.phase == TouchPhase::Ended;
        in.mouseDown[0] = t.phase != TouchPhase::Ended;
    }
    if (afterInput) afterInput();
}

void HeadlessBackend::Frame() {
    float dt = FrameDelta();
    if (options_.realtime) {
        auto next = lastFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(dt));
        std::this_thread::sleep_until(next);
        auto now = std::chrono::steady_clock::now();
        // The step is the measured time, capped so that a 2 s stall advances the game by only 0.1
        // s.
        dt = std::min(0.1f, std::chrono::duration<float>(now - lastFrame_).count());
        lastFrame_ = now;
    } else if (engine_.ServicesBusy()) {
        const auto start = std::chrono::steady_clock::now();
        // With a cap of 10 s and 9.5 s already waited, at most 0.5 s remains. The wait does not
        // change dt.
        const double left = options_.ioWaitCap - waited_;
        engine_.WaitForServices(left > 0 ? left : dt);
        waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        // An idle frame restores the full waiting budget for the next piece of platform work.
        waited_ = 0;
    }
    engine_.Tick(dt);
    Input::EndFrame();
}

void HeadlessBackend::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void HeadlessBackend::RunFor(float seconds) {
    // Zero or negative seconds run no frame.
    float end = engine_.time() + seconds;
    // A small epsilon keeps float accumulation from adding a frame.
    while (engine_.time() + 1e-4f < end) Frame();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition, float timeoutSeconds) {
    float end = engine_.time() + timeoutSeconds;
    // The condition is tested before the timeout, so a zero timeout still checks once and success
    // on the last frame counts.
    while (!condition()) {
        if (engine_.time() >= end) return false;
        Frame();
    }
    return true;
}

void HeadlessBackend::TouchDown(int id, Vec2 pos) {
    Queue(PointerEvent(Kind::PointerDown, id, pos));
}
void HeadlessBackend::TouchMove(int id, Vec2 pos) {
    Queue(PointerEvent(Kind::PointerMove, id, pos));
}
void HeadlessBackend::TouchUp(int id, Vec2 pos) {
    Queue(PointerEvent(Kind::PointerUp, id, pos));
}

void HeadlessBackend::KeyDown(const std::string& name) {
    if (!name.empty()) Queue(NamedEvent(Kind::Key, name));
}

void HeadlessBackend::KeyUp(const std::string& name) {
    if (!name.empty()) Queue(NamedEvent(Kind::KeyUp, name));
}

void HeadlessBackend::TypeText(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        // Continuation bytes stay with their lead byte, so the two bytes C3 A9 make one event. At
        // least one byte is taken each time, so malformed text still ends the loop.
        size_t end = i + 1;
        while (end < utf8.size() && IsUtf8Continuation(utf8[end])) ++end;
        Queue(NamedEvent(Kind::Text, utf8.substr(i, end - i)));
        i = end;
    }
}

void HeadlessBackend::Scroll(Vec2 pos, Vec2 notches) {
    InputEvent ev = PointerEvent(Kind::Scroll, 0, pos);
    ev.delta = notches;
    Queue(std::move(ev));
}

}  // namespace engine
