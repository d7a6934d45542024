#include "engine/backends/sdl_window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/microphone.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

namespace {

// Keys that type a character arrive as text input; their names stay out of keysDown.
bool TypesCharacter(SDL_Keycode key) {
    return key >= SDLK_SPACE && key < SDLK_DELETE;
}

std::string KeyName(SDL_Keycode key) {
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

SdlWindow::SdlWindow(Engine& engine, HeadlessBackend& backend, Options options)
    : engine_(engine), backend_(backend), options_(std::move(options)), mouse_(backend) {}

std::unique_ptr<SdlWindow> SdlWindow::Open(Engine& engine, HeadlessBackend& backend,
                                           Options options) {
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::Log(std::string("window: no display (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow(engine, backend, std::move(options)));
    if (!window->Create()) return nullptr;
    return window;
}

// The largest part of a width x height area with the app's shape (9:16, or 16:9 turned),
// centred: the rest of the window is a black bar on two sides.
SdlWindow::Viewport SdlWindow::Letterbox(int width, int height, bool landscape) {
    const int across = landscape ? 16 : 9, along = landscape ? 9 : 16;
    Viewport v{0, 0, width, height};
    if (static_cast<int64_t>(width) * along > static_cast<int64_t>(height) * across)
        v.w = std::max(1,
                       static_cast<int>(std::lround(height * across / static_cast<double>(along))));
    else
        v.h =
            std::max(1, static_cast<int>(std::lround(width * along / static_cast<double>(across))));
    v.x = (width - v.w) / 2;
    v.y = (height - v.h) / 2;
    return v;
}

// Nine tenths of the display's usable height (or width, for a narrow display) in the app's
// shape, so the whole window shows with room for the desktop's bars.
void SdlWindow::FitToDisplay(int& w, int& h) const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    bool landscape = w > h;
    Viewport fit = Letterbox(usable.w * 9 / 10, usable.h * 9 / 10, landscape);
    w = fit.w;
    h = fit.h;
}

bool SdlWindow::Create() {
    int w = options_.width, h = options_.height;
    if (options_.fitToDisplay) FitToDisplay(w, h);
    if ((Screen::orientation() == ScreenOrientation::LandscapeLeft) != (w > h)) std::swap(w, h);
    Uint32 flags = (options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                   (options_.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Debug::Log(std::string("window: cannot open (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    orientation_ = Screen::orientation();
    SyncSize();
    // The view turns with the arrow keys or a drag instead.
    Input::gyroSupported = false;

    if (options_.sound) sound_.Open();
    // A machine that has no speaker to play to has no microphone SDL could record from either.
    if (options_.microphone && !sound_.silent()) {
        if (auto mic = SdlMicrophone::Create()) {
            Microphone::SetInput(std::move(mic));
            microphone_ = true;
        }
    }

    previousBeginFrame_ = engine_.onBeginFrame;
    previousRender_ = engine_.onRender;
    engine_.onBeginFrame = [this] {
        PumpEvents();
        if (previousBeginFrame_) previousBeginFrame_();
    };
    engine_.onRender = [this] {
        if (previousRender_) previousRender_();
        Present();
    };
    previousRealtime_ = backend_.options().realtime;
    backend_.options().realtime = true;
    return true;
}

SdlWindow::~SdlWindow() {
    if (!window_) return;
    if (Engine::Exists()) {
        engine_.onBeginFrame = previousBeginFrame_;
        engine_.onRender = previousRender_;
        backend_.options().realtime = previousRealtime_;
        // Back to the scripted microphone, which closes the devices while SDL still runs.
        if (microphone_) Microphone::SetSource(MicrophoneSource::Silence());
    }
    sound_.Close();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint32_t SdlWindow::windowId() const {
    return SDL_GetWindowID(window_);
}

void SdlWindow::Run(const std::function<bool()>& keepGoing) {
    while (!quit_ && (!keepGoing || keepGoing())) backend_.Frame();
}

void SdlWindow::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlWindow::TwoFingerModifier() const {
    return ctrlHeld_ || shiftHeld_ || (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0;
}

void SdlWindow::PumpEvents() {
    mouse_.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    FollowOrientation();
    SyncSize();
}

void SdlWindow::Handle(const SDL_Event& e) {
    Input::Data& in = Input::State();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // Shown again, uncovered or resized: the window system may have lost our pixels.
            exposed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouse_.Press(e.button.x, e.button.y, TwoFingerModifier());
            } else {
                int i = MouseButtonIndex(e.button.button);
                in.mouseDown[i] = in.mousePressed[i] = true;
            }
            in.mousePosition = mouse_.ToScreen(e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouse_.Release(e.button.x, e.button.y);
            } else {
                int i = MouseButtonIndex(e.button.button);
                in.mouseDown[i] = false;
                in.mouseReleased[i] = true;
            }
            in.mousePosition = mouse_.ToScreen(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            mouse_.Drag(e.motion.x, e.motion.y);
            in.mousePosition = mouse_.ToScreen(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL: {
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Vec2 notches{sign * static_cast<float>(e.wheel.x),
                         sign * static_cast<float>(e.wheel.y)};
            // Over a scroll view the wheel scrolls it; elsewhere it pinches and turns.
            if (ScrollRectAt(in.mousePosition))
                backend_.Scroll(in.mousePosition, notches);
            else
                mouse_.Wheel(notches.y, notches.x);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode key = e.key.keysym.sym;
            bool down = e.type == SDL_KEYDOWN;
            if (key == SDLK_LCTRL || key == SDLK_RCTRL) ctrlHeld_ = down;
            if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) shiftHeld_ = down;
            std::string name = KeyName(key);
            if (name.empty()) break;
            if (TypesCharacter(key)) {
                // Held, but typed through its text only.
                if (down)
                    in.keys.insert(name);
                else
                    in.keys.erase(name);
            } else if (!down) {
                backend_.KeyUp(name);
            } else if (!e.key.repeat || key == SDLK_BACKSPACE) {
                // A held Backspace repeats, as it does in a text field.
                backend_.KeyDown(name);
            }
            break;
        }
        case SDL_TEXTINPUT:
            backend_.TypeText(e.text.text);
            break;
        default:
            break;
    }
}

void SdlWindow::FollowOrientation() {
    ScreenOrientation now = Screen::orientation();
    if (now == orientation_) return;
    orientation_ = now;
    bool landscape = now == ScreenOrientation::LandscapeLeft;
    if (landscape == (width_ > height_) || width_ == height_) return;
    int w = height_, h = width_;
    if (options_.fitToDisplay) KeepWithinDisplay(w, h);
    SDL_SetWindowSize(window_, w, h);
}

// A window turned on a display narrower than the window was tall would reach past its edge
// (and show only part of the picture): it shrinks to fit and comes back onto the display.
void SdlWindow::KeepWithinDisplay(int& w, int& h) const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (w > usable.w || h > usable.h) FitToDisplay(w, h);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const int inX = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - w));
    const int inY = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - h));
    if (inX != x || inY != y) SDL_SetWindowPosition(window_, inX, inY);
}

void SdlWindow::SyncSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    view_ = Letterbox(w, h, Screen::orientation() == ScreenOrientation::LandscapeLeft);
    mouse_.SetViewport(view_.x, view_.y, view_.w, view_.h);
    if (Screen::width() != view_.w || Screen::height() != view_.h)
        Screen::SetSize(view_.w, view_.h);
}

void SdlWindow::Present() {
    // Game code may have turned the screen during this frame: show it turned already.
    FollowOrientation();
    SyncSize();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        if (!surfaceFailed_) Debug::Log(std::string("window: no surface (") + SDL_GetError() + ")");
        surfaceFailed_ = true;
        return;
    }
    if (!NeedsRedraw(surface->w, surface->h)) {
        sound_.Pump();
        return;
    }
    // The picture at the screen's own size (text rasterised for it, not scaled up), placed in
    // the letterbox; a surface of another size than the window's (mid-resize) is filled.
    Viewport view = surface->w == width_ && surface->h == height_
                        ? view_
                        : Letterbox(surface->w, surface->h, view_.w > view_.h);
    if (frame_.width() != view.w || frame_.height() != view.h) frame_.Resize(view.w, view.h);
    Renderer::Get().Render(frame_);
    ++framesDrawn_;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    auto* at = static_cast<uint8_t*>(surface->pixels) +
               static_cast<ptrdiff_t>(view.y) * surface->pitch +
               view.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(view.w, view.h, SDL_PIXELFORMAT_RGBA32, frame_.pixels().data(), view.w * 4,
                      surface->format->format, at, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    sound_.Pump();
}

// Input always draws (a press may show nothing new, but people expect an answer); otherwise
// only a changed picture, a redraw request or the window system losing our pixels does.
bool SdlWindow::NeedsRedraw(int width, int height) {
    Renderer& renderer = Renderer::Get();
    uint64_t fingerprint = renderer.Fingerprint(width, height);
    bool changed = !Input::State().events.empty() || exposed_ || fingerprint != shownFingerprint_ ||
                   renderer.redrawRequests() != shownRequests_ || framesDrawn_ == 0;
    exposed_ = false;
    shownFingerprint_ = fingerprint;
    shownRequests_ = renderer.redrawRequests();
    return changed;
}

bool SdlWindow::ReadWindowPixels(Frame& out) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    out.Resize(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    int rc = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                               surface->pitch, SDL_PIXELFORMAT_RGBA32, out.pixels().data(),
                               surface->w * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return rc == 0;
}

}  // namespace engine
