/*
 * Runs the AR session: it holds the data sets and target components, and passes what the source
 * observes to them. Poll does the work of a frame: it completes a pending Initialize, hands the
 * source the list of targets to look for, then gives each target its observation through Report,
 * which moves the object and calls its handlers. Camera, tracking and new data sets are refused
 * until a Poll has followed Initialize. A data set must be loaded before it is activated, and its
 * first activation creates the target objects.
 */
#include "engine/ar/tracker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/ar/data_set_file.h"
#include "engine/ar/simulated_source.h"

namespace engine::ar {

namespace {

// The target database's bytes, its header looked at before the rest is read: a file that is
// not one, or is larger than any real one, is refused without reading it whole.
std::optional<std::vector<uint8_t>> ReadTargetDatabaseFile(const std::string& path,
                                                           std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        why = "cannot read the target database " + path;
        return std::nullopt;
    }
    if (size > kMaxTargetDatabaseBytes) {
        why = "the target database " + path + " is larger than " +
              std::to_string(kMaxTargetDatabaseBytes) + " bytes";
        return std::nullopt;
    }
    // A file shorter than the header yields a buffer of its own length, so the header check sees
    // only bytes the file really has.
    std::vector<uint8_t> bytes(std::min<uintmax_t>(size, kTargetDatabaseHeaderBytes));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!IsTargetDatabaseHeader(bytes, why)) return std::nullopt;
    // From here the size must be at least kTargetDatabaseHeaderBytes, or the subtraction below
    // would wrap around.
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()) + kTargetDatabaseHeaderBytes,
            static_cast<std::streamsize>(size - kTargetDatabaseHeaderBytes));
    // Cut to what was actually read, so a file that ends early does not leave zeros at the end
    // passing for data.
    bytes.resize(kTargetDatabaseHeaderBytes + static_cast<size_t>(in.gcount()));
    return bytes;
}

bool HasPose(TargetStatus status) {
    return status != TargetStatus::NoPose;
}

}  // namespace

// --- target components ---

void TargetComponent::RegisterHandler(StatusHandler* handler) {
    // Null and repeated registrations are ignored, so a handler hears each change once.
    if (!handler) return;
    for (const auto& h : handlers_)
        if (h.get() == handler) return;
    handlers_.emplace_back(handler);
}

void TargetComponent::UnregisterHandler(StatusHandler* handler) {
    std::erase_if(handlers_, [handler](const auto& h) { return h.get() == handler; });
}

// Entries of destroyed handlers can linger until the next status change, so only the live ones are
// counted.
size_t TargetComponent::handlerCount() const {
    return std::count_if(handlers_.begin(), handlers_.end(),
                         [](const auto& h) { return h.get() != nullptr; });
}

void TargetComponent::Report(const Observation& seen) {
    // The transform is written before any handler runs, so handlers find the object at its new
    // place. When the pose is lost, the object stays where it was last seen.
    if (HasPose(seen.status)) {
        pose_ = seen.pose;
        gameObject().transform.localPosition = seen.pose.position;
        gameObject().transform.localRotation = seen.pose.rotation;
    }
    if (seen.status == status_) return;
    // The new status is stored before the calls, so a handler that reads it back sees the same
    // value it is passed.
    const int previous = static_cast<int>(status_);
    status_ = seen.status;
    // A handler may destroy objects, this one included: the destroyed ones are dropped and
    // never called again.
    std::erase_if(handlers_, [](const auto& h) { return h.get() == nullptr; });
    // A copy, because handlers may register or unregister during the loop. One added now waits for
    // the next change, and one unregistered now may still be called for this one.
    const auto handlers = handlers_;
    for (const auto& h : handlers) {
        if (IsDestroyed()) return;
        if (StatusHandler* handler = h.get())
            handler->OnTrackableStateChanged(previous, static_cast<int>(status_));
    }
}

// --- data sets ---

bool DataSet::Load(const std::string& path, PathStorage storage) {
    path_ =
        storage == PathStorage::Absolute ? path : Application::persistentDataPath() + "/" + path;
    // Cleared before anything is read, so a failed reload leaves the set unloaded and
    // ActivateDataSet refuses it.
    loaded_ = false;
    targets_.clear();
    auto description = ReadDataSetXml(path_, error_);
    if (!description) return false;
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    // The database is looked for beside the description: "data/set.xml" naming "set.dat" reads
    // "data/set.dat".
    const std::string databasePath = folder + "/" + description->database;
    const auto bytes = ReadTargetDatabaseFile(databasePath, error_);
    if (!bytes) return false;
    auto pictures = ReadTargetDatabase(*bytes, error_);
    if (!pictures) return false;
    // The description decides which targets exist. Database pictures it does not name are ignored,
    // while a named one without a picture fails the load. After a failure here targets_ may hold
    // the earlier ones, so loaded_ is what tells whether the set is complete.
    for (const auto& target : description->targets) {
        auto record = std::find_if(pictures->begin(), pictures->end(),
                                   [&](const auto& p) { return p.name == target.name; });
        if (record == pictures->end()) {
            error_ = "the target database has no picture of " + target.name;
            return false;
        }
        auto picture = std::make_shared<Texture2D>();
        if (!picture->LoadImage(record->image, &error_)) {
            error_ = "the picture of " + target.name + " does not decode: " + error_;
            return false;
        }
        picture->name = target.name;
        targets_.push_back({target.name, target.size, std::move(picture)});
    }
    error_.clear();
    loaded_ = true;
    return true;
}

// --- the tracker ---

Tracker::Tracker() : source_(std::make_unique<SimulatedSource>()) {}
Tracker::~Tracker() = default;

Tracker& Tracker::Get() {
    return Engine::Get().Service<Tracker>();
}

void Tracker::Initialize() {
    // Only a request: the next Poll completes it. Calling this again in a later state changes
    // nothing.
    if (state_ == RuntimeState::NotInitialized) state_ = RuntimeState::Initializing;
}

void Tracker::Deinitialize() {
    if (state_ == RuntimeState::NotInitialized) return;
    StopCamera();
    StopTracking();
    // DataSets() returns a separate list, so DestroyDataSet can erase from dataSets_ during the
    // loop.
    for (DataSet* set : DataSets()) DestroyDataSet(*set, true);
    state_ = RuntimeState::NotInitialized;
}

bool Tracker::StartCamera() {
    if (state_ != RuntimeState::Initialized) return false;
    // Starting a running camera succeeds without telling the source twice, so its start and stop
    // calls stay paired.
    if (!cameraRunning_) {
        cameraRunning_ = true;
        source_->CameraStarted();
    }
    return true;
}

bool Tracker::StopCamera() {
    if (!cameraRunning_) return false;
    cameraRunning_ = false;
    source_->CameraStopped();
    return true;
}

bool Tracker::SetFocusMode(FocusMode mode) {
    if (!cameraRunning_) return false;
    focusMode_ = mode;
    // Counts each request made while the camera runs, even one that repeats the current mode.
    ++focusRequests_;
    source_->FocusModeChanged(mode);
    return true;
}

bool Tracker::StartTracking() {
    if (state_ != RuntimeState::Initialized) return false;
    // Does not depend on the camera: Poll looks for targets only while both are on, and they may
    // be started in either order.
    tracking_ = true;
    return true;
}

void Tracker::StopTracking() {
    tracking_ = false;
}

DataSet* Tracker::CreateDataSet() {
    if (state_ != RuntimeState::Initialized) return nullptr;
    // The tracker keeps ownership. Each set is allocated by itself, so the returned pointer
    // survives growth of the list and ends with DestroyDataSet.
    dataSets_.push_back(std::make_unique<DataSet>());
    return dataSets_.back().get();
}

bool Tracker::ActivateDataSet(DataSet& set) {
    if (!set.loaded_) return false;
    set.active_ = true;
    // Objects are made once per set, so activating it again after DeactivateDataSet brings the
    // existing ones back into use.
    if (!set.objectsMade_) MakeTargetObjects(set);
    return true;
}

bool Tracker::DeactivateDataSet(DataSet& set) {
    if (!set.active_) return false;
    // The objects remain; the next Poll finds their set inactive and reports them without a pose.
    set.active_ = false;
    return true;
}

void Tracker::MakeTargetObjects(DataSet& set) {
    set.objectsMade_ = true;
    for (const TargetInfo& info : set.targets_) {
        GameObject& object = Engine::Get().CreateObject("New Game Object");
        auto& target = object.AddComponent<TargetComponent>();
        target.info_ = info;
        // A plain pointer back to the set, which DestroyDataSet must clear before the set goes.
        target.dataSet_ = &set;
        targets_.emplace_back(&target);
    }
}

bool Tracker::DestroyDataSet(DataSet& set, bool destroyTargets) {
    auto owned = std::find_if(dataSets_.begin(), dataSets_.end(),
                              [&](const auto& p) { return p.get() == &set; });
    if (owned == dataSets_.end()) return false;
    for (TargetComponent* target : Targets()) {
        if (target->dataSet_ != &set) continue;
        // Cleared even for targets that are kept, since the set is freed below. Without a set they
        // fail Poll's active test and get no pose again.
        target->dataSet_ = nullptr;
        if (destroyTargets) Destroy(target->gameObject());
    }
    dataSets_.erase(owned);
    return true;
}

std::vector<DataSet*> Tracker::DataSets() const {
    std::vector<DataSet*> sets;
    for (const auto& s : dataSets_) sets.push_back(s.get());
    return sets;
}

std::vector<DataSet*> Tracker::ActiveDataSets() const {
    std::vector<DataSet*> sets;
    for (const auto& s : dataSets_)
        if (s->active_) sets.push_back(s.get());
    return sets;
}

std::vector<TargetComponent*> Tracker::Targets() const {
    std::vector<TargetComponent*> live;
    for (const auto& t : targets_)
        if (TargetComponent* target = t.get()) live.push_back(target);
    return live;
}

void Tracker::DestroyTargetObjects(TargetComponent& target) {
    // Takes every live target with this name in the same data set, the given one included. Targets
    // of that name in other sets stay.
    for (TargetComponent* other : Targets())
        if (other->TargetName() == target.TargetName() && other->dataSet_ == target.dataSet_)
            Destroy(other->gameObject());
}

void Tracker::SetSource(std::unique_ptr<TrackerSource> source) {
    if (!source) source = std::make_unique<SimulatedSource>();
    // A running camera carries over: the old source is told to stop before it is freed, and the
    // new one is started in its place. Pointers obtained from simulated() end with the old source.
    if (cameraRunning_) source_->CameraStopped();
    source_ = std::move(source);
    if (cameraRunning_) source_->CameraStarted();
}

SimulatedSource* Tracker::simulated() {
    // Null when another kind of source is in use.
    return dynamic_cast<SimulatedSource*>(source_.get());
}

std::vector<TrackerSource::Seen> Tracker::Seen() const {
    std::vector<TrackerSource::Seen> seen;
    for (TargetComponent* target : Targets())
        if (HasPose(target->status_))
            seen.push_back({&target->info_, {target->status_, target->pose_}});
    return seen;
}

void Tracker::Poll() {
    std::erase_if(targets_, [](const auto& t) { return t.get() == nullptr; });
    if (state_ == RuntimeState::Initializing) {
        // This Poll only completes the start and reports nothing, so StartCamera called right
        // after Initialize, in the same frame, still returns false.
        state_ = RuntimeState::Initialized;  // seen from the frame after Initialize
        return;
    }
    const bool looking = state_ == RuntimeState::Initialized && cameraRunning_ && tracking_;
    // A disabled target component is not tracked: it loses its pose, and is found again once
    // enabled, as the tracker does with a target switched off.
    auto active = [](const TargetComponent& target) {
        return target.dataSet_ && target.dataSet_->active_ && target.enabled();
    };
    const std::vector<TargetComponent*> targets = Targets();
    if (looking) {
        // The source gets the whole list before the first Observe, so it can treat the frame once
        // for all targets.
        std::vector<const TargetInfo*> lookedFor;
        for (TargetComponent* target : targets)
            if (!target->IsDestroyed() && active(*target)) lookedFor.push_back(&target->info_);
        source_->BeginFrame(lookedFor);
    }
    // Components made or destroyed by a callback wait for the next frame.
    for (TargetComponent* target : targets) {
        // A handler called for an earlier target may have destroyed this one. For the same reason
        // `active` is asked again below, so a set deactivated by a handler counts at once, while
        // `looking` stays fixed: StopTracking from a handler takes effect at the next Poll.
        if (target->IsDestroyed()) continue;
        target->Report(looking && active(*target) ? source_->Observe(target->info_)
                                                  : Observation{});
    }
}

}  // namespace engine::ar
