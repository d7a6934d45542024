// The desktop window on a real (virtual) X display: what it shows, and how the mouse, keys,
// orientation and closing reach the app.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless.h"
#include "engine/backends/sdl_window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/render/reference_images.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/x_display.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Joins a real SDL window to a headless backend. The helpers queue SDL events, backend.Frame()
// lets the window turn them into engine input, afterInput hands that to the event system and the
// spy records what arrived. So a test pushes first, runs a frame, then looks.
struct WindowTest : RenderTest {
    HeadlessBackend backend{engine};
    std::unique_ptr<SdlWindow> window;
    InputSpy* spy = nullptr;

    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, so
    // window may be null there.
    void SetUp() override {
        if (!EnsureXDisplay()) GTEST_SKIP() << "no X server could be started";
        backend.afterInput = [] { EventSystem::Process(); };
        SdlWindow::Options options;
        options.sound = false;
        options.microphone = false;
        window = SdlWindow::Open(engine, backend, options);
        if (!window) GTEST_SKIP() << "the display did not take a window";
        // The display's own pointer sits over the middle of the screen, where the window opens;
        // move it away and let its enter and motion events pass before the test's own.
        SDL_WarpMouseGlobal(0, 0);
        // The spy is created after these frames, so entry 0 of its records belongs to the first
        // frame the test runs itself.
        for (int i = 0; i < 3; ++i) backend.Frame();
        spy = &engine.CreateObject("Spy").AddComponent<InputSpy>();
    }
    void TearDown() override { window.reset(); }

    // Opens the window again as the app does, sized to the display; `usable` gets the display's
    // usable bounds.
    void ReopenFittedToTheDisplay(SDL_Rect& usable) {
        window.reset();
        SdlWindow::Options options;
        options.sound = options.microphone = false;
        options.fitToDisplay = true;
        window = SdlWindow::Open(engine, backend, options);
        // A failed ASSERT leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // x and y are window pixels from the top left. SDL_Event is a union, so just the member that
    // belongs to the type is filled; a motion is sent as a drag, with the left button held.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->windowId();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = window->windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window->windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(e);
    }
    void Typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->windowId();
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        Push(e);
    }
    // Touches of the latest recorded frame, so at least one frame must have run since SetUp:
    // back() on an empty vector is undefined. Call it anew after a frame, as a new entry may move
    // the old ones.
    const std::vector<Touch>& LastTouches() { return spy->touches.back(); }
};

// Mixed scripts, a size tag and a partial radial fill give the two renderings something to differ
// in, and no pixel may differ. The reference image then catches a change that alters both alike.
TEST_F(WindowTest, ShowsTheSameFrameAsAHeadlessScreenshot) {
    Panel(*canvas, "Card", {60, 700}, {600, 500}, {0.55f, 0.75f, 0.95f});
    Label(*canvas, "Title", {80, 1000}, {560, 160}, "視窗 <size=40>window</size>").color = {
        0.1f, 0.1f, 0.2f};
    auto& fill = Panel(*canvas, "Fill", {200, 200}, {300, 300}, {0.9f, 0.4f, 0.2f});
    fill.filled = true;
    fill.fillMethod = FillMethod::Radial360;
    fill.fillAmount = 0.7f;

    backend.Frame();

    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);
    Frame shown;
    ASSERT_TRUE(window->ReadWindowPixels(shown));
    Frame headless = Renderer::Get().Render(360, 640);
    ASSERT_EQ(shown.width(), headless.width());
    ASSERT_EQ(shown.height(), headless.height());
    EXPECT_EQ(Compare(shown, headless, 0).differing, 0);
    EXPECT_TRUE(MatchesReference(shown, "window"));
}

TEST_F(WindowTest, AClickOnAButtonReachesItsOnClick) {
    auto& image = Panel(*canvas, "Ok", {200, 500}, {320, 120}, {0.2f, 0.6f, 0.3f});
    int clicks = 0;
    image.gameObject().AddComponent<Button>().AddListener([&] { ++clicks; });
    backend.Frame();

    // Window pixels are half the layout units, y from the top: the button spans x 100..260 and
    // y 330..390 of the 360 x 640 window.
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);  // outside
    Mouse(SDL_MOUSEBUTTONUP, 20, 20);
    backend.Frame();
    EXPECT_EQ(clicks, 0);

    // Pixel (180, 360) becomes touch (180.5, 279.5): the half addresses the pixel's middle, and y
    // flips to count from the bottom, 640 - 360 - 0.5 = 279.5.
    Mouse(SDL_MOUSEBUTTONDOWN, 180, 360);
    backend.Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(LastTouches()[0].position, (Vec2{180.5f, 279.5f}));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Mouse(SDL_MOUSEBUTTONUP, 182, 362);
    backend.Frame();
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, CtrlDragMovesTwoFingersMirroredAboutTheCentre) {
    Key(SDL_KEYDOWN, SDLK_LCTRL);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    backend.Frame();
    ASSERT_EQ(LastTouches().size(), 2u);
    // The second finger is the screen size minus the first: 360 - 100.5 = 259.5 and 640 - 439.5 =
    // 200.5.
    EXPECT_EQ(LastTouches()[0].position, (Vec2{100.5f, 439.5f}));
    EXPECT_EQ(LastTouches()[1].position, (Vec2{259.5f, 200.5f}));
    EXPECT_EQ(LastTouches()[1].phase, TouchPhase::Began);

    // The mouse goes 20 left and 20 up, which is (-20, 20) with y upwards, so the mirrored finger
    // moves by (20, -20).
    Mouse(SDL_MOUSEMOTION, 80, 180);
    backend.Frame();
    ASSERT_EQ(LastTouches().size(), 2u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(LastTouches()[1].deltaPosition, (Vec2{20, -20}));

    // Button and key are released in one frame and both fingers end together. An ended touch is
    // reported for that one frame; the next finds the list empty.
    Mouse(SDL_MOUSEBUTTONUP, 80, 180);
    Key(SDL_KEYUP, SDLK_LCTRL);
    backend.Frame();
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(LastTouches()[1].phase, TouchPhase::Ended);
    backend.Frame();
    EXPECT_TRUE(LastTouches().empty());
}

TEST_F(WindowTest, KeysUseTheirNamesAndTypedCharactersArriveTogether) {
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Key(SDL_KEYDOWN, SDLK_a);  // typing keys show up through their text only
    // One text event may hold several characters, and it is split into 中 and a. The key event for
    // a shows up as A in the held set, and stays there in the second frame because no key-up was
    // sent for it.
    Typed("中a");
    backend.Frame();
    Key(SDL_KEYUP, SDLK_ESCAPE);
    backend.Frame();

    using Keys = std::set<std::string>;
    ASSERT_EQ(spy->keysDown.size(), 2u);
    EXPECT_EQ(spy->keysDown[0], (Keys{"Escape", "a", "中"}));
    EXPECT_EQ(spy->keysDown[1], Keys{});
    EXPECT_EQ(spy->keysHeld[0], (Keys{"A", "Escape"}));
    EXPECT_EQ(spy->keysHeld[1], Keys{"A"});
}

// Typed text, then a click within one frame: the text lands in the field that had the focus
// when it was typed, and a button clicked after typing sees all of it.
TEST_F(WindowTest, TextThenAClickWithinOneFrameKeepTheirOrder) {
    // In window pixels the account field spans y 150..190, the password field 250..290 and the
    // button 390..440, so the clicks at 170, 270 and 420 hit them in turn; x 180 is within their
    // 50..310.
    auto& account = ImageBox(*canvas, "Account", {100, 900}, {520, 80}).AddComponent<InputField>();
    auto& password =
        ImageBox(*canvas, "Password", {100, 700}, {520, 80}).AddComponent<InputField>();
    auto& ok = ImageBox(*canvas, "Ok", {100, 400}, {520, 100}).AddComponent<Button>();
    std::string seen;
    ok.AddListener([&] { seen = account.text + "|" + password.text; });
    // Window pixels are half the layout units, y from the top.
    auto click = [&](int y) {
        Mouse(SDL_MOUSEBUTTONDOWN, 180, y);
        Mouse(SDL_MOUSEBUTTONUP, 180, y);
    };
    click(170);
    backend.Frame();
    ASSERT_TRUE(account.isFocused());

    // Handled out of order, the click would move the focus first and demo01 would end up in the
    // password field.
    Typed("demo01");
    click(270);
    backend.Frame();
    EXPECT_EQ(account.text, "demo01");
    EXPECT_TRUE(password.isFocused());
    EXPECT_EQ(password.text, "");

    Typed("pw");
    click(420);
    backend.Frame();
    EXPECT_EQ(password.text, "pw");
    EXPECT_EQ(seen, "demo01|pw");
}

// A drawing whose reported version can be frozen. While still is set, the version moves just when
// the test moves it; otherwise the base class answers, and the test expects that to cause a redraw
// in three frames out of three.
struct Spinner : CustomDraw {
    uint64_t version = 0;
    bool still = false;
    uint64_t ContentVersion() const override {
        return still ? version : CustomDraw::ContentVersion();
    }
    void Draw(Frame&, const Rect&) override {}
};

TEST_F(WindowTest, ItRedrawsOnlyWhenSomethingVisibleChangedOrInputArrived) {
    auto& label = Label(*canvas, "Title", {80, 1000}, {560, 160}, "idle");
    auto picture = QuadrantTexture();
    auto& raw = Box(*canvas, "Picture", {100, 100}, {200, 200}).AddComponent<RawImage>();
    raw.texture = picture;
    auto& button = raw.gameObject().AddComponent<Button>();
    auto& spinner = Box(*canvas, "Spinner", {400, 100}, {200, 200}).AddComponent<Spinner>();
    spinner.still = true;
    backend.Frames(2);

    // The cases run in order and share state: the picture is hidden, then shown again, and the
    // spinner keeps moving until the input case stops it.
    struct Case {
        const char* what;
        std::function<void()> change;
        int drawnInThreeFrames;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"a text", [&] { label.text = "changed"; }, 1},
        {"a colour",
         [&] {
             label.color = {1, 0, 0};
         },
         1},
        {"an object hidden", [&] { raw.gameObject().SetActive(false); }, 1},
        {"an object shown", [&] { raw.gameObject().SetActive(true); }, 1},
        {"a button no longer interactable", [&] { button.interactable = false; }, 1},
        {"pixels written", [&] { picture->pixels()[0] = 7; }, 1},
        {"a redraw request", [] { Renderer::Get().RequestRedraw(); }, 1},
        {"a still custom drawing's version", [&] { ++spinner.version; }, 1},
        {"a moving custom drawing", [&] { spinner.still = false; }, 3},
        {"input",
         [&] {
             spinner.still = true;
             backend.Frame();  // the moving drawing's last frame
             Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Read after the change, so a frame drawn inside it does not count. In the input case that
        // leaves the press at (5, 5), which lies over none of the objects, as the sole cause of
        // the one redraw.
        int64_t before = window->framesDrawn();
        backend.Frames(3);
        EXPECT_EQ(window->framesDrawn() - before, c.drawnInThreeFrames);
    }
    // What the window shows is still the current picture.
    Frame shown;
    // A redraw wrongly left out would leave the window showing an older picture than a fresh
    // render.
    ASSERT_TRUE(window->ReadWindowPixels(shown));
    EXPECT_EQ(Compare(shown, Renderer::Get().Render(360, 640), 0).differing, 0);
}

// The next frame picks up the turn: 360 x 640 becomes 640 x 360, and the window, Screen and the
// drawn frame have to agree on it.
TEST_F(WindowTest, TurningTheScreenTurnsTheWindow) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    backend.Frame();
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(window->height(), 360);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_EQ(window->frame().width(), 640);

    Screen::SetOrientation(ScreenOrientation::Portrait);
    backend.Frame();
    EXPECT_EQ(window->width(), 360);
    EXPECT_EQ(Screen::height(), 640);
}

TEST_F(WindowTest, AResizedWindowKeepsItsShapeLetterboxedAndDrawsAtItsOwnSize) {
    auto& ok = Panel(*canvas, "Ok", {200, 500}, {320, 120}, {0.2f, 0.6f, 0.3f});
    Label(ok.gameObject(), "Caption", {0, 0}, {320, 120}, "確定 OK", 48);
    int clicks = 0;
    ok.gameObject().AddComponent<Button>().AddListener([&] { ++clicks; });
    using View = SdlWindow::Viewport;
    // The view is the largest 9:16 area that fits, centred. 800 x 640 is limited by its height, so
    // 360 x 640 remains with (800 - 360) / 2 = 220 pixels of bar on either side. 360 x 900 is
    // limited by its width and leaves (900 - 640) / 2 = 130 above and below.
    struct Case {
        int width, height;
        View view;
    } cases[] = {
        {800, 640, {220, 0, 360, 640}},  // wider: bars left and right
        {360, 900, {0, 130, 360, 640}},  // taller: bars above and below
        {450, 800, {0, 0, 450, 800}},    // the app's shape, larger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_SetWindowSize(SDL_GetWindowFromID(window->windowId()), c.width, c.height);
        backend.Frame();
        ASSERT_EQ(window->viewport(), c.view);
        // The app is told the size of the view and not of the window, so its layout knows nothing
        // of the bars.
        EXPECT_EQ(Screen::width(), c.view.w);
        EXPECT_EQ(Screen::height(), c.view.h);

        // The screen's part is what a screenshot at its size shows, text included; bars are black.
        Frame shown;
        ASSERT_TRUE(window->ReadWindowPixels(shown));
        ASSERT_EQ(shown.width(), c.width);
        Frame part(c.view.w, c.view.h);
        for (int y = 0; y < c.view.h; ++y)
            std::copy_n(shown.Row(c.view.y + y) + c.view.x * 4, c.view.w * 4, part.Row(y));
        EXPECT_EQ(Compare(part, Renderer::Get().Render(c.view.w, c.view.h), 0).differing, 0);
        // At 450 x 800 there are no bars, and this pixel is the screen's own uncovered corner,
        // black as well.
        EXPECT_EQ(shown.At(0, 0), (Rgba8{0, 0, 0, 255}));

        // A click on the button's middle, in window pixels, reaches it.
        float scale = c.view.h / 1280.0f;
        int x = c.view.x + static_cast<int>(360 * scale),
            y = c.view.y + static_cast<int>(720 * scale);
        int before = clicks;
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        backend.Frames(2);
        EXPECT_EQ(clicks, before + 1);
    }
}

TEST_F(WindowTest, TheFirstSizeFitsTheDisplay) {
    SDL_Rect usable{};
    ASSERT_NO_FATAL_FAILURE(ReopenFittedToTheDisplay(usable));
    // With a usable area of 1024 x 768, for example, the height may be at most 691, and it must
    // reach 614 unless the width reaches 819.
    EXPECT_LE(window->height(), usable.h * 9 / 10);
    EXPECT_LE(window->width(), usable.w * 9 / 10);
    // Not needlessly small: the display's height or width limits it.
    EXPECT_TRUE(window->height() >= usable.h * 8 / 10 || window->width() >= usable.w * 8 / 10);
    // At a height of 691 one pixel of width shifts this ratio by 16 / 691, about 0.023, so the
    // tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(window->width() * 16.0 / window->height(), 9.0, 0.05);
    EXPECT_EQ(window->viewport(), (SdlWindow::Viewport{0, 0, window->width(), window->height()}));
}

TEST_F(WindowTest, ATallWindowTurnedStaysOnTheDisplay) {
    SDL_Rect usable{};
    ASSERT_NO_FATAL_FAILURE(ReopenFittedToTheDisplay(usable));
    // Portrait and taller than the display is wide (a portrait display, or one enlarged by
    // hand): swapped as it is, the turned window would reach past the display's edge.
    const int tall = usable.w + 160;
    // The handle is used again after the turn, so turning has to keep the same SDL window.
    SDL_Window* sdl = SDL_GetWindowFromID(window->windowId());
    SDL_SetWindowSize(sdl, tall * 9 / 16, tall);
    backend.Frame();
    // Had the display refused this size, the turn would start from a window that fits and prove
    // nothing.
    ASSERT_EQ(window->height(), tall);

    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    backend.Frame();
    EXPECT_LE(window->width(), usable.w);
    EXPECT_LE(window->height(), usable.h);
    EXPECT_NEAR(window->width() * 9.0 / window->height(), 16.0, 0.05);
    EXPECT_EQ(window->viewport(), (SdlWindow::Viewport{0, 0, window->width(), window->height()}));
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    EXPECT_GE(x, usable.x);
    EXPECT_LE(x + window->width(), usable.x + usable.w);

    // Turned back, it fits again, and one that fits swapped keeps its size.
    const int turnedWidth = window->width(), turnedHeight = window->height();
    Screen::SetOrientation(ScreenOrientation::Portrait);
    backend.Frame();
    EXPECT_LE(window->height(), usable.h);
    EXPECT_NEAR(window->width() * 16.0 / window->height(), 9.0, 0.05);
    // A turned width of 700 fits a usable height of 768 and must come back exactly swapped; 900
    // would not fit, so then just the fit and the shape are checked.
    if (turnedWidth <= usable.h) {
        EXPECT_EQ(window->width(), turnedHeight);
        EXPECT_EQ(window->height(), turnedWidth);
    }
}

TEST_F(WindowTest, TheWheelOverAListScrollsItAndElsewherePinches) {
    auto& list = ImageBox(*canvas, "List", {100, 600}, {520, 400});
    list.AddComponent<RectMask2D>();
    auto& scroll = list.AddComponent<ScrollRect>();
    // Anchored and pivoted at the list's top edge, stretched to its width and 2000 tall against
    // 400 visible, so there are 1600 units to scroll and a growing anchoredPosition.y moves the
    // content up.
    auto& content = list.AddChild("Content");
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    content.rect.sizeDelta = {0, 2000};
    scroll.content = &content;
    backend.Frame();
    // The wheel event is given no position, so a motion first puts the pointer where the wheel
    // should act.
    auto wheel = [&](int x, int y, int notches) {
        Mouse(SDL_MOUSEMOTION, x, y);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window->windowId();
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(e);
        backend.Frame();
    };

    // The list covers y 140..340 in window pixels. The two notches raise the content by two
    // sensitivity steps and are used up there, without making touches.
    wheel(180, 200, -2);  // over the list (window pixels are half the layout units)
    EXPECT_FLOAT_EQ(content.rect.anchoredPosition.y, 2 * scroll.scrollSensitivity);
    EXPECT_TRUE(LastTouches().empty());
    wheel(180, 500, -2);  // below it: two fingers spread
    EXPECT_FLOAT_EQ(content.rect.anchoredPosition.y, 2 * scroll.scrollSensitivity);
    EXPECT_EQ(LastTouches().size(), 2u);
}

TEST_F(WindowTest, ClosingTheWindowAsksToQuit) {
    int frames = 0;
    // The callback runs once a frame and returns false to stop. Its third call queues the quit,
    // and Run has to end without a fourth; the limit of 10 keeps the test from hanging if it does
    // not.
    window->Run([&] {
        if (++frames == 3) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return frames < 10;
    });
    EXPECT_TRUE(window->quitRequested());
    EXPECT_EQ(frames, 3);
}

}  // namespace

namespace {

TEST(WindowWithoutDisplayTest, OpenGivesNothingAndLeavesTheFrameAlone) {
    Engine engine;
    HeadlessBackend backend{engine};
    // SDL picks its video driver from this variable, so an unknown name makes video start-up fail.
    // It is removed right after Open so that later tests in the process can open windows.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    auto window = SdlWindow::Open(engine, backend);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(window, nullptr);
    // With no window to serve, the backend must not be left in real time, nor the engine with a
    // render hook.
    EXPECT_FALSE(backend.options().realtime);
    EXPECT_FALSE(engine.onRender);
    bool fed = false;
    backend.afterInput = [&] { fed = true; };
    backend.Frame();  // still the headless backend's own frame
    EXPECT_TRUE(fed);
}

}  // namespace
