#include "app/entry/platform.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/entry/upload_commands.h"
#include "engine/app/application.h"
#include "engine/ar/tracker_automation.h"
#include "engine/audio/microphone_automation.h"
#include "engine/backends/sdl_window.h"
#include "engine/backends/system_browser.h"
#include "engine/render/contact_sheet.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/video/media_automation.h"

namespace app {

void InstallFrameHooks(engine::Engine& eng, engine::HeadlessBackend& backend) {
    backend.afterInput = [] { engine::EventSystem::Process(); };
}

void AddAppCommands(engine::Automation& automation, engine::Engine& eng, engine::HeadlessBackend& backend) {
    engine::AddMicrophoneCommands(automation);
    engine::AddTrackerCommands(automation);
    engine::AddMediaCommands(automation, backend);
    AddUploadCommands(automation, backend);
    engine::AddContactSheetCommand(automation);
    automation.AddCommand(
        "screenshot", "screenshot FILE.png [WIDTH HEIGHT]",
        [&automation](const std::vector<std::string>& a) {
            if (a.size() != 1 && a.size() != 3)
                throw engine::AutomationError("usage: screenshot FILE.png [WIDTH HEIGHT]");
            // A frame of the largest size still fits in memory (256 MB).
            constexpr int kMaxSide = 8192;
            int w = a.size() == 3 ? engine::Automation::ParseInt(a[1], "WIDTH", 1, kMaxSide) : 0;
            int h = a.size() == 3 ? engine::Automation::ParseInt(a[2], "HEIGHT", 1, kMaxSide) : 0;
            if (!engine::SaveScreenshot(a[0], w, h))
                throw engine::AutomationError("cannot write " + a[0]);
            automation.NoteScreenshot(a[0]);
            return std::string();
        });
}

namespace {

// Long enough to read a caption and look at the screen it names.
constexpr float kCaptionHoldSeconds = 2.5f;

struct WindowClosed : engine::AutomationError {
    WindowClosed() : engine::AutomationError("the window was closed") {}
};

int PlayInWindow(engine::Engine& eng, engine::HeadlessBackend& backend, engine::SdlWindow& window,
                 const std::string& script) {
    std::ifstream in(script);
    if (!in) {
        std::cerr << "cannot read script " << script << "\n";
        return 1;
    }
    engine::Automation automation(eng, backend);
    AddAppCommands(automation, eng, backend);
    automation.SetCaptionHold(kCaptionHoldSeconds);
    automation.onCaption = [&window](const std::string& caption) { window.SetTitle(caption); };
    // A closed window ends the script at once, even halfway through a wait: the frame that
    // sees the close gives up before anything of it runs.
    auto feedInput = backend.afterInput;
    backend.afterInput = [&window, feedInput] {
        if (window.quitRequested()) throw WindowClosed();
        if (feedInput) feedInput();
    };
    const int rc = automation.RunScript(in, std::cout, std::cerr, false);
    backend.afterInput = feedInput;
    if (automation.quitRequested()) window.RequestQuit();
    return rc;
}

}  // namespace

int RunDesktop(engine::Engine& eng, const std::vector<std::string>& deeplinks,
               const std::string& screenshotAtExit, const std::string& script) {
    const char* display = std::getenv("DISPLAY");
    engine::HeadlessBackend backend(eng);
    InstallFrameHooks(eng, backend);
    engine::SdlWindow::Options options;
    options.fitToDisplay = true;
    // A script's recordings hear what its microphone command sets.
    options.microphone = script.empty();
    auto window = display && *display ? engine::SdlWindow::Open(eng, backend, options) : nullptr;
    if (!window) {
        std::fprintf(stderr, "sorvanta: no display found; run with --headless (e.g. --headless --script FILE)\n");
        return 2;
    }
    // The sign-on portal and the store open in the user's browser; where none can be started,
    // the address is printed for the person at the window.
    engine::Application::SetUrlOpener([](const std::string& url) {
        std::string why;
        if (engine::OpenInSystemBrowser(url, why)) return;
        if (engine::IsBrowserAddress(url))
            std::fprintf(stderr, "sorvanta: %s; open %s in a browser\n", why.c_str(), url.c_str());
        else
            std::fprintf(stderr, "sorvanta: an address was not opened: %s\n", why.c_str());
    });
    for (const auto& link : deeplinks) engine::Application::DeliverDeepLink(link);
    int rc = script.empty() ? 0 : PlayInWindow(eng, backend, *window, script);
    window->SetTitle(options.title);
    window->Run();
    engine::Application::SetUrlOpener(nullptr);
    if (!screenshotAtExit.empty() && !engine::SaveScreenshot(screenshotAtExit)) {
        std::fprintf(stderr, "sorvanta: cannot write %s\n", screenshotAtExit.c_str());
        rc = 1;
    }
    window.reset();
    return rc;
}

}  // namespace app
