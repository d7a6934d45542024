#include "app/entry/platform.h"

#include <cstdio>
#include <cstdlib>

#include "app/entry/upload_commands.h"
#include "engine/app/application.h"
#include "engine/ar/tracker_automation.h"
#include "engine/audio/microphone_automation.h"
#include "engine/backends/sdl_window.h"
#include "engine/backends/system_browser.h"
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
    automation.AddCommand("screenshot", "screenshot FILE.png [WIDTH HEIGHT]", [](const std::vector<std::string>& a) {
        if (a.size() != 1 && a.size() != 3) throw engine::AutomationError("usage: screenshot FILE.png [WIDTH HEIGHT]");
        // A frame of the largest size still fits in memory (256 MB).
        constexpr int kMaxSide = 8192;
        int w = a.size() == 3 ? engine::Automation::ParseInt(a[1], "WIDTH", 1, kMaxSide) : 0;
        int h = a.size() == 3 ? engine::Automation::ParseInt(a[2], "HEIGHT", 1, kMaxSide) : 0;
        if (!engine::SaveScreenshot(a[0], w, h)) throw engine::AutomationError("cannot write " + a[0]);
        return std::string();
    });
}

int RunDesktop(engine::Engine& eng, const std::vector<std::string>& deeplinks, const std::string& screenshotAtExit) {
    const char* display = std::getenv("DISPLAY");
    engine::HeadlessBackend backend(eng);
    InstallFrameHooks(eng, backend);
    engine::SdlWindow::Options options;
    options.fitToDisplay = true;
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
    window->Run();
    engine::Application::SetUrlOpener(nullptr);
    int rc = 0;
    if (!screenshotAtExit.empty() && !engine::SaveScreenshot(screenshotAtExit)) {
        std::fprintf(stderr, "sorvanta: cannot write %s\n", screenshotAtExit.c_str());
        rc = 1;
    }
    window.reset();
    return rc;
}

}  // namespace app
