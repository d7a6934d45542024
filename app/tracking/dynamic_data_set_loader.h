// The tracker wrapper of the main scene: starts and stops the camera, loads one image-target
// data set at a time from the content folder, gives each target an object named after it with
// a status handler, and unloads it all again.
#pragma once
#include <string>
#include <vector>

#include "app/tracking/ue_trackable_behaviour.h"
#include "engine/ar/tracker.h"

namespace app {

class DynamicDataSetLoader : public engine::Component {
  public:
    std::string dataSetName;   // put into the failure log lines
    std::string externalPath;  // the XML of the set being loaded
    std::vector<engine::GameObject*> ARTargetsObj;
    std::vector<UETrackableBehaviour*> ARTargetsCtrl;
    engine::GameObject* ARTargetParent = nullptr;
    bool isLoad = false;
    engine::ar::DataSet* dataSet = nullptr;
    engine::GameObject* ARCamera = nullptr;  // carries the tracker's camera component

    // Where an unloaded target object waits until the tracker places it.
    static constexpr engine::Vec3 kParkedPosition{100, 100, 100};

    void Awake() override;
    void Update() override;

    // The runtime: initialising completes in a later frame; calling again does nothing.
    void EnableTracker();
    bool IsTrackerEnabled() const;
    void DisableTracker();
    void OpenCamera();
    void CloseCamera();

    // Loads the set whose XML is `fileName` in the content folder; its targets are in
    // ARTargetsObj / ARTargetsCtrl on return. A loaded set is unloaded first.
    void StartLoadAR(const std::string& fileName);
    void RegisterTrackerStartedCallback();
    void LoadDataSet();
    void UnLoadDataSet();

  private:
    void AdoptNewTargets();
    void SetCameraComponent(bool on);
};

}  // namespace app
