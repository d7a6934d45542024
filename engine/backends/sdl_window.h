// The desktop window: the app on a PC screen, driven through the headless backend's frame.
//
// The window hooks into the engine's frame: at step 1 it pumps SDL's events into touches, mouse
// and keys (then the backend feeds them, and its afterInput hook runs the event system); at
// step 5 it renders the interface at the window's size, shows it and tops up the sound. The
// backend runs in realtime mode, so deltaTime is wall time, at most 0.1 s a frame. The
// automation keeps working in the window, since it drives the same backend.
//
// Input goes through the backend's queue, so the frame replays it in arrival order (see
// Input::State().events): text typed before a click lands in the field focused before it.
// Keys: Input::GetKey and GetKeyDown use SDL's key names ("Escape", "Return", "Backspace",
// "Tab", "Left", "A", "Left Ctrl"). A typed character (SDL text input, so shifted letters and
// input methods work) appears in keysDown as itself and as a text event, which the event system
// types into the focused field; printable keys do not also appear there by name. The wheel over a
// scroll view scrolls it; elsewhere it moves two fingers (see MouseTouches).
//
// The picture is drawn only when it would change: when input arrived, the renderer's
// fingerprint of the interface differs from the one shown, a component asked for it
// (Renderer::RequestRedraw), or the window was uncovered or resized. An idle screen costs a
// tree walk a frame, not a render; a playing video or animation still draws every frame.
//
// The window can be resized to any shape: the app keeps its 9:16 layout (16:9 turned) in the
// largest centred part of it, with black bars beside or above and below. Screen's size is that
// part's in pixels, and the picture is drawn at that size, so text stays sharp at any window
// size; the mouse is mapped into it. When game code turns Screen's orientation the window
// turns with it (a portrait window becomes a landscape one).
// Closing the window asks the app to quit.
//
// Everything degrades: without a display Open gives nullptr; without an audio device the app
// plays to a silent device (one log line, none of the sound library's own noise); without a
// capture device the microphone stays scripted.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/headless.h"
#include "engine/backends/sdl_audio.h"
#include "engine/backends/sdl_pointer.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/frame.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlWindow {
  public:
    struct Options {
        int width = 360, height = 640;  // the portrait size; landscape swaps them
        std::string title = "Sorvanta";
        bool resizable = true;
        bool sound = true;
        bool microphone = true;
        bool hidden = false;  // for tests: the window exists but is not shown
        // The first size is nine tenths of the display's usable height in the app's shape
        // instead of width x height.
        bool fitToDisplay = false;
    };
    // Part of the window, in window pixels from the top-left.
    struct Viewport {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Viewport&) const = default;
    };
    static Viewport Letterbox(int width, int height, bool landscape);

    // Opens the window and hooks it into the engine's frame; nullptr (and a log line) when no
    // display is available. The backend must outlive the window.
    static std::unique_ptr<SdlWindow> Open(Engine& engine, HeadlessBackend& backend,
                                           Options options);
    static std::unique_ptr<SdlWindow> Open(Engine& engine, HeadlessBackend& backend) {
        return Open(engine, backend, Options{});
    }
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs frames until the window is closed or `keepGoing` (checked between frames) says no.
    void Run(const std::function<bool()>& keepGoing = {});
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    void SetTitle(const std::string& title);

    // The frame shown last, and the window's pixels read back (what is actually on screen).
    const Frame& frame() const { return frame_; }
    bool ReadWindowPixels(Frame& out) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Where the app's screen lies in the window; black bars fill the rest.
    Viewport viewport() const { return view_; }
    bool soundOpen() const { return sound_.isOpen(); }
    bool microphoneOpen() const { return microphone_; }
    uint32_t windowId() const;
    // Pictures drawn so far (frames where nothing changed draw none).
    int64_t framesDrawn() const { return framesDrawn_; }

  private:
    SdlWindow(Engine& engine, HeadlessBackend& backend, Options options);
    bool Create();
    void PumpEvents();
    void Handle(const SDL_Event& e);
    void FollowOrientation();
    void SyncSize();
    void FitToDisplay(int& w, int& h) const;
    void KeepWithinDisplay(int& w, int& h) const;
    void Present();
    bool NeedsRedraw(int width, int height);
    bool TwoFingerModifier() const;

    Engine& engine_;
    HeadlessBackend& backend_;
    Options options_;
    SDL_Window* window_ = nullptr;
    int width_ = 0, height_ = 0;
    Viewport view_;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    bool quit_ = false;
    bool microphone_ = false;
    bool surfaceFailed_ = false;
    bool exposed_ = true;
    uint64_t shownFingerprint_ = 0, shownRequests_ = 0;
    int64_t framesDrawn_ = 0;
    bool ctrlHeld_ = false, shiftHeld_ = false;
    MouseTouches mouse_;
    SdlAudioOutput sound_;
    Frame frame_;
    std::function<void()> previousBeginFrame_, previousRender_;
    bool previousRealtime_ = false;
};

}  // namespace engine
