/*
 * Decides what a teacher may see and binds it into queries. A teacher with rows in teacher_classes
 * sees those classes, one without sees the whole school; the class query here and kPupilInScope
 * both apply this rule and must change together. The Bind methods fill the numbered parameters in
 * the fixed order the SQL conditions expect, and the Require functions turn anything out of scope
 * into a 404.
 */
#include "server/teacher/scope.h"

#include "server/teacher/refusal.h"

namespace server::teacher {

void Scope::BindPupils(Statement& statement) const {
    statement.Bind(teacher.school_id, teacher.id, class_id);
}

namespace {

// Times are compared as text, and "2024-05-31 14:00:00" sorts after "2024-05-31", so the bare day
// would cut off its own results. Empty stays empty, which the range condition reads as open.
std::string EndOfDay(const std::string& day) {
    return day.empty() ? std::string() : day + " 23:59:59";
}

}  // namespace

void Scope::BindPupilsAndRange(Statement& statement) const {
    statement.Bind(teacher.school_id, teacher.id, class_id, first_day, EndOfDay(last_day));
}

// For queries with one value of their own, which must be written as ?6 because the scope takes the
// first five.
void Scope::BindPupilsRangeAnd(Statement& statement, int64_t sixth) const {
    statement.Bind(teacher.school_id, teacher.id, class_id, first_day, EndOfDay(last_day), sixth);
}

std::vector<ClassRef> VisibleClasses(Database& db, const Teacher& teacher) {
    auto query = db.Prepare(
        "SELECT c.id, c.name FROM classes c WHERE c.school_id = ?1 AND (NOT EXISTS (SELECT 1 FROM "
        "teacher_classes tc WHERE tc.teacher_id = ?2) OR c.id IN (SELECT tc.class_id FROM "
        "teacher_classes tc WHERE tc.teacher_id = ?2)) ORDER BY c.name, c.id");
    query.Bind(teacher.school_id, teacher.id);
    std::vector<ClassRef> classes;
    while (query.Step()) classes.push_back({query.Int(0), query.Text(1)});
    return classes;
}

void RequirePupilInScope(Database& db, const Teacher& teacher, int64_t pupil_id) {
    auto query =
        db.Prepare(std::string("SELECT 1 FROM pupils p WHERE p.id = ?4 AND ") + kPupilInScope);
    // Class 0 switches the class filter off. No range is bound here, so ?4 is free for the pupil's
    // id.
    query.Bind(teacher.school_id, teacher.id, int64_t{0}, pupil_id);
    if (!query.Step()) throw Refusal(404, "not_found", "no such pupil");
}

void RequireClassInScope(Database& db, const Teacher& teacher, int64_t class_id) {
    if (class_id == 0) return;
    for (const auto& visible : VisibleClasses(db, teacher))
        if (visible.id == class_id) return;
    throw Refusal(404, "not_found", "no such class");
}

// Hidden maps, points and courses are left out, and point 0 means all points. Ids break ties in
// the order, so courses of one point stay together even when two points have the same ord; Session
// relies on that.
std::vector<CourseColumn> CourseColumns(Database& db, int64_t school_id, int64_t point_id) {
    auto query = db.Prepare(
        "SELECT c.id, c.type, c.title, p.id, p.title, m.title FROM courses c "
        "JOIN points p ON p.id = c.point_id JOIN maps m ON m.id = p.map_id "
        "WHERE m.school_id = ?1 AND (?2 = 0 OR p.id = ?2) AND m.hidden = 0 AND p.hidden = 0 "
        "AND c.hidden = 0 ORDER BY m.ord, m.id, p.ord, p.id, c.ord, c.id");
    query.Bind(school_id, point_id);
    std::vector<CourseColumn> columns;
    while (query.Step())
        columns.push_back({query.Int(0), static_cast<int>(query.Int(1)), query.Text(2),
                           query.Int(3), query.Text(4), query.Text(5)});
    // No columns can mean a point with nothing visible or a point that is not the school's. The
    // second query tells them apart: the first gives an empty list, the other a 404.
    if (point_id != 0 && columns.empty()) {
        auto point = db.Prepare(
            "SELECT 1 FROM points p JOIN maps m ON m.id = p.map_id WHERE p.id = ?1 AND "
            "m.school_id = ?2");
        point.Bind(point_id, school_id);
        if (!point.Step()) throw Refusal(404, "not_found", "no such point");
    }
    return columns;
}

}  // namespace server::teacher
