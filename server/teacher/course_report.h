// How the class did in one course, item by item: for each word, target or pin how many pupils
// tried it and how many attempts were right or wrong; for games and missions, where the app sends
// only counts per run, the runs and the wrong answers by kind.
//   dictionary  right: a take of at least one star; wrong: a take of none
//   AR targets  right: a recognition (there are no wrong ones)
//   game        right and wrong pairs of every run
//   mission     the wrong answers of every run by the kind of stage
//   panorama    right: a finished pin
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/db.h"
#include "server/teacher/scope.h"

namespace server::teacher {

struct ItemLine {
    int64_t id = 0;
    std::string title;
    int pupils = 0;  // who tried it
    int right = 0;
    int wrong = 0;
    double mean_score = -1;  // dictionary: of the takes; -1 where there is no score
};

struct Mistake {
    std::string kind;  // "pairs", "choice", "recording", "text", "sentence", "spell"
    int count = 0;
};

struct CourseReport {
    CourseColumn course;
    int pupils_in_scope = 0;
    int runs = 0;
    std::vector<ItemLine> items;
    std::vector<Mistake> mistakes;  // most common first
};

// Refusal 404 for a course that is not the teacher's school's.
CourseReport BuildCourseReport(Database& db, const Scope& scope, int64_t course_id);

}  // namespace server::teacher
