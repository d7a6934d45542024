// The login form in the desktop window on a (virtual) X display: the keyboard alone signs in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/scenes/scenes.h"
#include "engine/backends/sdl_window.h"
#include "engine/ui/event_system.h"
#include "tests/app/login/login_fixture.h"
#include "tests/support/x_display.h"

namespace {

// Drives the form through SDL's own event queue, so a key takes the same way as one from a real
// keyboard. The helpers only queue events; nothing reacts until Frames or RunUntil runs.
struct LoginWindowTest : logintest::LoginFixture {
    std::unique_ptr<engine::SdlWindow> window;

    void SetUp() override {
        // A machine without a display skips the test instead of failing it.
        if (!engine::testing::EnsureXDisplay()) GTEST_SKIP() << "no X server could be started";
        backend->afterInput = [] { engine::EventSystem::Process(); };
        OpenLogin();
        engine::SdlWindow::Options options;
        options.sound = false;
        options.microphone = false;
        window = engine::SdlWindow::Open(*engine, *backend, options);
        if (!window) GTEST_SKIP() << "the display did not take a window";
        // Parks the pointer in a corner, so that where it happened to be cannot affect the form.
        SDL_WarpMouseGlobal(0, 0);
        Press("StartButton");
        Frames(2);
        if (!Active("LoginMenuRoot")) Press("NormalLoginButton");
        Frames(1);
    }
    // Closes the window while the engine and backend it was opened on still exist. After a skip
    // there may be none, and the reset then does nothing.
    void TearDown() override { window.reset(); }

    // Hides the fixture's Key(), which returns the token key. The event carries no modifier state,
    // so Shift counts only through its own press and release.
    void Key(SDL_Keycode key, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Tap(SDL_Keycode key) {
        Key(key);
        Key(key, false);
    }
    // SDL's text event holds 32 bytes with the closing zero, so longer text would be cut.
    void Typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->windowId();
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::string FocusedName() {
        engine::InputField* f = engine::EventSystem::focused();
        return f ? f->gameObject().name : "";
    }
};

TEST_F(LoginWindowTest, TabMovesBetweenTheFieldsAndEnterSignsIn) {
    ReplyLogin("window-token");
    ReplyFileList();
    // These events wait for one frame and are taken in order: the first Tab must focus the account
    // field before the text arrives, or the text would have no field to go to.
    Tap(SDLK_TAB);
    Typed("pupil01");
    Tap(SDLK_TAB);
    Frames(1);
    EXPECT_EQ(FocusedName(), "LoginPWInputField");
    Key(SDLK_LSHIFT);
    Tap(SDLK_TAB);
    Key(SDLK_LSHIFT, false);
    Frames(1);
    EXPECT_EQ(FocusedName(), "LoginIDInputField");  // Shift+Tab goes back
    Tap(SDLK_TAB);
    Typed("s3cret-pw");
    Tap(SDLK_RETURN);  // in the same frame as the last characters
    Frames(1);

    ASSERT_TRUE(RunUntil([&] { return !RequestsTo("user/login").empty(); }, 5));
    auto logins = RequestsTo("user/login");
    EXPECT_EQ(logins[0].fieldValue("account"), "pupil01");
    EXPECT_EQ(logins[0].fieldValue("password"), "s3cret-pw");
}

}  // namespace
