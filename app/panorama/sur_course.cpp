/*
 * Looks up loaded media by stage and pin index with bounds checks, and reads coordinates from
 * text.
 */
#include "app/panorama/sur_course.h"

#include <string>

#include "api/formats.h"
#include "engine/core/log.h"

namespace app {

// The result points into the vector, so it must not be kept across a change of stages.
const PointStageMedia* PanoCourseMedia::Stage(int index) const {
    if (index < 0 || index >= static_cast<int>(stages.size())) return nullptr;
    return &stages[static_cast<size_t>(index)];
}

// A bad stage and a bad pin both give nullptr, so callers need only one check.
const StagePinMedia* PanoCourseMedia::Pin(int stage, int pin) const {
    const PointStageMedia* s = Stage(stage);
    if (!s || pin < 0 || pin >= static_cast<int>(s->pins.size())) return nullptr;
    return &s->pins[static_cast<size_t>(pin)];
}

float ParseCoordinate(std::string_view text, std::string_view what) {
    if (auto value = api::ParseDecimal(text)) return *value;
    engine::Debug::LogWarning("panorama: " + std::string(what) + " \"" + std::string(text) +
                              "\" is not a number; 0 is used");
    return 0;
}

}  // namespace app
