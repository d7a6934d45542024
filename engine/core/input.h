// Input and screen state as game logic reads it. The backend writes it at the start of a frame.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels from the bottom-left corner
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class ScreenOrientation { Portrait, LandscapeLeft };

// One input event of the frame, in the order the backend received it. Touches, keys and typed
// text are also summed up in Input's per-frame state; the interface event system replays the
// events themselves, so a character typed before a click goes where the focus was.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        Key,     // a key went down (or repeats); `text` is its name ("Tab", "Return")
        KeyUp,   // a key went up; `text` is its name
        Text,    // one typed character, UTF-8
        Scroll,  // the mouse wheel over `position`; `delta` in notches, y > 0 away from the user
    };
    Kind kind = Kind::Key;
    int pointer = 0;  // touch finger id
    Vec2 position;    // pixels from the bottom-left corner
    Vec2 delta;
    std::string text;
    bool shift = false;  // a Shift key was held when it arrived
};

class Input {
  public:
    static int touchCount() { return static_cast<int>(State().touches.size()); }
    static const Touch& GetTouch(int i) { return State().touches.at(i); }
    static bool GetMouseButton(int button) { return State().mouseDown[button & 3]; }
    static bool GetMouseButtonDown(int button) { return State().mousePressed[button & 3]; }
    static bool GetMouseButtonUp(int button) { return State().mouseReleased[button & 3]; }
    static Vec2 mousePosition() { return State().mousePosition; }
    static bool GetKey(const std::string& key) { return State().keys.count(key) > 0; }
    static bool GetKeyDown(const std::string& key) { return State().keysDown.count(key) > 0; }
    static Quaternion gyroAttitude() { return State().gyroAttitude; }
    static bool gyroEnabled;
    // The device has a gyroscope (the desktop window has none; headless runs take the
    // automation's attitude).
    static bool gyroSupported;

    // --- written by the backend ---
    struct Data {
        std::vector<Touch> touches;
        bool mouseDown[4] = {};
        bool mousePressed[4] = {};
        bool mouseReleased[4] = {};
        Vec2 mousePosition;
        std::set<std::string> keys;
        std::set<std::string> keysDown;
        Quaternion gyroAttitude;
        std::vector<InputEvent> events;  // this frame's, in arrival order
    };
    static Data& State();
    // Clears what lasts one frame only (presses, releases, ended touches).
    static void EndFrame();
    static void Reset();
};

class Screen {
  public:
    static int width() { return State().width; }
    static int height() { return State().height; }
    static ScreenOrientation orientation() { return State().orientation; }
    // Portrait keeps the width below the height; landscape-left swaps them.
    static void SetOrientation(ScreenOrientation o);
    static void SetSize(int w, int h);
    struct Data {
        int width = 720, height = 1280;
        ScreenOrientation orientation = ScreenOrientation::Portrait;
    };
    static Data& State();
};

}  // namespace engine
