// The main scene with its tracker wrapper, the runtime started, and data sets written into the
// content folder.
#pragma once
#include "app/scenes/scenes.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/simulated_source.h"
#include "tests/app/login/login_fixture.h"
#include "tests/support/ar_test_data.h"

namespace trackingtest {

// loader and tracker are null until OpenMain has run. See, TargetNames and Handler use them
// unchecked, so a test calls OpenMain first, usually in its SetUp.
struct ArFixture : logintest::LoginFixture {
    // Target states as See takes them.
    static constexpr int kTracked = static_cast<int>(engine::ar::TargetStatus::Tracked);
    static constexpr int kNoPose = static_cast<int>(engine::ar::TargetStatus::NoPose);

    app::DynamicDataSetLoader* loader = nullptr;
    engine::ar::Tracker* tracker = nullptr;

    // Goes through the login scene before loading the main one, then waits up to a second for the
    // tracker to report itself enabled.
    void OpenMain(int simplified = 0) {
        OpenLogin(simplified);
        engine->LoadScene(app::kMainScene);
        Frames(1);
        loader = engine->Find("DynamicDataSetLoader")->GetComponent<app::DynamicDataSetLoader>();
        tracker = &engine::ar::Tracker::Get();
        loader->EnableTracker();
        ASSERT_TRUE(RunUntil([this] { return loader->IsTrackerEnabled(); }, 1));
    }
    void WriteDataSet(const std::string& base,
                      const std::vector<testsupport::TestTarget>& targets) {
        testsupport::WriteDataSet(app::SysValue::locPath, base, targets);
    }
    // Takes a plain number so that tests can list statuses in tables. A test runs a frame
    // afterwards for the handlers to take the new status.
    void See(const std::string& name, int status) {
        tracker->simulated()->SetTarget(name, static_cast<engine::ar::TargetStatus>(status));
    }
    std::vector<std::string> TargetNames() const {
        std::vector<std::string> names;
        for (auto* object : loader->ARTargetsObj) names.push_back(object->name);
        return names;
    }
    // Relies on ARTargetsObj and ARTargetsCtrl running in parallel: the handler at index i belongs
    // to the object at index i. An unknown name throws, which ends the test instead of returning a
    // wrong handler.
    app::UETrackableBehaviour& Handler(const std::string& name) {
        for (size_t i = 0; i < loader->ARTargetsObj.size(); ++i)
            if (loader->ARTargetsObj[i]->name == name) return *loader->ARTargetsCtrl[i];
        throw std::runtime_error("no target " + name);
    }
};

}  // namespace trackingtest
