// The image-target tracker: its runtime, the camera device, the object tracker, data sets and
// one target component per target, with a status callback to each target's handlers.
//
// The tracker is an engine service polled every frame just before tasks resume, so status
// callbacks arrive there, on the main thread. Where target states come from is a TrackerSource:
// the simulated one (automation and tests set each target's state) unless another is plugged in
// with SetSource; nothing above the tracker knows which it is.
//
// Poses (docs/ar-dataset.md): the AR camera is the origin, +x right, +y up, +z forward; a
// target lies in its own x-z plane, centred, +x towards the picture's right edge, +z towards its
// top edge, +y out of its printed face; lengths are in the units of the data set's sizes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"

namespace engine {
class Frame;
struct FrameRect;
}  // namespace engine

namespace engine::ar {

// The runtime's state codes.
enum class RuntimeState { NotInitialized = 0, Initializing = 1, Initialized = 2 };
// A target's status codes, as the callbacks report them.
enum class TargetStatus { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };
enum class FocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };
// Where a data set's path is looked up.
enum class PathStorage { Absolute, DataFolder };

struct Pose {
    Vec3 position;
    Quaternion rotation;
};

// What the tracker knows of one target of a loaded data set.
struct TargetInfo {
    std::string name;
    Vec2 size;  // printed width and height in the data set's units
    std::shared_ptr<Texture2D> picture;
};

struct Observation {
    TargetStatus status = TargetStatus::NoPose;
    Pose pose;
};

// Receives the status changes of one target (previous and new status codes).
class StatusHandler {
  public:
    virtual ~StatusHandler() = default;
    virtual void OnTrackableStateChanged(int previousStatus, int newStatus) = 0;
};

class DataSet;

// The tracker's component on the scene object of one target. The tracker creates the object,
// named "New Game Object", when the target's data set is first activated; while the target has a
// pose the tracker writes it into the object's transform.
class TargetComponent : public Component {
  public:
    const TargetInfo& target() const { return info_; }
    const std::string& TargetName() const { return info_.name; }
    TargetStatus status() const { return status_; }
    // The last pose reported; meaningful while the status is not NoPose.
    const Pose& pose() const { return pose_; }
    DataSet* dataSet() const { return dataSet_; }

    // Handlers hear every later status change until they unregister or are destroyed.
    void RegisterHandler(StatusHandler* handler);
    void UnregisterHandler(StatusHandler* handler);
    size_t handlerCount() const;

  private:
    friend class Tracker;
    void Report(const Observation& seen);
    TargetInfo info_;
    DataSet* dataSet_ = nullptr;
    TargetStatus status_ = TargetStatus::NoPose;
    Pose pose_;
    std::vector<WeakRef<StatusHandler>> handlers_;
};

class DataSet {
  public:
    // Reads the description at path and its target database; false, with error() set, when
    // either cannot be read, is not in our format, or lacks a target's picture.
    bool Load(const std::string& path, PathStorage storage);
    bool loaded() const { return loaded_; }
    bool active() const { return active_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    const std::vector<TargetInfo>& targets() const { return targets_; }

  private:
    friend class Tracker;
    std::string path_, error_;
    bool loaded_ = false, active_ = false, objectsMade_ = false;
    std::vector<TargetInfo> targets_;
};

// Where target states and the camera picture come from.
class TrackerSource {
  public:
    struct Seen {
        const TargetInfo* target;
        Observation observation;
    };
    virtual ~TrackerSource() = default;
    virtual void CameraStarted() {}
    virtual void CameraStopped() {}
    virtual void FocusModeChanged(FocusMode) {}
    // Once a frame before the targets are observed, with every target looked for (active ones),
    // so a source that sees can process the frame once for all of them.
    virtual void BeginFrame(const std::vector<const TargetInfo*>& /*looking*/) {}
    // What the camera sees of the target in this frame; asked only while the camera runs and
    // the object tracker is started.
    virtual Observation Observe(const TargetInfo& target) = 0;
    // The camera's picture of this frame over `box` (frame pixels, y down), given what is
    // tracked; drawn only while the camera runs. `verticalFovDegrees` is the view's.
    virtual void DrawCameraPicture(Frame& frame, const FrameRect& box, float verticalFovDegrees,
                                   const std::vector<Seen>& seen) = 0;
};

class SimulatedSource;

class Tracker : public FrameService {
  public:
    Tracker();
    ~Tracker() override;
    // The engine's tracker.
    static Tracker& Get();

    // --- runtime: initialising takes until the next frame; a second call changes nothing ---
    void Initialize();
    void Deinitialize();
    RuntimeState state() const { return state_; }

    // --- camera device (needs the initialised runtime) ---
    bool StartCamera();
    bool StopCamera();
    bool cameraRunning() const { return cameraRunning_; }
    // False while the camera is not running.
    bool SetFocusMode(FocusMode mode);
    FocusMode focusMode() const { return focusMode_; }
    // How many times a focus mode has been applied since the tracker was made.
    int focusModeRequests() const { return focusRequests_; }

    // --- object tracker ---
    bool StartTracking();
    void StopTracking();
    bool tracking() const { return tracking_; }

    // --- data sets (need the initialised runtime) ---
    DataSet* CreateDataSet();
    // Activating makes the targets' objects the first time; false for a set not loaded.
    bool ActivateDataSet(DataSet& set);
    bool DeactivateDataSet(DataSet& set);
    // Destroys the set, and with destroyTargets the objects of its targets too.
    bool DestroyDataSet(DataSet& set, bool destroyTargets);
    std::vector<DataSet*> ActiveDataSets() const;
    std::vector<DataSet*> DataSets() const;

    // --- target components (every live one, in the order they were made) ---
    std::vector<TargetComponent*> Targets() const;
    // Destroys the objects of every component of the component's target name and set.
    void DestroyTargetObjects(TargetComponent& target);

    // --- source ---
    void SetSource(std::unique_ptr<TrackerSource> source);
    TrackerSource& source() { return *source_; }
    // The simulated source when it is the one in use, else null.
    SimulatedSource* simulated();
    // What the camera view draws: the tracked targets and their poses.
    std::vector<TrackerSource::Seen> Seen() const;

    void Poll() override;

  private:
    void MakeTargetObjects(DataSet& set);

    RuntimeState state_ = RuntimeState::NotInitialized;
    bool cameraRunning_ = false, tracking_ = false;
    FocusMode focusMode_ = FocusMode::Normal;
    int focusRequests_ = 0;
    std::vector<std::unique_ptr<DataSet>> dataSets_;
    std::vector<WeakRef<TargetComponent>> targets_;  // read as null once destroyed
    std::unique_ptr<TrackerSource> source_;
};

}  // namespace engine::ar
