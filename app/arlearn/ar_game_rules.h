// The rules of the AR matching game that hold whatever shows it: the play order, which question
// a frame judges, the countdown's two labels and the result record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/records.h"

namespace app {

// The play order of n questions: their indexes 0 .. n-1, then 5 n swaps of two positions, each
// the whole part of a random float in [0, n - 0.1], drawn a first, then b.
std::vector<int32_t> ShuffleQuestions(int32_t n);

// The question a frame judges: the first of the n questions, in course order, whose target is
// being tracked; -1 when none is.
int32_t FirstTrackedQuestion(int32_t n, const std::function<bool(int32_t)>& isTracked);

// The countdown's two labels for the seconds left: the whole seconds' tens and units. With 100
// seconds or more the tens label holds every digit but the last ("12" and "3" for 123.4 s), so
// the two labels side by side still read the whole time. With no time left, "0" and "0".
struct CountdownLabels {
    std::string tens;
    std::string units;
    bool operator==(const CountdownLabels&) const = default;
};
CountdownLabels CountdownFor(float TimeCount);

// The result of one game (mode 3) at the point, made now.
api::SendCourse GameResult(int32_t point_id, int32_t course_id, float cost_time, int32_t RightCount,
                           int32_t WrongCount);

}  // namespace app
