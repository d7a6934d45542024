// The tracker wrapper and the per-target handler in the main scene.
#include <gtest/gtest.h>

#include "app/core/sys_value.h"
#include "engine/ar/camera_view.h"
#include "engine/ar/content_visibility.h"
#include "engine/assets/model.h"
#include "engine/core/log.h"
#include "tests/app/tracking/ar_fixture.h"

using namespace app;
using trackingtest::ArFixture;

namespace {

// Drives the loader through loading, replacing, failing, closing the camera and leaving the scene,
// and checks what the tracker and the handlers are left holding. Each test starts in the main
// scene with two data sets written and the camera already open. See sets a target's status and
// Frames lets the engine deliver it, so a status has no effect on the checks until a frame has
// run. The results are read from the loader's lists, the tracker, the debug log and
// SysValue::nowARName.
struct DataSetLoaderTest : ArFixture {
    void SetUp() override {
        OpenMain();
        WriteDataSet("setA", {{"leaf"}, {"flower"}});
        WriteDataSet("setB", {{"bench"}, {"clock"}, {"tree"}});
        loader->OpenCamera();
    }
    // Every live target object in the scene, whoever holds it.
    std::vector<std::string> SceneTargets() {
        // Asks the tracker instead of the loader's lists, so a target that the loader has let go
        // but the tracker still holds shows up as a difference.
        std::vector<std::string> names;
        for (auto* t : tracker->Targets()) names.push_back(t->gameObject().name);
        return names;
    }
};

TEST_F(DataSetLoaderTest, LoadingASetGivesEachTargetANamedObjectWithItsHandlerUnderTheParent) {
    engine::Debug::Clear();
    loader->StartLoadAR("setA.xml");
    EXPECT_EQ(loader->externalPath, SysValue::locPath + "/setA.xml");
    // Holds only because locPath already ends in a slash and the loader adds another; the doubled
    // slash is part of the expected path.
    EXPECT_NE(loader->externalPath.find("//setA.xml"), std::string::npos);
    EXPECT_TRUE(loader->isLoad);
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"leaf", "flower"}));
    // An ASSERT, since the loop below indexes both entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(loader->ARTargetsCtrl.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* object = loader->ARTargetsObj[i];
        EXPECT_EQ(&loader->ARTargetsCtrl[i]->gameObject(), object);
        EXPECT_EQ(object->parent(), loader->ARTargetParent);
        EXPECT_EQ(object->transform.localPosition, (engine::Vec3{100, 100, 100}));
        EXPECT_NE(object->GetComponent<engine::ar::ContentVisibility>(), nullptr);
    }
    EXPECT_EQ(engine::Debug::Lines().front(), "load");
}

TEST_F(DataSetLoaderTest, ANewLoadLeavesOnlyItsOwnTargetsAndAReloadMakesFreshObjectsOnce) {
    loader->StartLoadAR("setA.xml");
    engine::Debug::Clear();
    loader->StartLoadAR("setB.xml");
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"bench", "clock", "tree"}));
    EXPECT_EQ(SceneTargets(), TargetNames());
    EXPECT_EQ(tracker->DataSets().size(), 1u);
    // The old set goes first, then one line for each of setA's two targets, and only then the new
    // load.
    EXPECT_EQ(engine::Debug::Lines(),
              (std::vector<std::string>{"DestroyDataSet", "DestroyImageTarget",
                                        "DestroyImageTarget", "load"}));
    Frames(1);
    // Kept only to compare addresses: the reload destroys these objects, so the pointers must not
    // be followed afterwards.
    const std::vector<engine::GameObject*> before = loader->ARTargetsObj;
    loader->StartLoadAR("setB.xml");
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"bench", "clock", "tree"}));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(loader->ARTargetsObj[i], before[i]);
    Frames(1);
    EXPECT_EQ(SceneTargets(), TargetNames());
    // Old and new setB both have a clock, so a second match would be an object that outlived the
    // reload.
    EXPECT_EQ(engine->FindAll("clock").size(), 1u);
}

TEST_F(DataSetLoaderTest, AFailedLoadLogsTheSetNameAndLeavesNoTargets) {
    // Differs from the file name on purpose, so the message below can only have taken its text
    // from this field.
    loader->dataSetName = "course 3";
    loader->StartLoadAR("missing.xml");
    EXPECT_FALSE(loader->isLoad);
    EXPECT_TRUE(loader->ARTargetsObj.empty());
    EXPECT_TRUE(
        engine::Debug::Contains("error: <color=yellow>Failed to load dataset: 'course 3'</color>"));
    loader->UnLoadDataSet();  // nothing loaded: nothing to do
    EXPECT_TRUE(loader->ARTargetsObj.empty());
}

TEST_F(DataSetLoaderTest, OnlyTrackedStraightToNoPoseClearsTheFlagAndTrackingNamesTheTarget) {
    // In {3, 4, 0} the last step comes from 4, not 3, so it logs START and leaves the flag set,
    // while {3, 0} clears it. In {2, 0} the flag is never raised, as 2 alone does not set it.
    struct Case {
        std::vector<int> statuses;
        bool tracked;
        std::vector<std::string> log;
    } cases[] = {
        {{3, 0}, false, {"TRACKED_leaf", "NOT_FOUND_leaf"}},
        {{3, 4, 0}, true, {"TRACKED_leaf", "EXTENDED_TRACKED_leaf", "START"}},
        {{3, 1, 0}, true, {"TRACKED_leaf", "START", "START"}},
        {{2, 3}, true, {"DETECTED_leaf", "TRACKED_leaf"}},
        {{2, 0}, false, {"DETECTED_leaf", "START"}},
    };
    for (const auto& c : cases) {
        loader->StartLoadAR("setA.xml");
        Frames(1);  // the new handlers start
        // The name outlives a reload, so a "leaf" from the previous case would otherwise pass for
        // this one's.
        SysValue::nowARName.clear();
        engine::Debug::Clear();
        for (int status : c.statuses) {
            See("leaf", status);
            Frames(1);
        }
        // No frame runs before the checks, so this does not disturb them: {2, 3} still ends with
        // the flag set.
        See("leaf", 0);
        EXPECT_EQ(Handler("leaf").isTrack, c.tracked) << c.log.back();
        EXPECT_EQ(engine::Debug::Lines(), c.log);
        // Losing the target clears the flag but not the name: {3, 0} still expects "leaf", {2, 0}
        // expects nothing.
        EXPECT_EQ(SysValue::nowARName, c.tracked || c.statuses[0] == 3 ? "leaf" : "");
        EXPECT_FALSE(Handler("flower").isTrack);
    }
}

TEST_F(DataSetLoaderTest, ContentUnderATargetIsOnWhileItIsFoundAndOffWhenItIsLost) {
    loader->StartLoadAR("setA.xml");
    auto& part = loader->ARTargetsObj[0]->AddChild("Video").AddComponent<engine::ModelPart>();
    Frames(1);
    // Content does not follow isTrack: status 2 shows it without raising that flag, and 4 then 0
    // hides it though the flag would stay set.
    const std::pair<int, bool> steps[] = {{3, true}, {0, false}, {2, true}, {4, true}, {0, false}};
    for (auto [status, shown] : steps) {
        See("leaf", status);
        Frames(1);
        EXPECT_EQ(part.enabled(), shown) << status;
    }
}

TEST_F(DataSetLoaderTest, EachNewTapReappliesAutoFocusButAHeldFingerDoesNot) {
    // Counted from here, so requests made during the set-up do not matter.
    const int before = tracker->focusModeRequests();
    backend->TouchDown(0, {100, 100});
    Frames(10);  // held
    backend->TouchUp(0, {100, 100});
    Frames(1);
    EXPECT_EQ(tracker->focusModeRequests(), before + 1);
    for (int tap = 0; tap < 2; ++tap) {
        backend->TouchDown(0, {200, 300});
        Frames(1);
        backend->TouchUp(0, {200, 300});
        Frames(1);
    }
    EXPECT_EQ(tracker->focusModeRequests(), before + 3);
    EXPECT_EQ(tracker->focusMode(), engine::ar::FocusMode::ContinuousAuto);
}

TEST_F(DataSetLoaderTest, TheCameraOpensAndClosesOnceAndTheRuntimeSurvivesASecondStart) {
    auto* camera = loader->ARCamera->GetComponent<engine::ar::TrackerCamera>();
    EXPECT_TRUE(tracker->cameraRunning());
    EXPECT_TRUE(camera->enabled());
    loader->OpenCamera();  // already running: nothing happens
    loader->StartLoadAR("setA.xml");
    loader->EnableTracker();  // Main entered again
    Frames(2);
    EXPECT_TRUE(loader->IsTrackerEnabled());
    EXPECT_TRUE(loader->isLoad);
    // Still setA's two: four would mean the second start loaded the set again, none that it
    // dropped it.
    EXPECT_EQ(tracker->Targets().size(), 2u);
    loader->CloseCamera();
    EXPECT_FALSE(tracker->cameraRunning());
    EXPECT_FALSE(camera->enabled());
    loader->CloseCamera();
    EXPECT_FALSE(tracker->cameraRunning());
}

TEST_F(DataSetLoaderTest, AfterTheSceneChangesNoStatusReachesTheFreedTargets) {
    loader->StartLoadAR("setA.xml");
    Frames(1);
    ReloadLogin();  // logout
    Frames(1);
    EXPECT_TRUE(tracker->Targets().empty());
    See("leaf", 3);
    // A handler reached by status 3 would write "leaf" here, so the name staying empty shows that
    // none ran.
    SysValue::nowARName.clear();
    Frames(3);  // the sanitizer build would report a call into a freed handler
    EXPECT_EQ(SysValue::nowARName, "");
}

}  // namespace
