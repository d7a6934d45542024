/*
 * Turns the command line into a running app and an exit code. RunApp parses the options, loads the
 * settings and offers any deep links to an app already running; only if none takes them does it
 * build the engine, set up folders, link listener, camera and scenes, and hand over to the
 * headless or desktop loop. The order matters, as later steps read what earlier ones set: the
 * listener uses the data folder, and scenes are registered before one is loaded. Bad options or a
 * failed start give 2, while a failed link hand-off or an unreadable script gives 1.
 */
#include "app/entry/runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/core/settings.h"
#include "app/entry/platform.h"
#include "app/media/app_assets.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/app/deep_link_inbox.h"
#include "engine/ar/camera_source.h"
#include "engine/automation/automation.h"
#include "engine/backends/headless.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/video/video_player.h"

namespace app {
namespace {

// The scheme of the app's deep links (the sign-on portal sends the browser to sorvanta://login).
constexpr const char* kDeepLinkScheme = "sorvanta";

// The optional fields tell "not given" from a given value, so an empty product name or a seed of 0
// still counts as a choice. `realtime` and `runSeconds` are used only in headless mode.
struct CommandLine {
    bool headless = false;
    bool realtime = false;
    bool verbose = false;
    std::string script;
    std::string dataDir, cacheDir;
    std::string server;
    std::optional<std::string> productName;
    std::optional<unsigned> seed;
    std::string config;
    std::vector<std::string> deeplinks;
    std::string screenshotAtExit;
    std::string scene;
    std::string camera;
    float runSeconds = 0;
};

const char* kUsage =
    "usage: sorvanta [--headless] [--script FILE|-] [--data DIR] [--cache DIR] [--server URL]\n"
    "                [--product-name NAME] [--seed N] [--config FILE] [--deeplink URI]\n"
    "                [--realtime] [--run SECONDS] [--screenshot-at-exit FILE.png] [--verbose]\n"
    "                [--scene NAME] [--camera FILE|DEVICE]\n";

// Returns an error text, empty when the command line is good.
std::string Parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as it stands and moves `i` past it, so the loop does not read it
        // again as an option. It returns false when the option was the last argument.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") cl.headless = true;
        else if (a == "--realtime") cl.realtime = true;
        else if (a == "--verbose") cl.verbose = true;
        else if (a == "--script") { if (!value(cl.script)) return a + " needs a file"; }
        else if (a == "--data") { if (!value(cl.dataDir)) return a + " needs a folder"; }
        else if (a == "--cache") { if (!value(cl.cacheDir)) return a + " needs a folder"; }
        else if (a == "--server") { if (!value(cl.server)) return a + " needs a URL"; }
        else if (a == "--config") { if (!value(cl.config)) return a + " needs a file"; }
        else if (a == "--scene") { if (!value(cl.scene)) return a + " needs a scene name"; }
        else if (a == "--camera") { if (!value(cl.camera)) return a + " needs a video file or camera device"; }
        else if (a == "--screenshot-at-exit") { if (!value(cl.screenshotAtExit)) return a + " needs a file"; }
        else if (a == "--deeplink") { if (!value(v)) return a + " needs a URI"; cl.deeplinks.push_back(v); }
        else if (a == "--product-name") { if (!value(v)) return a + " needs a name"; cl.productName = v; }
        else if (a == "--seed") {
            if (!value(v)) return a + " needs a number";
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            // strtoul stops at the first character it cannot use, so "12x" leaves `end` at the x
            // and is refused. Empty text needs its own test, because there `end` already points at
            // the terminator.
            if (v.empty() || *end) return "--seed needs a whole number, not \"" + v + "\"";
            cl.seed = static_cast<unsigned>(n);
        } else if (a == "--run") {
            if (!value(v)) return a + " needs seconds";
            cl.runSeconds = std::strtof(v.c_str(), nullptr);
        } else if (a == "--help" || a == "-h") return "help";
        else return "unknown option " + a;
    }
    return {};
}

// An unset or empty variable falls back to the home folder: with HOME=/home/pupil and no
// XDG_DATA_HOME the data folder is /home/pupil/.local/share/sorvanta. Without HOME, /tmp takes its
// place.
std::string DefaultFolder(const char* envVar, const char* fallback, const char* leaf) {
    const char* base = std::getenv(envVar);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
    return (base && *base ? std::string(base) : home + "/" + fallback) + "/" + leaf;
}

// Both the link hand-off and SetUpApplication get the folder here, so a second app looks for the
// first one in the same place where that one listens.
std::string DataFolder(const CommandLine& cl) {
    return cl.dataDir.empty() ? DefaultFolder("XDG_DATA_HOME", ".local/share", "sorvanta") : cl.dataDir;
}

// The links a browser's scheme handler starts a second app with go to the app already running on
// the same data folder. Empty when none runs: this app starts with them.
std::optional<int> HandLinksToRunningApp(const CommandLine& cl) {
    // A headless run keeps its links for itself, even when a desktop app is open on the same
    // folder.
    if (cl.headless || cl.deeplinks.empty()) return std::nullopt;
    for (size_t i = 0; i < cl.deeplinks.size(); ++i) {
        std::string answer;
        switch (engine::HandDeepLinkToRunningApp(DataFolder(cl), cl.deeplinks[i], answer)) {
            case engine::Handoff::NoRunningApp:
                // Before the first link nothing has been handed over, so this app can start with
                // the whole list. Later on, some links have already gone to the other app, and
                // starting here would deliver those twice.
                if (i == 0) return std::nullopt;
                std::fprintf(stderr, "sorvanta: the running app ended before it had every link\n");
                return 1;
            case engine::Handoff::Refused:
                std::fprintf(stderr, "sorvanta: the running app refused the link: %s\n", answer.c_str());
                return 1;
            case engine::Handoff::Delivered:
                break;
        }
    }
    std::fprintf(stderr, "sorvanta: the link went to the app already running\n");
    return 0;
}

// Links opened by other programs while the app runs (see HandLinksToRunningApp).
void ListenForLinks(engine::Engine& eng) {
    std::string why;
    if (!eng.Service<engine::DeepLinkInbox>().Listen(engine::Application::persistentDataPath(),
                                                     kDeepLinkScheme, why))
        engine::Debug::LogWarning("links from other programs are not taken: " + why);
}

// Has to run before ListenForLinks, which reads the data path back from the application state.
void SetUpApplication(const CommandLine& cl, const AppSettings& s) {
    auto& app = engine::Application::State();
    // The command line wins over the settings for the product name.
    app.productName = cl.productName.value_or(s.productName);
    app.version = s.version;
    app.persistentDataPath = DataFolder(cl);
    app.temporaryCachePath = cl.cacheDir.empty() ? DefaultFolder("XDG_CACHE_HOME", ".cache", "sorvanta") : cl.cacheDir;
    std::error_code ec;
    std::filesystem::create_directories(app.persistentDataPath, ec);
    std::filesystem::create_directories(app.temporaryCachePath, ec);
    // A given --seed starts the random sequence at the same point on every run; otherwise the
    // system's random source picks one.
    engine::Random::InitState(cl.seed.value_or(std::random_device{}()));
    engine::VideoPlayer::SetAssetFolder(AppAssetFolder());
}

int RunHeadless(engine::Engine& eng, const CommandLine& cl) {
    engine::HeadlessBackend::Options opt;
    opt.realtime = cl.realtime;
    engine::HeadlessBackend backend(eng, opt);
    InstallFrameHooks(eng, backend);
    engine::Automation automation(eng, backend);
    AddAppCommands(automation, eng, backend);
    // Delivered before the script or the timed run begins, so a script can count on the links
    // having been handed in.
    for (const auto& link : cl.deeplinks) engine::Application::DeliverDeepLink(link);
    int rc = 0;
    if (cl.script == "-") {
        rc = automation.RunScript(std::cin, std::cout, std::cerr, true);
    } else if (!cl.script.empty()) {
        std::ifstream in(cl.script);
        if (!in) {
            std::cerr << "cannot read script " << cl.script << "\n";
            return 1;
        }
        rc = automation.RunScript(in, std::cout, std::cerr, false);
    } else {
        // Without a script the run has to end by itself: --run 10 lasts 10 seconds, and a missing,
        // zero or negative value gives 3.
        backend.RunFor(cl.runSeconds > 0 ? cl.runSeconds : 3.0f);
    }
    if (!cl.screenshotAtExit.empty()) {
        try {
            // Goes through the same command that scripts use. The path is escaped and quoted so
            // that spaces or quotes in it do not split the command line.
            automation.Run("screenshot \"" + engine::EscapeText(cl.screenshotAtExit) + "\"");
        } catch (const engine::AutomationError& e) {
            std::cerr << "screenshot at exit: " << e.what() << "\n";
            // A failure code from the script is kept; only a run that was good so far turns into
            // 1.
            rc = rc ? rc : 1;
        }
    }
    return rc;
}

}  // namespace

int RunApp(int argc, char** argv) {
    CommandLine cl;
    std::string err = Parse(argc, argv, cl);
    // Parse also uses its error text to pass on a request for help, so this test comes before the
    // general one: help goes to stdout with code 0, errors to stderr with code 2.
    if (err == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!err.empty()) {
        std::fprintf(stderr, "sorvanta: %s\n%s", err.c_str(), kUsage);
        return 2;
    }
    AppSettings& settings = AppSettings::Current();
    if (!cl.config.empty()) {
        std::string e = settings.LoadConfigFile(cl.config);
        if (!e.empty()) {
            std::fprintf(stderr, "sorvanta: %s\n", e.c_str());
            return 2;
        }
    }
    // Applied after the config file, so --server overrides a server address set there.
    if (!cl.server.empty()) settings.SetServer(cl.server);
    engine::Debug::SetEcho(cl.verbose);
    // Done before the engine exists: a process started only to pass on a link ends here, without
    // creating folders or loading scenes.
    if (auto handed = HandLinksToRunningApp(cl)) return *handed;

    engine::Engine eng;
    SetUpApplication(cl, settings);
    ListenForLinks(eng);
    if (!cl.camera.empty()) {
        // The tracker sees through a camera or a video file instead of simulating targets.
        std::string why;
        auto camera = engine::ar::CameraSource::Open(cl.camera, why);
        if (!camera) {
            std::fprintf(stderr, "sorvanta: --camera: %s\n", why.c_str());
            return 2;
        }
        // The source is in place before the first scene loads, so scenes start with the camera
        // already chosen.
        engine::ar::Tracker::Get().SetSource(std::move(camera));
    }
    RegisterScenes(eng);
    eng.LoadSceneNow(kStartScene);
    // A developer scene straight after the start scene has made what lives across scenes.
    if (!cl.scene.empty()) {
        // Checked only now because the scene names are known once RegisterScenes has run.
        if (!eng.HasScene(cl.scene)) {
            std::fprintf(stderr, "sorvanta: no scene named %s\n", cl.scene.c_str());
            return 2;
        }
        eng.LoadSceneNow(cl.scene);
    }

    // The two loops deliver the deep links themselves, after the scenes above have been loaded.
    if (cl.headless) return RunHeadless(eng, cl);
    return RunDesktop(eng, cl.deeplinks, cl.screenshotAtExit, cl.script);
}

}  // namespace app
