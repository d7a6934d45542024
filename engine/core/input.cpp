/*
 * Keeps the process-wide input and screen state in function-local statics, and ages the input
 * state by one frame in EndFrame.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <utility>

namespace engine {

bool Input::gyroEnabled = false;
bool Input::gyroSupported = true;

Input::Data& Input::State() {
    static Data d;
    return d;
}

void Input::EndFrame() {
    Data& d = State();
    // Finished touches are dropped before the rest are aged, so an Ended or Canceled phase stays
    // readable until this call.
    std::erase_if(d.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : d.touches) {
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved)
            t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (int i = 0; i < 4; ++i) d.mousePressed[i] = d.mouseReleased[i] = false;
    d.keysDown.clear();
    d.events.clear();
}

void Input::Reset() {
    State() = Data{};
    gyroEnabled = false;
    gyroSupported = true;
}

Screen::Data& Screen::State() {
    static Data d;
    return d;
}

void Screen::SetOrientation(ScreenOrientation o) {
    Data& d = State();
    d.orientation = o;
    bool portrait = o == ScreenOrientation::Portrait;
    // Swaps only when the sides contradict the orientation: 720x1280 turned to landscape becomes
    // 1280x720, and a repeated call changes nothing.
    if ((portrait && d.width > d.height) || (!portrait && d.width < d.height))
        std::swap(d.width, d.height);
}

void Screen::SetSize(int w, int h) {
    State().width = w;
    State().height = h;
}

}  // namespace engine
