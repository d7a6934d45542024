/*
 * Computes the table of pupils against courses. Two gathering passes read all results in scope
 * into maps keyed by pupil and course; CellOf then works out each cell by lookup alone, with no
 * query per cell. The latest result wins because the queries sort by time and later rows overwrite
 * earlier ones. Every cell's share between results of different kinds is made comparable on one
 * scale, from which BandOf takes the band.
 */
#include "server/teacher/progress_table.h"

#include <algorithm>
#include <map>
#include <utility>

namespace server::teacher {

namespace {

using Key = std::pair<int64_t, int64_t>;  // pupil, course

// The items a course's cells count: visible words, targets or game questions; for a panorama
// its dialogue, info-card and question pins.
std::map<int64_t, int> ItemCounts(Database& db, int64_t school_id) {
    // A course without visible items gets no entry here, and BuildProgressTable reads that as 0.
    std::map<int64_t, int> counts;
    auto questions = db.Prepare(
        "SELECT q.course_id, COUNT(*) FROM questions q JOIN courses c ON c.id = q.course_id "
        "JOIN points p ON p.id = c.point_id JOIN maps m ON m.id = p.map_id "
        "WHERE m.school_id = ?1 AND q.hidden = 0 GROUP BY q.course_id");
    questions.Bind(school_id);
    while (questions.Step()) counts[questions.Int(0)] = static_cast<int>(questions.Int(1));
    auto pins = db.Prepare(
        "SELECT s.course_id, COUNT(*) FROM pins pn JOIN stages s ON s.id = pn.stage_id "
        "JOIN courses c ON c.id = s.course_id JOIN points p ON p.id = c.point_id "
        "JOIN maps m ON m.id = p.map_id WHERE m.school_id = ?1 AND c.type = 5 AND "
        "pn.hidden = 0 AND s.hidden = 0 AND pn.mode BETWEEN 2 AND 4 GROUP BY s.course_id");
    pins.Bind(school_id);
    while (pins.Step()) counts[pins.Int(0)] = static_cast<int>(pins.Int(1));
    return counts;
}

// A key that is absent from a map means that nothing of that sort was found in scope; CellOf
// relies on this to tell not started from a result of 0.
struct Gathered {
    // Words and targets: the latest stars of each (pupil, course, question); -1 for a target.
    std::map<Key, std::map<int64_t, int>> items;
    std::map<Key, int> pins_done;
    struct Run {
        std::string score;
        int correct_pairs = 0;
    };
    std::map<Key, Run> latest_run;
    std::map<Key, double> seconds;
    std::map<Key, std::string> last_time;

    void Saw(const Key& key, const std::string& time) {
        // A new key starts with an empty string, which sorts before any time. The comparison is on
        // text, so the time format must sort in order of time.
        auto& last = last_time[key];
        last = std::max(last, time);
    }
};

void GatherSingles(Database& db, const Scope& scope, Gathered& gathered) {
    // The order decides the outcome: each row overwrites the stars stored for its question. A take
    // of 3 stars followed by one of 1 leaves 1, and of two results with the same time the higher
    // id wins.
    auto query = db.Prepare(
        std::string("SELECT r.pupil_id, q.course_id, r.question_id, r.kind, r.stars, "
                    "r.create_time FROM single_results r JOIN questions q ON q.id = r.question_id "
                    "JOIN pupils p ON p.id = r.pupil_id WHERE r.kind IN (1, 2) AND q.hidden = 0 "
                    "AND ") +
        kPupilInScope + " AND " + kResultInRange + " ORDER BY r.create_time, r.id");
    scope.BindPupilsAndRange(query);
    while (query.Step()) {
        Key key{query.Int(0), query.Int(1)};
        gathered.items[key][query.Int(2)] = query.Int(3) == 1 ? static_cast<int>(query.Int(4)) : -1;
        gathered.Saw(key, query.Text(5));
    }
    // Pins need no latest result, only how many different ones were finished, so finishing the
    // same pin twice counts once.
    auto pins = db.Prepare(
        std::string("SELECT r.pupil_id, s.course_id, COUNT(DISTINCT r.pin_id), "
                    "MAX(r.create_time) FROM single_results r JOIN pins pn ON pn.id = r.pin_id "
                    "JOIN stages s ON s.id = pn.stage_id JOIN pupils p ON p.id = r.pupil_id "
                    "WHERE r.kind = 5 AND pn.mode BETWEEN 2 AND 4 AND pn.hidden = 0 AND "
                    "s.hidden = 0 AND ") +
        kPupilInScope + " AND " + kResultInRange + " GROUP BY r.pupil_id, s.course_id");
    scope.BindPupilsAndRange(pins);
    while (pins.Step()) {
        Key key{pins.Int(0), pins.Int(1)};
        gathered.pins_done[key] = static_cast<int>(pins.Int(2));
        gathered.Saw(key, pins.Text(3));
    }
}

void GatherRunsAndTime(Database& db, const Scope& scope, Gathered& gathered) {
    auto runs = db.Prepare(
        std::string("SELECT r.pupil_id, r.course_id, r.score, r.count_correct_pair, "
                    "r.create_time FROM course_results r JOIN pupils p ON p.id = r.pupil_id "
                    "WHERE ") +
        kPupilInScope + " AND " + kResultInRange + " ORDER BY r.create_time, r.id");
    scope.BindPupilsAndRange(runs);
    while (runs.Step()) {
        Key key{runs.Int(0), runs.Int(1)};
        // Rows come oldest first, so the last assignment leaves the latest run, even if an earlier
        // one scored better.
        gathered.latest_run[key] = {runs.Text(2), static_cast<int>(runs.Int(3))};
        gathered.Saw(key, runs.Text(4));
    }
    // Time counts do not call Saw, so last_time comes from results alone.
    auto counts = db.Prepare(
        std::string("SELECT r.pupil_id, r.course_id, SUM(r.cost_time) FROM time_counts r "
                    "JOIN pupils p ON p.id = r.pupil_id WHERE ") +
        kPupilInScope + " AND " + kResultInRange + " GROUP BY r.pupil_id, r.course_id");
    scope.BindPupilsAndRange(counts);
    while (counts.Step()) gathered.seconds[{counts.Int(0), counts.Int(1)}] = counts.Real(2);
}

// The shares are chosen to fall into bands: A is good, B at 0.75 is fair, C at 0.5 and any other
// text are weak.
double GradeShare(const std::string& grade) {
    if (grade == "A") return 1;
    if (grade == "B") return 0.75;
    if (grade == "C") return 0.5;
    return 0.25;
}

// Fills the cell by the course's type; if the matching map has no entry, the cell stays not
// started. items is the number of visible items and may be 0, hence the checks before dividing.
ProgressCell CellOf(const CourseColumn& column, int items, const Gathered& gathered,
                    const Key& key) {
    ProgressCell cell;
    cell.items = items;
    auto found_items = gathered.items.find(key);
    auto found_run = gathered.latest_run.find(key);
    switch (column.type) {
        case 1:
        case 2:
            if (found_items != gathered.items.end()) {
                int star_sum = 0;
                for (const auto& [question, stars] : found_items->second) {
                    // A target is stored as -1, so it counts as done here and adds nothing to the
                    // sum below. A word whose latest take has 0 stars is tried but not done.
                    if (stars != 0) ++cell.items_done;
                    star_sum += std::max(stars, 0);
                }
                cell.started = true;
                if (column.type == 1) {
                    // The mean is over all words of the course, tried or not. With four words,
                    // latest stars 3, 3 and 2 and one untried give 8 / 4 = 2.0 stars, a share of
                    // 0.67 and the band fair, with 3 of 4 done.
                    cell.stars = items ? static_cast<double>(star_sum) / items : 0;
                    cell.share = *cell.stars / 3;
                } else {
                    cell.share = items ? static_cast<double>(cell.items_done) / items : 0;
                }
            }
            // Without the started test a course with no items would count as done for everyone,
            // since 0 >= 0.
            cell.done = cell.started && cell.items_done >= items;
            break;
        case 3:
            if (found_run != gathered.latest_run.end()) {
                cell.started = true;
                // The score is stored as text; atoi reads 95 as 95 and gives 0 for text that does
                // not start with a number.
                cell.points = std::atoi(found_run->second.score.c_str());
                // Capped at the number of visible questions, so the count never shows more done
                // than there are.
                cell.items_done = std::min(found_run->second.correct_pairs, items);
                cell.share = *cell.points / 100.0;
                cell.done = cell.items_done >= items;
            }
            break;
        case 4:
            if (found_run != gathered.latest_run.end()) {
                cell.started = cell.done = true;
                cell.grade = found_run->second.score;
                cell.share = GradeShare(cell.grade);
            }
            break;
        case 5:
            if (auto pins = gathered.pins_done.find(key); pins != gathered.pins_done.end()) {
                cell.started = true;
                cell.items_done = pins->second;
                cell.share = items ? static_cast<double>(cell.items_done) / items : 0;
                cell.done = cell.items_done >= items;
            }
            break;
    }
    // An untouched course gets its own band, since a share of 0 would otherwise read as weak.
    cell.band = cell.started ? BandOf(cell.share) : "none";
    // Time is filled in whether or not the course was started, so a cell can show seconds without
    // any result.
    if (auto seconds = gathered.seconds.find(key); seconds != gathered.seconds.end())
        cell.seconds = seconds->second;
    if (auto last = gathered.last_time.find(key); last != gathered.last_time.end())
        cell.last_time = last->second;
    return cell;
}

}  // namespace

// Both limits are inclusive. A mean of 2.4 stars is a share of 0.8 and so fair.
std::string BandOf(double share) {
    if (share >= 0.85) return "good";
    if (share >= 0.6) return "fair";
    return "weak";
}

std::vector<PupilRef> PupilsInScope(Database& db, const Scope& scope) {
    // The LEFT JOIN keeps pupils who have no class; COALESCE gives them an empty class name, which
    // sorts them first. The selected columns must follow the field order of PupilRef, which is
    // filled by position.
    auto query =
        db.Prepare(std::string("SELECT p.id, p.account, p.name, COALESCE(c.name, ''), p.suspended "
                               "FROM pupils p LEFT JOIN classes c ON c.id = p.class_id WHERE ") +
                   kPupilInScope + " ORDER BY COALESCE(c.name, ''), p.name, p.account");
    scope.BindPupils(query);
    std::vector<PupilRef> pupils;
    while (query.Step())
        pupils.push_back(
            {query.Int(0), query.Text(1), query.Text(2), query.Text(3), query.Int(4) != 0});
    return pupils;
}

ProgressTable BuildProgressTable(Database& db, const Scope& scope) {
    ProgressTable table;
    table.columns = CourseColumns(db, scope.teacher.school_id, scope.point_id);
    const auto items = ItemCounts(db, scope.teacher.school_id);
    Gathered gathered;
    GatherSingles(db, scope, gathered);
    GatherRunsAndTime(db, scope, gathered);
    // Rows come from the list of pupils, not from the results, so a pupil without any result still
    // gets a full row of cells. Cells are pushed in column order, and the JSON and CSV writers
    // match them to columns by index.
    for (const PupilRef& pupil : PupilsInScope(db, scope)) {
        PupilRow row{pupil, {}};
        for (const CourseColumn& column : table.columns) {
            auto count = items.find(column.id);
            row.cells.push_back(CellOf(column, count == items.end() ? 0 : count->second, gathered,
                                       {pupil.id, column.id}));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace server::teacher
