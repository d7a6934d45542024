/*
 * Free functions that keep no state of their own. They turn a question count, a tracking test, the
 * seconds left or the final counts into an order, an index, two labels or a record.
 */
#include "app/arlearn/ar_game_rules.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "app/net/net_uploads.h"
#include "engine/app/application.h"

namespace app {

std::vector<int32_t> ShuffleQuestions(int32_t n) {
    std::vector<int32_t> order(n > 0 ? n : 0);
    std::iota(order.begin(), order.end(), 0);
    // Keeps the truncated positions below n: for n = 5 the top is 4.9, so the largest index is 4.
    // With n of 0 or less the loop never runs.
    const float top = static_cast<float>(n) - 0.1f;
    for (int32_t swap = 0; swap < 5 * n; ++swap) {
        const auto a = static_cast<int32_t>(engine::Random::Range(0.0f, top));
        const auto b = static_cast<int32_t>(engine::Random::Range(0.0f, top));
        std::swap(order[a], order[b]);
    }
    return order;
}

int32_t FirstTrackedQuestion(int32_t n, const std::function<bool(int32_t)>& isTracked) {
    for (int32_t i = 0; i < n; ++i)
        if (isTracked(i)) return i;
    return -1;
}

CountdownLabels CountdownFor(float TimeCount) {
    // Written as a negated test so that NaN also ends here instead of reaching the integer cast.
    if (!(TimeCount > 0)) return {"0", "0"};
    // A time limit beyond what an int32 holds (or infinite) shows the longest countdown.
    constexpr float kLongestCountdown = 1e9f;
    const auto whole = static_cast<int32_t>(std::min(TimeCount, kLongestCountdown));
    return {std::to_string(whole / 10), std::to_string(whole % 10)};
}

api::SendCourse GameResult(int32_t point_id, int32_t course_id, float cost_time, int32_t RightCount,
                           int32_t WrongCount) {
    api::SendCourse record;
    record.point_id = point_id;
    record.course_id = course_id;
    record.mode = 3;
    record.cost_time = cost_time;
    record.count_correct_pair = RightCount;
    record.count_wrong_pair = WrongCount;
    record.create_time = CreateTimeNow();
    return record;
}

}  // namespace app
