// A script played in the desktop window, as `scripts/demo --tour` plays the demo session: the
// captions reach the window, and closing the window ends the script at once, even halfway
// through a long wait.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/entry/platform.h"
#include "engine/core/engine.h"
#include "tests/support/x_display.h"

namespace {

TEST(WindowScript, ClosingTheWindowEndsTheScriptAtOnce) {
    if (!engine::testing::EnsureXDisplay()) GTEST_SKIP() << "no X server could be started";
    const auto script = std::filesystem::temp_directory_path() /
                        ("window-script-" + std::to_string(getpid()) + ".txt");
    std::ofstream(script) << "caption \"A long wait\"\nwait 600\n";
    engine::Engine eng;
    // The person closes the window a moment after the script has started.
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    const int rc = app::RunDesktop(eng, {}, "", script.string());
    const std::string err = testing::internal::GetCapturedStderr();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    closer.join();
    std::filesystem::remove(script);
    EXPECT_LT(seconds, 20) << "the script went on after the window closed";
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("the window was closed"), std::string::npos) << err;
}

}  // namespace
