// The pass mark in force for a spoken answer, shared by every screen that judges one (the
// mission's read-aloud stage and the panorama's speaking question).
//
// A course gives three marks in score_level, one per try: a stage opens with WrongCount 2 and
// lowers it by one per failed try down to 0, and the mark in force is score_level[2 - WrongCount].
// Courses written by hand may hold fewer marks: then the last mark present stands for the missing
// ones. A course with no marks at all judges against 0, so that a pupil is never stranded on a
// question nobody can pass; a log line names the course's fault.
//
// The screens compare differently: the mission's stage passes a score at the mark or above, the
// panorama's question only above it. Without marks both pass every score, 0 included.
#pragma once
#include <vector>

namespace api {
struct PointData;
}

namespace app {

float PassMarkInForce(const std::vector<float>& scoreLevels, int wrongCount);
// The same for a course's marks; no course judges as a course with no marks.
float PassMarkInForce(const api::PointData* course, int wrongCount);

enum class MarkRule { AtOrAbove, Above };
bool PassesMark(const std::vector<float>& scoreLevels, int wrongCount, float score, MarkRule rule);

}  // namespace app
