// What one request of the teacher page looks at: the teacher's school (or classes), narrowed to
// one class, one point and a range of days. Every query of results binds the scope's parameters
// first, in this order: ?1 school, ?2 teacher, ?3 class (0: all), ?4 first day, ?5 last day
// ('' : open); pupils are aliased p and results r.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/db.h"
#include "server/teacher/accounts.h"

namespace server::teacher {

// The pupil p is one the teacher may see, in the class asked for.
inline constexpr const char* kPupilInScope =
    "p.school_id = ?1 AND (NOT EXISTS (SELECT 1 FROM teacher_classes tc WHERE tc.teacher_id = ?2) "
    "OR p.class_id IN (SELECT tc.class_id FROM teacher_classes tc WHERE tc.teacher_id = ?2)) "
    "AND (?3 = 0 OR p.class_id = ?3)";
// The result r was made (on the device's clock) within the days asked for.
inline constexpr const char* kResultInRange =
    "(?4 = '' OR r.create_time >= ?4) AND (?5 = '' OR r.create_time <= ?5)";

struct Scope {
    Teacher teacher;
    int64_t class_id = 0;
    int64_t point_id = 0;
    std::string first_day;  // "yyyy-MM-dd" or empty
    std::string last_day;

    // Binds ?1 to ?3, or ?1 to ?5 with the range.
    void BindPupils(Statement& statement) const;
    void BindPupilsAndRange(Statement& statement) const;
    // ?1 to ?5, and ?6.
    void BindPupilsRangeAnd(Statement& statement, int64_t sixth) const;
};

struct ClassRef {
    int64_t id = 0;
    std::string name;
};
// The classes the teacher may see.
std::vector<ClassRef> VisibleClasses(Database& db, const Teacher& teacher);

// Throws Refusal 404 unless the pupil is one the teacher may see.
void RequirePupilInScope(Database& db, const Teacher& teacher, int64_t pupil_id);
// Throws Refusal 404 unless the class is one the teacher may see (0 passes).
void RequireClassInScope(Database& db, const Teacher& teacher, int64_t class_id);

struct CourseColumn {
    int64_t id = 0;
    int type = 0;
    std::string title;
    int64_t point_id = 0;
    std::string point_title;
    std::string map_title;
};
// The school's visible courses in map, point and course order; of one point when point_id is
// not 0 (which must be the school's: Refusal 404).
std::vector<CourseColumn> CourseColumns(Database& db, int64_t school_id, int64_t point_id);

}  // namespace server::teacher
