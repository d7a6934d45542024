// What the mission driver loads for one question and the stages show: the pictures, the sounds,
// the model and the tracked target. It lives beside the course's question list for one run of
// a mission and is released when the mission closes.
#pragma once
#include <memory>

#include "app/tracking/ue_trackable_behaviour.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace app {

// Where a loaded model waits until its stage or its target takes it: far out of every view.
inline constexpr engine::Vec3 kModelParking{1000, 1000, 1000};

// Carried by a loaded answer model so that a handle to it notices when the object goes (a data
// set unloaded with the model still under its target destroys it).
class MissionModelTag : public engine::Component {};

struct MissionQuesMedia {
    std::shared_ptr<engine::Texture2D> question_picture2D;
    std::shared_ptr<engine::Texture2D> answer_picture2D;
    std::shared_ptr<engine::AudioClip> question_audioWav;
    std::shared_ptr<engine::AudioClip> answer_audioWav;
    engine::WeakRef<MissionModelTag> answer_3dObj;
    engine::WeakRef<UETrackableBehaviour> ar_tracker;

    // The model while it exists; nothing when the question has none or it has been destroyed.
    engine::GameObject* Model() const {
        auto* tag = answer_3dObj.get();
        return tag ? &tag->gameObject() : nullptr;
    }
    UETrackableBehaviour* Tracker() const { return ar_tracker.get(); }
};

}  // namespace app
