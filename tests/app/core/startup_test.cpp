/*
 * Follows the app from its start scene to the login scene: permission requests, timed waits, the
 * shared state in SysValue and the network object that outlives the scene change. Permission
 * policies, product name, version and edition are set first, and then the scene runs frame by
 * frame on the headless backend. What the start sequence did is read back from SysValue, the
 * permission request list, the log and the scene objects.
 */
#include <gtest/gtest.h>

#include "app/core/initial_script.h"
#include "app/core/settings.h"
#include "engine/ui/widgets.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "tests/app/support/app_fixture.h"

using namespace app;
using engine::Permission;

namespace {
struct StartupTest : apptest::AppFixture {};

// Requests() lists repeated requests separately, so this counts how often a permission was asked
// for, not whether it was.
int CountOf(const std::string& permission) {
    int n = 0;
    for (const auto& r : Permission::Requests()) n += r == permission;
    return n;
}
}  // namespace

TEST_F(StartupTest, AllGrantedLoadsLoginAfterThreeWaitsAndSetsUpTheState) {
    engine->LoadSceneNow(kStartScene);
    EXPECT_EQ(engine->targetFrameRate, 30);
    int frames = 0;
    // The limit of 100 frames ends the loop if the login scene never comes; the frame count check
    // then fails instead of the test hanging.
    while (engine->activeScene() != kLoginScene && frames < 100) {
        Frames(1);
        ++frames;
    }
    // 0.9 s at 30 frames per second, plus the frame that starts the sequence.
    EXPECT_NEAR(frames, 28, 1);
    // Permissions that are already granted are not asked for again.
    EXPECT_TRUE(Permission::Requests().empty());
    EXPECT_EQ(SysValue::NetCtrlObj, "TopNetCtrl");
    EXPECT_EQ(SysValue::expireHint, "TOKEN_EXPIRED");
    EXPECT_EQ(SysValue::userArea, "cloud");
    EXPECT_EQ(SysValue::counttime, 10.0f);
    EXPECT_EQ(SysValue::locPath, engine::Application::persistentDataPath() + "/");
    EXPECT_EQ(SysValue::errorType.at("USER_SUSPEND"), "登入失敗：帳號停權中");
    EXPECT_EQ(SysValue::errorType.size(), 7u);
    EXPECT_FALSE(SysValue::isTestMode);
    EXPECT_TRUE(SysValue::Myfile.has_value());
    EXPECT_FALSE(SysValue::UpdateList.has_value());
    // The network object survives the change to the login scene, once.
    EXPECT_EQ(engine->FindAll("TopNetCtrl").size(), 1u);
}

TEST_F(StartupTest, SimplifiedEditionTakesItsScript) {
    OverrideEditionForTests(1);
    StartApp();
    EXPECT_TRUE(SysValue::ischina);
    EXPECT_EQ(SysValue::errorType.at("LOGIN_FAILED"), "登入失败：帐号密码错误、或查无此帐号");
}

TEST_F(StartupTest, TestModeFollowsTheProductName) {
    struct Case {
        const char* name;
        bool testMode;
    } cases[] = {{"Sorvanta", false}, {"Sorvanta Test", true}, {"sorvanta", true}, {"", true}};
    // Only the exact name Sorvanta, capital included, turns test mode off; an empty name counts as
    // a test build.
    for (const auto& c : cases) {
        SysValue::ResetForTests();
        engine::Application::State().productName = c.name;
        // The backend was built on a reference to the engine, so it goes first. A new pair gives
        // each case a first start, with no objects kept from the case before.
        backend.reset();
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        backend = std::make_unique<engine::HeadlessBackend>(*engine);
        RegisterScenes(*engine);
        StartApp();
        EXPECT_EQ(SysValue::isTestMode, c.testMode) << c.name;
        RunFor(0.1f);
        EXPECT_EQ(engine->Find("TestModeHintText") != nullptr, c.testMode) << c.name;
    }
}

TEST_F(StartupTest, RefusedMicrophoneKeepsAskingAndTheCameraWaits) {
    Permission::SetPolicy(Permission::Microphone, Permission::Policy::Denied);
    Permission::SetPolicy(Permission::Camera, Permission::Policy::GrantOnRequest);
    engine->LoadSceneNow(kStartScene);
    RunFor(3);
    EXPECT_EQ(engine->activeScene(), kStartScene);
    // Three seconds at 30 frames per second are about 90 frames, so 60 leaves room for the wait
    // before the first request.
    EXPECT_GE(CountOf(Permission::Microphone), 60);  // asked again every frame
    EXPECT_EQ(CountOf(Permission::Camera), 0);
    EXPECT_TRUE(engine::Debug::Contains("MIC"));

    // The running sequence picks up the changed policy without a restart and only then moves on to
    // the camera.
    Permission::SetPolicy(Permission::Microphone, Permission::Policy::Granted);
    ASSERT_TRUE(RunUntil([this] { return engine->activeScene() == kLoginScene; }, 2));
    EXPECT_EQ(CountOf(Permission::Camera), 1);  // granted at its first request
    EXPECT_TRUE(engine::Debug::Contains("CAM"));
}

TEST_F(StartupTest, EndpointTableFollowsTheServerArea) {
    StartApp();
    auto* link = engine->Find("TopNetCtrl")->GetComponent<ApiLink>();
    link->CloudLink = "http://cloud/";
    link->TestLink = "http://test/";
    link->ChinaLink = "http://china/";
    struct Case {
        const char* area;
        const char* expected;
    } cases[] = {{"test", "http://test/"}, {"cloud", "http://cloud/"}, {"moon", "http://cloud/"}, {"china", "http://china/"}};
    for (const auto& c : cases) {
        SysValue::userArea = c.area;
        link->SetApi();
        EXPECT_EQ(link->NowLink, c.expected) << c.area;
        EXPECT_EQ(link->StageRecApi, std::string(c.expected) + "api/orvela/record/stages");
        EXPECT_EQ(ApiLink::MediaDataApi, std::string(c.expected) + "public/orvela/");
    }
}

TEST_F(StartupTest, VersionLabelShowsTheAppVersion) {
    engine::Application::State().version = "2.3.4";
    StartApp();
    EXPECT_EQ(engine->Find("LogoVersion")->GetComponent<engine::Text>()->text, "v2.3.4");
}
