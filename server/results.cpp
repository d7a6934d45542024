/*
 * Checks that an item belongs to a point, then turns finished work into rows of `single_results`,
 * `course_results` and `time_counts`. `QuestionKind` and `RequirePinAt` look an id up through its
 * course and throw `ApiFailure` when nothing visible matches. The Record functions make no such
 * check, so a caller has to settle the ids and the kind first. Where a result earns a score, it is
 * worked out before the insert, and the caller gets it back as text. No state is kept between
 * calls; everything goes through the `Database` passed in.
 */
#include "server/results.h"

#include <limits>

#include "server/errors.h"
#include "server/scoring.h"

namespace server {

// The kind comes from the type of the question's course: 1 is a spoken word, 2 an AR target. A
// question that is hidden, or whose course is hidden or at another point, gives no row.
SingleKind QuestionKind(Database& db, const Pupil& pupil, int64_t point_id, int64_t question_id) {
    RequirePoint(db, pupil, point_id);
    auto query = db.Prepare(
        "SELECT c.type FROM questions q JOIN courses c ON c.id = q.course_id "
        "WHERE q.id = ?1 AND c.point_id = ?2 AND q.hidden = 0 AND c.hidden = 0");
    query.Bind(question_id, point_id);
    if (query.Step()) {
        if (query.Int(0) == 1) return SingleKind::kSpokenWord;
        if (query.Int(0) == 2) return SingleKind::kArTarget;
    }
    // Reached without a row and also for a course of any other type, so a question of a type 3
    // course is reported just like an unknown id.
    throw ApiFailure(ErrorType::kDataNotFound,
                     "no dictionary word or AR target with this id at this point");
}

// A pin has no point of its own in this query: it is reached through its stage and course, and
// hiding any of the three hides the pin.
void RequirePinAt(Database& db, const Pupil& pupil, int64_t point_id, int64_t pin_id) {
    RequirePoint(db, pupil, point_id);
    auto query = db.Prepare(
        "SELECT 1 FROM pins p JOIN stages s ON s.id = p.stage_id "
        "JOIN courses c ON c.id = s.course_id WHERE p.id = ?1 AND c.point_id = ?2 "
        "AND p.hidden = 0 AND s.hidden = 0 AND c.hidden = 0");
    query.Bind(pin_id, point_id);
    if (!query.Step()) throw ApiFailure(ErrorType::kDataNotFound, "no such pin at this point");
}

// All kinds share one table: a pin's id goes into `pin_id`, any other item's into `question_id`,
// and the other column gets no value. The kind is stored as its enum number, so renumbering
// `SingleKind` would change the meaning of rows already written. Returns the stars as text, or an
// empty string for a kind that is not scored.
std::string RecordSingle(Database& db, const Pupil& pupil, const SingleResult& result,
                         int64_t now) {
    bool spoken = result.kind == SingleKind::kSpokenWord;
    bool pin = result.kind == SingleKind::kPanoramaPin;
    std::optional<int64_t> stars;
    if (spoken) stars = SpeechStars(result.score);
    db.Prepare(
          "INSERT INTO single_results(pupil_id, point_id, kind, question_id, pin_id, score, "
          "stars, score_source_data, recording, is_watch_video, create_time, received_at) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
        .Bind(pupil.id, result.point_id, static_cast<int64_t>(result.kind),
              pin ? std::nullopt : std::optional<int64_t>(result.item_id),
              pin ? std::optional<int64_t>(result.item_id) : std::nullopt,
              spoken ? std::optional<double>(result.score) : std::nullopt, stars,
              spoken ? std::optional<std::string>(result.score_source_data) : std::nullopt,
              spoken ? std::optional<std::vector<uint8_t>>(
                           std::vector<uint8_t>(result.recording.begin(), result.recording.end()))
                     : std::nullopt,
              result.watched_video, result.create_time, now)
        .Run();
    return stars ? std::to_string(*stars) : std::string();
}

namespace {

// Both mode limits are inclusive. COUNT(*) yields one row even for a course without questions, so
// the result of `Step` needs no test and the count is then 0.
int CountQuestions(Database& db, int64_t course_id, int min_mode, int max_mode) {
    auto query = db.Prepare(
        "SELECT COUNT(*) FROM questions WHERE course_id = ?1 AND hidden = 0 AND mode BETWEEN ?2 "
        "AND ?3");
    query.Bind(course_id, min_mode, max_mode);
    query.Step();
    return static_cast<int>(query.Int(0));
}

std::string CourseScore(Database& db, const CourseResult& result) {
    switch (result.course.type) {
        case 3:
            // The full int range leaves no mode number out, so a game is measured against all its
            // visible questions.
            return std::to_string(
                GamePoints(result.correct_pairs, result.wrong_pairs,
                           CountQuestions(db, result.course.id, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max())));
        case 4: {
            // One wrong choice and two wrong spellings make 3, whichever questions they fell on.
            int wrong = result.wrong_choice + result.wrong_recording + result.wrong_text +
                        result.wrong_sentence + result.wrong_spell;
            // Stages 3 to 7 can be answered wrongly; information pages and AR scans cannot.
            return MissionGrade(wrong, CountQuestions(db, result.course.id, 3, 7));
        }
    }
    // Other course types have no score; the empty string is still stored and returned.
    return {};
}

}  // namespace

// The score rests on the questions visible now and is stored with the row, so hiding a question
// later leaves it as it was.
std::string RecordCourse(Database& db, const Pupil& pupil, const CourseResult& result,
                         int64_t now) {
    std::string score = CourseScore(db, result);
    int type = result.course.type;
    // Keeps a count of zero apart from one that does not apply: a game without mistakes stores 0
    // wrong pairs, while its five mission counts get no value.
    auto only = [](bool when, int value) {
        return when ? std::optional<int64_t>(value) : std::nullopt;
    };
    bool game = type == 3, mission = type == 4;
    // Values are bound by position, so a new column must take the same place in the column list,
    // the placeholders and `Bind`.
    db.Prepare(
          "INSERT INTO course_results(pupil_id, point_id, course_id, mode, cost_time, "
          "create_time, random_code, count_correct_pair, count_wrong_pair, "
          "count_wrong_discover_choice, count_wrong_discover_recording, "
          "count_wrong_discover_text, count_wrong_discover_sentence, "
          "count_wrong_discover_spell, score, received_at) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)")
        .Bind(pupil.id, result.point_id, result.course.id, type, result.cost_time,
              result.create_time, result.random_code, only(game, result.correct_pairs),
              only(game, result.wrong_pairs), only(mission, result.wrong_choice),
              only(mission, result.wrong_recording), only(mission, result.wrong_text),
              only(mission, result.wrong_sentence), only(mission, result.wrong_spell), score, now)
        .Run();
    return score;
}

// Keeps both times: `create_time` as it came with the count, and the caller's `now` as
// `received_at`.
void RecordTimeCount(Database& db, const Pupil& pupil, const TimeCount& count, int64_t now) {
    db.Prepare(
          "INSERT INTO time_counts(pupil_id, point_id, course_id, cost_time, create_time, "
          "random_code, received_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .Bind(pupil.id, count.point_id, count.course_id, count.cost_time, count.create_time,
              count.random_code, now)
        .Run();
}

}  // namespace server
