/*
 * Builds the report of one course from the results in scope. BuildCourseReport first finds the
 * course among those of the teacher's school, then picks by its type one of three ways to fill the
 * report: questions, pins or whole runs. The first two go through TallyItems, which lists the
 * items and then lays the tallies over them; runs come from a single row of sums. The mistakes are
 * sorted and stripped of zeros at the end, whichever way was taken.
 */
#include "server/teacher/course_report.h"

#include <algorithm>

#include "server/teacher/progress_table.h"
#include "server/teacher/refusal.h"

namespace server::teacher {

namespace {

// Items with their tallies: `items_sql` lists (id, title) of the course as ?6; `tally_sql`
// gives (item id, pupils, right, wrong, mean score) over results in scope.
std::vector<ItemLine> TallyItems(Database& db, const Scope& scope, int64_t course_id,
                                 const std::string& items_sql, const std::string& tally_sql) {
    // The list query takes the course as ?1, whereas the tally query takes it as ?6, bound
    // together with the scope's own values. Items start at zero with mean score -1, so one that
    // nobody tried still appears in the report.
    std::vector<ItemLine> items;
    auto list = db.Prepare(items_sql);
    list.Bind(course_id);
    while (list.Step()) items.push_back({list.Int(0), list.Text(1), 0, 0, 0, -1});
    auto tally = db.Prepare(tally_sql);
    scope.BindPupilsRangeAnd(tally, course_id);
    while (tally.Step()) {
        auto line = std::find_if(items.begin(), items.end(),
                                 [&](const ItemLine& item) { return item.id == tally.Int(0); });
        // The tally queries do not filter out hidden questions or pins, but the item lists do.
        // Results of a hidden item therefore find no line here and are dropped.
        if (line == items.end()) continue;
        line->pupils = static_cast<int>(tally.Int(1));
        line->right = static_cast<int>(tally.Int(2));
        line->wrong = static_cast<int>(tally.Int(3));
        // AVG gives NULL when no result has a score, and Pins selects NULL outright; the -1 then
        // stays.
        if (!tally.IsNull(4)) line->mean_score = tally.Real(4);
    }
    return items;
}

// The fragment expects the results table under the alias r and ends inside the WHERE clause, so
// callers can only append further AND conditions.
std::string InScope() {
    return std::string(" JOIN pupils p ON p.id = r.pupil_id WHERE ") + kPupilInScope + " AND " +
           kResultInRange;
}

// A result of kind 2 counts as right whatever its stars; one of kind 1 needs at least one star.
// Takes of 0, 2 and 3 stars give right 2, wrong 1. A kind 1 result with NULL stars fails both
// comparisons and counts as neither.
std::vector<ItemLine> Questions(Database& db, const Scope& scope, int64_t course_id) {
    return TallyItems(
        db, scope, course_id,
        "SELECT id, title_chi || ' ' || title_eng FROM questions WHERE course_id = ?1 AND "
        "hidden = 0 ORDER BY ord, id",
        "SELECT r.question_id, COUNT(DISTINCT r.pupil_id), "
        "SUM(CASE WHEN r.kind = 2 OR r.stars >= 1 THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN r.kind = 1 AND r.stars < 1 THEN 1 ELSE 0 END), AVG(r.score) "
        "FROM single_results r JOIN questions q ON q.id = r.question_id" +
            InScope() + " AND q.course_id = ?6 AND r.kind IN (1, 2) GROUP BY r.question_id");
}

std::vector<ItemLine> Pins(Database& db, const Scope& scope, int64_t course_id) {
    return TallyItems(
        db, scope, course_id,
        "SELECT pn.id, s.title || ' · ' || CASE WHEN pn.npc_name <> '' THEN pn.npc_name ELSE "
        "CAST(pn.ord AS TEXT) END FROM pins pn JOIN stages s ON s.id = pn.stage_id WHERE "
        "s.course_id = ?1 AND pn.hidden = 0 AND s.hidden = 0 AND pn.mode BETWEEN 2 AND 4 "
        "ORDER BY s.ord, s.id, pn.ord, pn.id",
        "SELECT r.pin_id, COUNT(DISTINCT r.pupil_id), COUNT(*), 0, NULL FROM single_results r "
        "JOIN pins pn ON pn.id = r.pin_id JOIN stages s ON s.id = pn.stage_id" +
            InScope() + " AND s.course_id = ?6 AND r.kind = 5 GROUP BY r.pin_id");
}

// Runs of a game or mission: their count, and the wrong answers by kind.
void Runs(Database& db, const Scope& scope, int64_t course_id, CourseReport& report) {
    auto query = db.Prepare(
        "SELECT COUNT(*), SUM(r.count_correct_pair), SUM(r.count_wrong_pair), "
        "SUM(r.count_wrong_discover_choice), SUM(r.count_wrong_discover_recording), "
        "SUM(r.count_wrong_discover_text), SUM(r.count_wrong_discover_sentence), "
        "SUM(r.count_wrong_discover_spell) FROM course_results r" +
        InScope() + " AND r.course_id = ?6");
    scope.BindPupilsRangeAnd(query, course_id);
    query.Step();
    report.runs = static_cast<int>(query.Int(0));
    // A game gets one untitled item with id 0 that carries the pair totals of all its runs.
    if (report.course.type == 3) {
        report.items.push_back({0, "", report.runs, static_cast<int>(query.Int(1)),
                                static_cast<int>(query.Int(2)), -1});
        report.mistakes.push_back({"pairs", static_cast<int>(query.Int(2))});
        return;
    }
    // The order must match the sums in the query: i = 0 reads column 3 (choice), i = 4 reads
    // column 7 (spell).
    const char* kinds[] = {"choice", "recording", "text", "sentence", "spell"};
    for (int i = 0; i < 5; ++i)
        report.mistakes.push_back({kinds[i], static_cast<int>(query.Int(3 + i))});
}

}  // namespace

CourseReport BuildCourseReport(Database& db, const Scope& scope, int64_t course_id) {
    CourseReport report;
    bool found = false;
    for (const auto& column : CourseColumns(db, scope.teacher.school_id, 0))
        if (column.id == course_id) {
            report.course = column;
            found = true;
        }
    if (!found) throw Refusal(404, "not_found", "no such course");
    report.pupils_in_scope = static_cast<int>(PupilsInScope(db, scope).size());
    switch (report.course.type) {
        case 1:
        case 2:
            report.items = Questions(db, scope, course_id);
            break;
        case 5:
            report.items = Pins(db, scope, course_id);
            break;
        default:
            Runs(db, scope, course_id, report);
    }
    // The stable sort keeps equal counts in the order they were added: choice 2, text 5, sentence
    // 2 becomes text, choice, sentence.
    std::stable_sort(report.mistakes.begin(), report.mistakes.end(),
                     [](const Mistake& a, const Mistake& b) { return a.count > b.count; });
    report.mistakes.erase(std::remove_if(report.mistakes.begin(), report.mistakes.end(),
                                         [](const Mistake& m) { return m.count == 0; }),
                          report.mistakes.end());
    return report;
}

}  // namespace server::teacher
