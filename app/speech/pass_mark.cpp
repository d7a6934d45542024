/*
 * Turns the count of tries left into an index into the course's marks and compares a score with
 * the mark found there. The course overload and PassesMark both read the mark through the vector
 * overload.
 */
#include "app/speech/pass_mark.h"

#include <algorithm>

#include "api/records.h"
#include "engine/core/log.h"

namespace app {

float PassMarkInForce(const std::vector<float>& scoreLevels, int wrongCount) {
    if (scoreLevels.empty()) {
        engine::Debug::Log("pass mark: the course has no score_level, every score passes");
        return 0.0f;
    }
    // With marks {80, 70} and wrongCount 0 the index is 2, cut to 1, so 70 is in force.
    const int index = 2 - std::clamp(wrongCount, 0, 2);
    return scoreLevels[std::min<size_t>(static_cast<size_t>(index), scoreLevels.size() - 1)];
}

float PassMarkInForce(const api::PointData* course, int wrongCount) {
    return PassMarkInForce(course ? course->score_level : std::vector<float>{}, wrongCount);
}

bool PassesMark(const std::vector<float>& scoreLevels, int wrongCount, float score, MarkRule rule) {
    // Under Above a score of 0 would fail against the fallback mark 0.
    if (scoreLevels.empty()) return true;
    const float mark = PassMarkInForce(scoreLevels, wrongCount);
    return rule == MarkRule::Above ? score > mark : score >= mark;
}

}  // namespace app
