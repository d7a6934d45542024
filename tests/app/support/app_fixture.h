// A running app for tests: the real engine on the headless backend, the app's scenes, a fresh
// data folder, and the school server's base URL pointing at a loopback server.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/headless.h"
#include "engine/core/engine.h"
#include "tests/support/loopback_server.h"

namespace apptest {

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // Builds the start scene and runs frames until the app state and the endpoint table are set
    // up (the permission sequence keeps going).
    void StartApp();
    // Runs until the login scene is loaded.
    void StartToLogin();

    void Frames(int n) { backend->Frames(n); }
    void RunFor(float seconds) { backend->RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& cond, float timeout = 10) { return backend->RunUntil(cond, timeout); }

    // Replies for the school server's endpoints, by path under "api/orvela/".
    void Reply(const std::string& endpoint, int status, const std::string& json);

    std::filesystem::path dataDir;
    testsupport::LoopbackServer server;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> backend;
};

}  // namespace apptest
