/*
 * Runs the AR tracker's camera and takes one data set through its life. StartLoadAR builds the
 * path, unloads a loaded set and reaches LoadDataSet, which creates, loads and activates the new
 * set and passes its target objects to AdoptNewTargets. isLoad ties the steps together: it becomes
 * true only at the end of a load, and UnLoadDataSet does nothing while it is false.
 */
#include "app/tracking/dynamic_data_set_loader.h"

#include "app/core/sys_value.h"
#include "engine/ar/camera_view.h"
#include "engine/ar/content_visibility.h"
#include "engine/core/input.h"
#include "engine/core/log.h"

namespace app {

using engine::ar::Tracker;

namespace {
constexpr const char* kNewObjectName = "New Game Object";
}  // namespace

void DynamicDataSetLoader::Awake() {
    isLoad = false;
}

// Each new tap re-applies continuous auto-focus; a finger held down does not.
void DynamicDataSetLoader::Update() {
    if (engine::Input::touchCount() > 0 &&
        engine::Input::GetTouch(0).phase == engine::TouchPhase::Began)
        Tracker::Get().SetFocusMode(engine::ar::FocusMode::ContinuousAuto);
}

void DynamicDataSetLoader::EnableTracker() {
    Tracker::Get().Initialize();
}

bool DynamicDataSetLoader::IsTrackerEnabled() const {
    return Tracker::Get().state() == engine::ar::RuntimeState::Initialized;
}

void DynamicDataSetLoader::DisableTracker() {
    Tracker::Get().Deinitialize();
}

void DynamicDataSetLoader::SetCameraComponent(bool on) {
    if (!ARCamera) return;
    if (auto* camera = ARCamera->GetComponent<engine::ar::TrackerCamera>()) camera->SetEnabled(on);
}

void DynamicDataSetLoader::OpenCamera() {
    Tracker& tracker = Tracker::Get();
    // A running camera is left alone, so repeated calls do no harm. The camera component is
    // enabled before the camera starts; CloseCamera goes the other way round.
    if (tracker.cameraRunning()) return;
    SetCameraComponent(true);
    tracker.StartCamera();
}

void DynamicDataSetLoader::CloseCamera() {
    Tracker& tracker = Tracker::Get();
    if (!tracker.cameraRunning()) return;
    tracker.StopCamera();
    SetCameraComponent(false);
}

void DynamicDataSetLoader::StartLoadAR(const std::string& fileName) {
    // locPath ends in a separator already; the doubled one is harmless.
    externalPath = SysValue::locPath + "/" + fileName;
    // Must come before LoadDataSet, which overwrites dataSet; the unload still needs the old
    // pointer to deactivate that set.
    if (isLoad) UnLoadDataSet();
    RegisterTrackerStartedCallback();
}

void DynamicDataSetLoader::RegisterTrackerStartedCallback() {
    engine::Debug::Log("load");
    LoadDataSet();
}

void DynamicDataSetLoader::LoadDataSet() {
    Tracker& tracker = Tracker::Get();
    dataSet = tracker.CreateDataSet();
    // Either failure returns before isLoad is set and before any target is adopted. The error text
    // can only be read when a set was created.
    if (!dataSet || !dataSet->Load(externalPath, engine::ar::PathStorage::Absolute)) {
        if (dataSet) engine::Debug::LogWarning(dataSet->error());
        engine::Debug::LogError("<color=yellow>Failed to load dataset: '" + dataSetName +
                                "'</color>");
        return;
    }
    tracker.StopTracking();
    // A failed activation or start is only logged: the targets are still adopted and isLoad still
    // becomes true, so a later UnLoadDataSet clears them up.
    if (!tracker.ActivateDataSet(*dataSet))
        engine::Debug::Log("<color=yellow>Failed to Activate DataSet: " + dataSetName + "</color>");
    if (!tracker.StartTracking())
        engine::Debug::Log("<color=yellow>Tracker Failed to Start.</color>");
    AdoptNewTargets();
    isLoad = true;
}

// Objects still named "New Game Object" are the ones this load made; earlier loads' objects
// were renamed and are not taken twice.
void DynamicDataSetLoader::AdoptNewTargets() {
    for (engine::ar::TargetComponent* target : Tracker::Get().Targets()) {
        engine::GameObject& object = target->gameObject();
        if (object.name != kNewObjectName) continue;
        object.name = target->TargetName();
        object.AddComponent<engine::ar::ContentVisibility>();
        auto& handler = object.AddComponent<UETrackableBehaviour>();
        object.SetParent(ARTargetParent);
        object.transform.localPosition = kParkedPosition;
        // Both lists grow together, so one index gives a target's object and its handler.
        ARTargetsObj.push_back(&object);
        ARTargetsCtrl.push_back(&handler);
    }
}

void DynamicDataSetLoader::UnLoadDataSet() {
    Tracker& tracker = Tracker::Get();
    // Taken before the sets are destroyed, so that the last loop still has the targets whose
    // objects must go.
    const std::vector<engine::ar::TargetComponent*> targets = tracker.Targets();
    // Without an initialised tracker or a finished load, the lists and dataSet stay as they are.
    if (tracker.state() != engine::ar::RuntimeState::Initialized || !isLoad) return;
    isLoad = false;
    tracker.StopTracking();
    if (dataSet) tracker.DeactivateDataSet(*dataSet);
    // Every set goes, the one just deactivated included, so none is left behind inactive.
    for (engine::ar::DataSet* set : tracker.DataSets()) {
        tracker.DeactivateDataSet(*set);
        tracker.DestroyDataSet(*set, true);
        engine::Debug::Log("DestroyDataSet");
    }
    for (engine::ar::TargetComponent* target : targets) {
        tracker.DestroyTargetObjects(*target);
        engine::Debug::Log("DestroyImageTarget");
    }
    // The set was destroyed above, so the pointer to it must not be kept; the lists are emptied
    // for the next load to fill from index 0.
    dataSet = nullptr;
    ARTargetsObj = {};
    ARTargetsCtrl = {};
}

}  // namespace app
