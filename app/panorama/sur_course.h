// What the panorama driver fills in for the course it loaded, kept beside the course tree
// (SysValue::Mypoint) index for index: parsed positions and directions, loaded pictures and
// sounds. It belongs to the driver and goes with CleanData, so nothing loaded for one run of the
// course can be reached from the next, or from a course list fetched again meanwhile.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

namespace app {

struct PinQuesMedia {
    std::shared_ptr<engine::Texture2D> question_picture2D;
    std::shared_ptr<engine::AudioClip> question_audioWav;
    std::shared_ptr<engine::AudioClip> answer_audioWav;
};

struct StagePinMedia {
    engine::Vec3 point_pos;   // (pos_x, pos_y, -pos_z)
    engine::Vec3 target_rot;  // move pins only
    std::shared_ptr<engine::Texture2D> npc_picture2D;
    std::vector<PinQuesMedia> questions;
};

struct PointStageMedia {
    engine::Vec3 stage_rot;
    std::vector<StagePinMedia> pins;
};

struct PanoCourseMedia {
    std::shared_ptr<engine::Texture2D> picture2D;
    std::vector<PointStageMedia> stages;

    const PointStageMedia* Stage(int index) const;
    const StagePinMedia* Pin(int stage, int pin) const;
};

// A position or direction text read as a decimal number. Text that is not one counts as 0 and
// says so in the log (`what` names the field), so a mistyped pin still shows and the loading
// goes on.
float ParseCoordinate(std::string_view text, std::string_view what);

}  // namespace app
