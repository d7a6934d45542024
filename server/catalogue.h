// What the app is given to show: the content file list, news, extensions, campus maps and the
// courses of a point, read from the school database for the signed-in pupil.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/records.h"
#include "server/accounts.h"
#include "server/db.h"
#include "server/media.h"

namespace server {

struct PointRef {
    int64_t id = 0;
    std::string title;
    std::string cover;
};

struct CourseRef {
    int64_t id = 0;
    int64_t point_id = 0;
    int type = 0;
};

// The point, if it exists (DATA_NOT_FOUND) and belongs to the pupil's school (UNAUTHORIZED).
PointRef RequirePoint(Database& db, const Pupil& pupil, int64_t point_id);
// The course, under the same two checks.
CourseRef RequireCourse(Database& db, const Pupil& pupil, int64_t course_id);
// The course, which must be one of the point's (DATA_NOT_FOUND otherwise).
CourseRef RequireCourseAt(Database& db, const Pupil& pupil, int64_t point_id, int64_t course_id);
std::vector<CourseRef> CoursesAt(Database& db, int64_t point_id);
// Points of the school's maps, in map order and then point order.
std::vector<PointRef> PointsOf(Database& db, int64_t school_id);

api::FileList ContentList(Database& db, const MediaFolder& media);
api::NewsList News(Database& db, int64_t school_id);
api::ExtList Extensions(Database& db, int64_t school_id);
api::MapList Maps(Database& db, int64_t school_id);
// The courses with their questions and stages; each dictionary word carries the pupil's best
// star count and each pin whether the pupil has finished it.
api::PointList PointCourses(Database& db, const Pupil& pupil, int64_t point_id);

}  // namespace server
