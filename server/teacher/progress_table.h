// The class at a glance: one row per pupil in scope, one column per course, each cell the
// pupil's latest result in the range of days, and the time the time counts add up to.
//   dictionary  stars: the mean of each word's latest stars; done when every word has one
//   AR targets  the targets recognised; done when all are
//   game        the latest run's points; done when it matched every pair
//   mission     the latest run's grade; done once a run was finished
//   panorama    the dialogue, info-card and question pins finished; done when all are
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/db.h"
#include "server/teacher/scope.h"

namespace server::teacher {

struct ProgressCell {
    bool started = false;
    bool done = false;
    int items_done = 0;
    int items = 0;
    std::optional<double> stars;  // dictionary
    std::optional<int> points;    // game
    std::string grade;            // mission
    double share = 0;             // 0 to 1: what the band is taken from
    std::string band;             // "good", "fair", "weak" or "none" (not started)
    double seconds = 0;           // from the time counts
    std::string last_time;        // the latest result's device time
};

struct PupilRef {
    int64_t id = 0;
    std::string account;
    std::string name;
    std::string class_name;
    bool suspended = false;
};
struct PupilRow {
    PupilRef pupil;
    std::vector<ProgressCell> cells;  // one per column
};

struct ProgressTable {
    std::vector<CourseColumn> columns;
    std::vector<PupilRow> rows;
};

// The pupils in scope, by class and name.
std::vector<PupilRef> PupilsInScope(Database& db, const Scope& scope);

ProgressTable BuildProgressTable(Database& db, const Scope& scope);

// The band of a share: good from 0.85, fair from 0.6, else weak.
std::string BandOf(double share);

}  // namespace server::teacher
