// One pupil's results in the order they were made: single results (a spoken word with its score,
// stars and recording; a target found; a pin finished) and course runs (a game's points, a
// mission's grade, a visit), and the recordings themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/db.h"
#include "server/teacher/accounts.h"
#include "server/teacher/progress_table.h"

namespace server::teacher {

struct ResultLine {
    std::string time;  // the device's
    std::string kind;  // "word", "target", "pin", "run"
    int64_t course_id = 0;
    std::string course_title;
    std::string point_title;
    std::string item;  // the word's sentence, the target's or pin's title
    std::optional<double> score;
    std::optional<int> stars;
    std::string grade;              // a mission run
    std::optional<int> points;      // a game run
    std::optional<double> seconds;  // a run's time
    std::optional<int64_t> recording_id;
};

struct PupilReport {
    PupilRef pupil;
    std::vector<ResultLine> results;
};

// Refusal 404 unless the teacher may see the pupil.
PupilReport BuildPupilReport(Database& db, const Teacher& teacher, int64_t pupil_id);

// The recording of a spoken word, if the teacher may hear it (nullopt otherwise, as when there
// is no such recording).
std::optional<std::string> RecordingFor(Database& db, const Teacher& teacher, int64_t result_id);

}  // namespace server::teacher
