/*
 * Gathers one pupil's history from two tables into a single list of ResultLine, and fetches single
 * recordings. BuildPupilReport checks the scope, lets Singles and then Runs append their lines,
 * and sorts the whole by time. Singles and Runs do no scope check of their own, so they must come
 * after it. RecordingFor stands apart and puts the scope condition into its own query.
 */
#include "server/teacher/pupil_report.h"

#include <algorithm>

#include "server/teacher/refusal.h"
#include "server/teacher/scope.h"

namespace server::teacher {

namespace {

void Singles(Database& db, int64_t pupil_id, std::vector<ResultLine>& lines) {
    // A result hangs on a question or on a pin, hence the left joins; COALESCE takes course and
    // item title from the question if there is one, otherwise from the pin's stage. The last
    // column gives the result's id only where a recording exists, so the list is built without
    // reading the audio.
    auto query = db.Prepare(
        "SELECT r.create_time, r.kind, c.id, c.title, pt.title, "
        "COALESCE(q.title_eng, s.title || ' · ' || pn.npc_name), r.score, r.stars, "
        "CASE WHEN r.recording IS NULL THEN 0 ELSE r.id END FROM single_results r "
        "LEFT JOIN questions q ON q.id = r.question_id "
        "LEFT JOIN pins pn ON pn.id = r.pin_id LEFT JOIN stages s ON s.id = pn.stage_id "
        "JOIN courses c ON c.id = COALESCE(q.course_id, s.course_id) "
        "JOIN points pt ON pt.id = c.point_id WHERE r.pupil_id = ?1 ORDER BY r.id");
    query.Bind(pupil_id);
    while (query.Step()) {
        ResultLine line;
        line.time = query.Text(0);
        int64_t kind = query.Int(1);
        line.kind = kind == 1 ? "word" : kind == 2 ? "target" : "pin";
        line.course_id = query.Int(2);
        line.course_title = query.Text(3);
        line.point_title = query.Text(4);
        line.item = query.Text(5);
        // NULL leaves the optional unset, which keeps "no score" apart from a score of 0.
        if (!query.IsNull(6)) line.score = query.Real(6);
        if (!query.IsNull(7)) line.stars = static_cast<int>(query.Int(7));
        if (query.Int(8) != 0) line.recording_id = query.Int(8);
        lines.push_back(std::move(line));
    }
}

void Runs(Database& db, int64_t pupil_id, std::vector<ResultLine>& lines) {
    auto query = db.Prepare(
        "SELECT r.create_time, c.id, c.title, pt.title, r.mode, r.score, r.cost_time "
        "FROM course_results r JOIN courses c ON c.id = r.course_id "
        "JOIN points pt ON pt.id = c.point_id WHERE r.pupil_id = ?1 ORDER BY r.id");
    query.Bind(pupil_id);
    while (query.Step()) {
        ResultLine line;
        line.time = query.Text(0);
        line.kind = "run";
        line.course_id = query.Int(1);
        line.course_title = query.Text(2);
        line.point_title = query.Text(3);
        // The score column is text whose meaning depends on the mode: a whole number of points for
        // 3, a grade for 4. For other modes it is ignored and both fields stay unset.
        int64_t mode = query.Int(4);
        if (mode == 3) line.points = std::atoi(query.Text(5).c_str());
        if (mode == 4) line.grade = query.Text(5);
        line.seconds = query.Real(6);
        lines.push_back(std::move(line));
    }
}

}  // namespace

PupilReport BuildPupilReport(Database& db, const Teacher& teacher, int64_t pupil_id) {
    RequirePupilInScope(db, teacher, pupil_id);
    PupilReport report;
    // No class, point or day limit: the pupil was already found in scope, and the list is only
    // searched for their PupilRef.
    Scope scope{teacher, 0, 0, "", ""};
    for (const auto& pupil : PupilsInScope(db, scope))
        if (pupil.id == pupil_id) report.pupil = pupil;
    Singles(db, pupil_id, report.results);
    Runs(db, pupil_id, report.results);
    // Times are compared as text. The sort is stable, so lines with equal times keep the order
    // they were added in: a word and a run of the same second stay word first, and lines of one
    // table stay in id order.
    std::stable_sort(report.results.begin(), report.results.end(),
                     [](const ResultLine& a, const ResultLine& b) { return a.time < b.time; });
    return report;
}

std::optional<std::string> RecordingFor(Database& db, const Teacher& teacher, int64_t result_id) {
    auto query = db.Prepare(std::string("SELECT r.recording FROM single_results r JOIN pupils p ON "
                                        "p.id = r.pupil_id WHERE r.id = ?4 AND r.recording IS NOT "
                                        "NULL AND ") +
                            kPupilInScope);
    // The scope condition takes ?1 to ?3, with class 0 for any class, so the result id has to be
    // ?4. A recording out of scope and one that does not exist both give no row.
    query.Bind(teacher.school_id, teacher.id, int64_t{0}, result_id);
    if (!query.Step()) return std::nullopt;
    auto bytes = query.Blob(0);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace server::teacher
