/*
 * Guards access to points and courses and builds the app's lists from SQL rows. The Require
 * functions throw ApiFailure rather than return an unusable reference, so code after them can rely
 * on the result. The list builders read parent rows first and then run further queries with each
 * parent's id to attach its children. PointCourses goes deepest: point check, courses, then each
 * course's questions with options and its stages with pins and pin questions. Nothing is kept
 * between calls; all state is in the Database passed in.
 */
#include "server/catalogue.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "server/errors.h"
#include "server/rows.h"
#include "server/store.h"

namespace server {

namespace {

void RequireSameSchool(const Pupil& pupil, int64_t school_id) {
    if (school_id != pupil.school_id)
        throw ApiFailure(ErrorType::kUnauthorized, "the point belongs to another school");
}

// Parses without exceptions: malformed text gives a discarded value, which is not an array, so the
// result is empty. Elements that aren't numbers are dropped and later ones move up: [60, "x", 90]
// gives 60, 90.
std::vector<float> ScoreLevels(const std::string& text) {
    std::vector<float> levels;
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_array())
        for (auto& value : json)
            if (value.is_number()) levels.push_back(value.get<float>());
    return levels;
}

// Best stars by question id, from the pupil's results of kind 1. A question without such a result
// has no entry, which differs from an entry of 0 stars.
std::unordered_map<int64_t, int> BestStars(Database& db, int64_t pupil_id, int64_t course_id) {
    std::unordered_map<int64_t, int> best;
    auto query = db.Prepare(
        "SELECT r.question_id, MAX(r.stars) FROM single_results r "
        "JOIN questions q ON q.id = r.question_id "
        "WHERE r.pupil_id = ?1 AND r.kind = 1 AND q.course_id = ?2 GROUP BY r.question_id");
    query.Bind(pupil_id, course_id);
    while (query.Step()) best[query.Int(0)] = static_cast<int>(query.Int(1));
    return best;
}

std::vector<api::PointQues> Questions(Database& db, const Pupil& pupil, int64_t course_id) {
    auto questions = ReadRows<api::PointQues>(
        db,
        "SELECT id AS question_id, mode, title_chi, title_eng, content, cover, audio, "
        "question_title, question_video, question_audio, question_picture, answer_title, "
        "answer_3d, answer_picture, answer_video, answer_audio, database_id "
        "FROM questions WHERE course_id = ?1 AND hidden = 0 ORDER BY ord, id",
        course_id);
    // Fetched once for the whole course, so the loop needs only a lookup per question; a question
    // missing from the map keeps the record's default best_record.
    auto best = BestStars(db, pupil.id, course_id);
    for (auto& q : questions) {
        if (auto it = best.find(q.question_id); it != best.end()) q.best_record = it->second;
        q.question_options = ReadRows<api::PointQuesOpts>(
            db, "SELECT option FROM question_options WHERE question_id = ?1 ORDER BY ord",
            q.question_id);
    }
    return questions;
}

std::vector<api::PinQues> PinQuestions(Database& db, int64_t pin_id) {
    auto items = ReadRows<api::PinQues>(
        db,
        "SELECT id AS question_id, mode, question_title, question_video, question_audio, "
        "question_picture, question_content, answer_title, answer_audio FROM pin_questions "
        "WHERE pin_id = ?1 ORDER BY ord, id",
        pin_id);
    for (auto& item : items)
        item.question_options = ReadRows<api::PinQuesOpts>(
            db, "SELECT option FROM pin_question_options WHERE pin_question_id = ?1 ORDER BY ord",
            item.question_id);
    return items;
}

// The course's visible stages, each with its visible pins, and each pin with its questions. Hidden
// stages are dropped by the first query, so their pins are never read.
std::vector<api::PointStages> Stages(Database& db, const Pupil& pupil, int64_t course_id) {
    auto stages = ReadRows<api::PointStages>(
        db,
        "SELECT id AS stage_id, title, picture, default_x AS stage_default_x, "
        "default_y AS stage_default_y, default_z AS stage_default_z FROM stages "
        "WHERE course_id = ?1 AND hidden = 0 ORDER BY ord, id",
        course_id);
    for (auto& stage : stages) {
        // Here ?1 is the stage and ?2 the pupil. EXISTS yields 1 as soon as one result of kind 5
        // links this pupil to the pin, and 0 otherwise, so repeated results don't duplicate the
        // pin's row.
        stage.pins = ReadRows<api::StagePins>(
            db,
            "SELECT p.id AS pin_id, p.mode, p.pos_x, p.pos_y, p.pos_z, p.angle, "
            "p.target_stage_id, p.target_x AS target_stage_x, p.target_y AS target_stage_y, "
            "p.target_z AS target_stage_z, p.npc_name, p.npc_picture, "
            "EXISTS(SELECT 1 FROM single_results r WHERE r.pupil_id = ?2 AND r.kind = 5 "
            "AND r.pin_id = p.id) AS is_finished "
            "FROM pins p WHERE p.stage_id = ?1 AND p.hidden = 0 ORDER BY p.ord, p.id",
            static_cast<int64_t>(stage.stage_id), pupil.id);
        for (auto& pin : stage.pins) pin.questions = PinQuestions(db, pin.pin_id);
    }
    return stages;
}

}  // namespace

// A point on a hidden map counts as missing, even if the point itself is visible. Existence is
// tested before the school, so a hidden point of another school gives DATA_NOT_FOUND, not
// UNAUTHORIZED.
PointRef RequirePoint(Database& db, const Pupil& pupil, int64_t point_id) {
    auto query = db.Prepare(
        "SELECT p.title, p.cover, m.school_id FROM points p JOIN maps m ON m.id = p.map_id "
        "WHERE p.id = ?1 AND p.hidden = 0 AND m.hidden = 0");
    query.Bind(point_id);
    if (!query.Step()) throw ApiFailure(ErrorType::kDataNotFound, "no such point");
    RequireSameSchool(pupil, query.Int(2));
    return {point_id, query.Text(0), query.Text(1)};
}

CourseRef RequireCourse(Database& db, const Pupil& pupil, int64_t course_id) {
    CourseRef course;
    {
        // The inner scope destroys this statement before RequirePoint prepares its own.
        auto query = db.Prepare("SELECT point_id, type FROM courses WHERE id = ?1 AND hidden = 0");
        query.Bind(course_id);
        if (!query.Step()) throw ApiFailure(ErrorType::kDataNotFound, "no such course");
        course = {course_id, query.Int(0), static_cast<int>(query.Int(1))};
    }
    // Called for its exceptions only. A course row is not asked for a school: that comes from its
    // point's map, and a course under a hidden point or map is refused here too.
    RequirePoint(db, pupil, course.point_id);
    return course;
}

CourseRef RequireCourseAt(Database& db, const Pupil& pupil, int64_t point_id, int64_t course_id) {
    RequirePoint(db, pupil, point_id);
    CourseRef course = RequireCourse(db, pupil, course_id);
    // Both checks above can pass and the pair still not match: course 7 at point 3, asked for with
    // point 4 of the same school, ends here.
    if (course.point_id != point_id)
        throw ApiFailure(ErrorType::kDataNotFound, "the course is not at this point");
    return course;
}

// Expects a point that the caller has already checked: neither its school nor its own hidden flag
// is looked at here.
std::vector<CourseRef> CoursesAt(Database& db, int64_t point_id) {
    std::vector<CourseRef> courses;
    auto query = db.Prepare(
        "SELECT id, type FROM courses WHERE point_id = ?1 AND hidden = 0 ORDER BY ord, id");
    query.Bind(point_id);
    while (query.Step())
        courses.push_back({query.Int(0), point_id, static_cast<int>(query.Int(1))});
    return courses;
}

std::vector<PointRef> PointsOf(Database& db, int64_t school_id) {
    std::vector<PointRef> points;
    auto query = db.Prepare(
        "SELECT p.id, p.title, p.cover FROM points p JOIN maps m ON m.id = p.map_id "
        "WHERE m.school_id = ?1 AND m.hidden = 0 AND p.hidden = 0 ORDER BY m.ord, m.id, p.ord, "
        "p.id");
    query.Bind(school_id);
    while (query.Step()) points.push_back({query.Int(0), query.Text(1), query.Text(2)});
    return points;
}

api::FileList ContentList(Database& db, const MediaFolder& media) {
    api::FileList list;
    list.result = "success";
    list.product_id = Setting(db, "product_id");
    list.app_version = Setting(db, "app_version");
    auto query = db.Prepare("SELECT file FROM content_files ORDER BY ord, file");
    while (query.Step()) {
        std::string file = query.Text(0);
        // A file missing from the media folder is left out: the app could never fetch it.
        if (auto size = media.SizeOf(file)) list.data.push_back({file, *size});
    }
    return list;
}

namespace {

// A school's list reply: "success", the product and the rows of the query.
template <class List>
List SchoolList(Database& db, const char* sql, int64_t school_id) {
    List list;
    list.result = "success";
    // Tested at compile time, so a list type without a product_id field can use this template too.
    if constexpr (requires { list.product_id; }) list.product_id = Setting(db, "product_id");
    // The row type is taken from the list's own data container; the query must take the school as
    // ?1.
    list.data = ReadRows<typename decltype(list.data)::value_type>(db, sql, school_id);
    return list;
}

}  // namespace

api::NewsList News(Database& db, int64_t school_id) {
    return SchoolList<api::NewsList>(
        db,
        "SELECT id AS news_id, date, title, content, highlight AS hightlight FROM news "
        "WHERE school_id = ?1 ORDER BY ord, id",
        school_id);
}

api::ExtList Extensions(Database& db, int64_t school_id) {
    return SchoolList<api::ExtList>(
        db,
        "SELECT id AS extention_id, cover, title, content FROM extensions WHERE school_id = ?1 "
        "ORDER BY ord, id",
        school_id);
}

api::MapList Maps(Database& db, int64_t school_id) {
    auto list = SchoolList<api::MapList>(
        db,
        "SELECT id AS map_id, title, cover, cover_scale FROM maps WHERE school_id = ?1 "
        "AND hidden = 0 ORDER BY ord, id",
        school_id);
    // One query per map. A map with no visible points stays in the list with none.
    for (auto& map : list.data)
        map.points = ReadRows<api::MapListPoint>(
            db,
            "SELECT id AS point_id, title, pos_x, pos_y FROM points WHERE map_id = ?1 "
            "AND hidden = 0 ORDER BY ord, id",
            static_cast<int64_t>(map.map_id));
    return list;
}

api::PointList PointCourses(Database& db, const Pupil& pupil, int64_t point_id) {
    // Must come first: the queries below filter by point id alone and would serve another school's
    // courses.
    RequirePoint(db, pupil, point_id);
    api::PointList list;
    list.result = "success";
    list.product_id = Setting(db, "product_id");
    list.data = ReadRows<api::PointData>(
        db,
        "SELECT id AS course_id, cover, title, type, database_file, time_limitation, picture "
        "FROM courses WHERE point_id = ?1 AND hidden = 0 ORDER BY ord, id",
        point_id);
    for (auto& course : list.data) {
        // The levels are stored as JSON text in one column, so they are read apart from the other
        // fields and parsed into numbers.
        auto levels = db.Prepare("SELECT score_level FROM courses WHERE id = ?1");
        levels.Bind(static_cast<int64_t>(course.course_id));
        if (levels.Step()) course.score_level = ScoreLevels(levels.Text(0));
    }
    for (auto& course : list.data) {
        course.questions = Questions(db, pupil, course.course_id);
        course.stages = Stages(db, pupil, course.course_id);
    }
    return list;
}

}  // namespace server
