/*
 * Puts process-wide state back to known values, gives each test its own data folder and points the
 * app at the test server, then builds the engine and registers the scenes. The start helpers run
 * frames until the app is set up or shows its login scene. Teardown takes the engine down before
 * the folder goes.
 */
#include "tests/app/support/app_fixture.h"

#include <unistd.h>

#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/net/api_link.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"

namespace apptest {

namespace {
int g_fixtureCount = 0;
}

AppFixture::AppFixture() {
    // The process id keeps parallel test runs apart, the counter keeps apart the fixtures of one
    // run.
    dataDir = std::filesystem::temp_directory_path() /
              ("sorvanta-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_fixtureCount));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir / "data");
    std::filesystem::create_directories(dataDir / "cache");
    app::SysValue::ResetForTests();
    app::DownLoadHint::isLoad = false;
    app::ApiLink::MediaDataApi.clear();
    app::OverrideEditionForTests(-1);
    engine::Application::Reset();
    engine::Permission::Reset();
    engine::Input::Reset();
    // The screen is the process's: a test that turned it (an activity in landscape) or a window
    // that sized it leaves the next one upright at the design size.
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    engine::Screen::SetSize(720, 1280);
    engine::Debug::Clear();
    // A fixed seed makes random choices repeat from run to run.
    engine::Random::InitState(7);
    auto& st = engine::Application::State();
    st.persistentDataPath = (dataDir / "data").string();
    st.temporaryCachePath = (dataDir / "cache").string();
    app::AppSettings::Current() = app::AppSettings::Defaults();
    app::AppSettings::Current().SetServer(server.url("/"));
    engine = std::make_unique<engine::Engine>();
    backend = std::make_unique<engine::HeadlessBackend>(*engine);
    app::RegisterScenes(*engine);
}

AppFixture::~AppFixture() {
    // The backend was built on a reference to the engine, so it goes first.
    backend.reset();
    engine.reset();
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(dataDir, ec);
}

void AppFixture::StartApp() {
    engine->LoadSceneNow(app::kStartScene);
    ASSERT_TRUE(RunUntil([] { return app::SysValue::IsSetUp(); }, 1));
    RunFor(0.25f);  // the endpoint table waits 0.2 s
}

void AppFixture::StartToLogin() {
    StartApp();
    ASSERT_TRUE(RunUntil([this] { return engine->activeScene() == app::kLoginScene; }, 3));
}

void AppFixture::Reply(const std::string& endpoint, int status, const std::string& json) {
    server.Reply("POST", "/api/orvela/" + endpoint, status, json, "application/json");
}

}  // namespace apptest
