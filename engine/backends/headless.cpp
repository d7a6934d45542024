#include "engine/backends/headless.h"

#include <algorithm>
#include <thread>

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine) : HeadlessBackend(engine, Options{}) {}

HeadlessBackend::HeadlessBackend(Engine& engine, Options options)
    : engine_(engine), options_(options), lastFrame_(std::chrono::steady_clock::now()) {
    engine_.onBeginFrame = [this] { FeedInput(); };
}

float HeadlessBackend::FrameDelta() const {
    if (options_.fixedDelta > 0) return options_.fixedDelta;
    int fps = engine_.targetFrameRate > 0 ? engine_.targetFrameRate : 30;
    return 1.0f / static_cast<float>(fps);
}

void HeadlessBackend::FeedInput() {
    auto& touches = Input::State().touches;
    for (const TouchEvent& ev : pendingTouches_) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == ev.id; });
        if (it == touches.end()) {
            if (ev.phase != TouchPhase::Ended) touches.push_back(Touch{ev.id, ev.pos, {}, TouchPhase::Began});
            continue;
        }
        it->deltaPosition += ev.pos - it->position;
        it->position = ev.pos;
        // A touch keeps Began for the frame that sees it first; an end always shows.
        if (ev.phase == TouchPhase::Ended || it->phase != TouchPhase::Began) it->phase = ev.phase;
    }
    pendingTouches_.clear();
    // The first touch also drives the mouse, as on a phone.
    if (!touches.empty()) {
        auto& st = Input::State();
        const Touch& t = touches.front();
        st.mousePosition = t.position;
        st.mousePressed[0] = t.phase == TouchPhase::Began;
        st.mouseReleased[0] = t.phase == TouchPhase::Ended;
        st.mouseDown[0] = t.phase != TouchPhase::Ended;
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
        dt = std::min(0.1f, std::chrono::duration<float>(now - lastFrame_).count());
        lastFrame_ = now;
    } else if (engine_.ServicesBusy()) {
        const auto start = std::chrono::steady_clock::now();
        const double left = options_.ioWaitCap - waited_;
        engine_.WaitForServices(left > 0 ? left : dt);
        waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        waited_ = 0;
    }
    engine_.Tick(dt);
    Input::EndFrame();
}

void HeadlessBackend::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void HeadlessBackend::RunFor(float seconds) {
    float end = engine_.time() + seconds;
    // A small epsilon keeps float accumulation from adding a frame.
    while (engine_.time() + 1e-4f < end) Frame();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition, float timeoutSeconds) {
    float end = engine_.time() + timeoutSeconds;
    while (!condition()) {
        if (engine_.time() >= end) return false;
        Frame();
    }
    return true;
}

void HeadlessBackend::TouchDown(int id, Vec2 pos) { pendingTouches_.push_back({TouchPhase::Began, id, pos}); }
void HeadlessBackend::TouchMove(int id, Vec2 pos) { pendingTouches_.push_back({TouchPhase::Moved, id, pos}); }
void HeadlessBackend::TouchUp(int id, Vec2 pos) { pendingTouches_.push_back({TouchPhase::Ended, id, pos}); }

}  // namespace engine
