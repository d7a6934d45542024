/*
 * Computes a pupil's progress from the stored results each time it is asked, and writes nothing.
 * AllRecords and PointRecords walk the courses of a point and hand each to ProgressOf, which picks
 * a function by course type; that function fills a CourseProgress with menu lines and a running
 * complete and total. StageRecords skips this step and counts pins stage by stage with TallyPins,
 * which the panorama course uses too. Hidden questions, stages and pins are left out of the
 * counts, so hiding one changes a pupil's progress.
 */
#include "server/progress.h"

#include <algorithm>
#include <string>
#include <vector>

#include "server/catalogue.h"
#include "server/errors.h"

namespace server {

namespace {

std::string Fraction(int done, int total) {
    return std::to_string(done) + "/" + std::to_string(total);
}

// A course's progress is what its lines in the course menu say: a counted line ("每個單字三顆星
// (n/N)") adds its n of N, a yes-or-no line ("得到 A 級") adds 1 of 1 when ticked and 0 of 1 when
// not. So a course is complete exactly when every line the menu shows is ticked.
struct CourseProgress {
    int complete = 0;
    int total = 0;
    std::vector<api::OneRecordDetail> lines;  // at most four: the course menu shows four

    // 7 of 10 adds the line "title (7/10)", unticked, and 7 and 10 to the sums. The min keeps
    // complete from passing total, which would push a course's share above 1.
    void Count(const std::string& title, int done, int of) {
        lines.push_back({title + " (" + Fraction(done, of) + ")", done >= of});
        complete += std::min(done, of);
        total += of;
    }
    void Condition(const std::string& title, bool met) {
        lines.push_back({title, met});
        complete += met ? 1 : 0;
        total += 1;
    }
};

// One integer from a query, usually bound to (pupil, course, ...); NULL reads as 0.
template <typename... Args>
int CountOf(Database& db, const char* sql, const Args&... args) {
    // The arguments are bound in the order given, so the first one is ?1 in the statement.
    auto query = db.Prepare(sql);
    query.Bind(args...);
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

// The hidden = 0 here matches the filter in the queries that count finished questions; if the two
// differed, a course could never be completed, or be completed too early.
int QuestionCount(Database& db, int64_t course_id) {
    return CountOf(db, "SELECT COUNT(*) FROM questions WHERE course_id = ?1 AND hidden = 0", course_id);
}

CourseProgress Dictionary(Database& db, int64_t pupil_id, int64_t course_id) {
    const int words = QuestionCount(db, course_id);
    // DISTINCT counts a word once however often it was spoken, and ?3 is the fewest stars that
    // count. Both lines use this query, so a word with three stars counts in each: of 10 words, 8
    // with a star and 3 of those with three stars give 11 of 20.
    constexpr const char* kWordsWithStars =
        "SELECT COUNT(DISTINCT r.question_id) FROM single_results r "
        "JOIN questions q ON q.id = r.question_id "
        "WHERE r.pupil_id = ?1 AND q.hidden = 0 AND q.course_id = ?2 AND r.kind = 1 "
        "AND r.stars >= ?3";
    CourseProgress progress;
    progress.Count("每個單字至少一顆星", CountOf(db, kWordsWithStars, pupil_id, course_id, 1),
                   words);
    progress.Count("每個單字三顆星", CountOf(db, kWordsWithStars, pupil_id, course_id, 3), words);
    return progress;
}

CourseProgress Multimedia(Database& db, int64_t pupil_id, int64_t course_id) {
    CourseProgress progress;
    progress.Count("找到每張圖卡",
                   CountOf(db,
                           "SELECT COUNT(DISTINCT r.question_id) FROM single_results r "
                           "JOIN questions q ON q.id = r.question_id "
                           "WHERE r.pupil_id = ?1 AND q.hidden = 0 AND q.course_id = ?2 AND r.kind = 2",
                           pupil_id, course_id),
                   QuestionCount(db, course_id));
    // Videos are questions with mode 1 and are already among the cards above, so each one counts
    // twice: 6 cards, 2 of them videos, make a total of 8. Without videos the line is left out, as
    // 0 of 0 would show as ticked.
    int videos =
        CountOf(db, "SELECT COUNT(*) FROM questions WHERE course_id = ?1 AND hidden = 0 AND mode = 1", course_id);
    if (videos > 0) {
        int watched = CountOf(db,
                              "SELECT COUNT(DISTINCT r.question_id) FROM single_results r "
                              "JOIN questions q ON q.id = r.question_id "
                              "WHERE r.pupil_id = ?1 AND q.hidden = 0 AND q.course_id = ?2 AND r.kind = 2 "
                              "AND q.mode = 1 AND r.is_watch_video = 1",
                              pupil_id, course_id);
        progress.Count("看完每段影片", watched, videos);
    }
    return progress;
}

// Each best value is taken over all runs on its own, so best_pairs and best_points may come from
// different runs.
struct Runs {
    int count = 0;
    int best_pairs = 0;
    int best_points = 0;
    int grade_a = 0;
};

Runs RunsOf(Database& db, int64_t pupil_id, int64_t course_id) {
    // An aggregate without GROUP BY gives one row even when there are no runs, so Step needs no
    // check; MAX and SUM are then NULL and read as 0. The CASE turns scores into numbers for mode
    // 3 only, since others can be letters such as 'A'.
    auto query = db.Prepare(
        "SELECT COUNT(*), MAX(count_correct_pair), "
        "MAX(CASE WHEN mode = 3 THEN CAST(score AS INTEGER) END), "
        "SUM(CASE WHEN score = 'A' THEN 1 ELSE 0 END) "
        "FROM course_results WHERE pupil_id = ?1 AND course_id = ?2");
    query.Bind(pupil_id, course_id);
    query.Step();
    return {static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)),
            static_cast<int>(query.Int(2)), static_cast<int>(query.Int(3))};
}

CourseProgress MatchingGame(Database& db, int64_t pupil_id, int64_t course_id) {
    const int questions = QuestionCount(db, course_id);
    Runs runs = RunsOf(db, pupil_id, course_id);
    CourseProgress progress;
    progress.Condition("完成一次配對遊戲", runs.count > 0);
    // Without the check on count, a course with no visible questions would be ticked before any
    // run, as 0 >= 0 holds.
    progress.Condition("全部配對成功", runs.count > 0 && runs.best_pairs >= questions);
    progress.Condition("得到滿分 100 分", runs.best_points >= 100);
    return progress;
}

CourseProgress Mission(Database& db, int64_t pupil_id, int64_t course_id) {
    // There are two conditions, so a pupil who has finished runs but never got an A stands at 1 of
    // 2.
    Runs runs = RunsOf(db, pupil_id, course_id);
    CourseProgress progress;
    progress.Condition("完成任務", runs.count > 0);
    progress.Condition("得到 A 級", runs.grade_a > 0);
    return progress;
}

struct PinTally {
    // Five entries let modes 1 to 4 index the arrays directly; entry 0 stays unused.
    int finished[5] = {};  // by pin mode
    int total[5] = {};
};

// Pins of a course, or of one stage when stage_id is not 0.
PinTally TallyPins(Database& db, int64_t pupil_id, int64_t course_id, int64_t stage_id) {
    PinTally tally;
    // EXISTS yields one row per pin, so a pin opened several times still counts once, where a join
    // to the results would repeat it.
    auto query = db.Prepare(
        "SELECT p.mode, EXISTS(SELECT 1 FROM single_results r WHERE r.pupil_id = ?1 "
        "AND r.kind = 5 AND r.pin_id = p.id) "
        "FROM pins p JOIN stages s ON s.id = p.stage_id "
        "WHERE s.course_id = ?2 AND s.hidden = 0 AND p.hidden = 0 AND (?3 = 0 OR s.id = ?3)");
    query.Bind(pupil_id, course_id, stage_id);
    while (query.Step()) {
        int mode = static_cast<int>(query.Int(0));
        // Keeps a mode outside 1 to 4 from indexing past the arrays.
        if (mode < 1 || mode > 4) continue;
        ++tally.total[mode];
        if (query.Int(1) != 0) ++tally.finished[mode];
    }
    return tally;
}

// Way pins (mode 1) are never finished, so they are no items.
constexpr struct {
    int mode;
    const char* title;
} kPinKinds[] = {{3, "資訊卡"}, {2, "對話"}, {4, "挑戰題"}};

CourseProgress Panorama(Database& db, int64_t pupil_id, int64_t course_id) {
    CourseProgress progress;
    PinTally tally = TallyPins(db, pupil_id, course_id, 0);
    // The order of kPinKinds is the order of the menu lines. A kind without pins gets no line, as
    // 0 of 0 would show as ticked.
    for (auto kind : kPinKinds)
        if (tally.total[kind.mode] > 0)
            progress.Count(kind.title, tally.finished[kind.mode], tally.total[kind.mode]);
    return progress;
}

CourseProgress ProgressOf(Database& db, int64_t pupil_id, const CourseRef& course) {
    switch (course.type) {
        case 1:
            return Dictionary(db, pupil_id, course.id);
        case 2:
            return Multimedia(db, pupil_id, course.id);
        case 3:
            return MatchingGame(db, pupil_id, course.id);
        case 4:
            return Mission(db, pupil_id, course.id);
        case 5:
            return Panorama(db, pupil_id, course.id);
    }
    // An unknown type gives no lines and a total of 0, which AllRecords leaves out of its mean.
    return {};
}

}  // namespace

api::AllRecord AllRecords(Database& db, const Pupil& pupil) {
    api::AllRecord all;
    all.result = "success";
    for (const PointRef& point : PointsOf(db, pupil.school_id)) {
        api::AllRecordData row;
        row.point_id = static_cast<int32_t>(point.id);
        row.title = point.title;
        row.cover = point.cover;
        // The share of the point done: the mean of its courses' shares, so a course of few items
        // counts as much as one of many.
        double shares = 0;
        int counted = 0;
        for (const CourseRef& course : CoursesAt(db, point.id)) {
            CourseProgress progress = ProgressOf(db, pupil.id, course);
            row.records.push_back(
                {static_cast<int32_t>(course.id), course.type, progress.complete, progress.total});
            // Courses at 1 of 2 and 30 of 30 give (0.5 + 1) / 2, so 75 percent. A course with a
            // total of 0 is still listed in records, but is kept out of the mean to avoid dividing
            // by zero.
            if (progress.total > 0) {
                shares += static_cast<double>(progress.complete) / progress.total;
                ++counted;
            }
        }
        // A point with no countable course stays in the reply at 0 percent.
        row.percent = counted ? static_cast<float>(100 * shares / counted) : 0.0f;
        all.data.push_back(std::move(row));
    }
    return all;
}

api::OneRecord PointRecords(Database& db, const Pupil& pupil, int64_t point_id) {
    // Comes before the course queries, so that if it throws, no records are read.
    RequirePoint(db, pupil, point_id);
    api::OneRecord one;
    one.result = "success";
    for (const CourseRef& course : CoursesAt(db, point_id)) {
        CourseProgress progress = ProgressOf(db, pupil.id, course);
        one.data.push_back({static_cast<int32_t>(course.id), course.type, std::move(progress.lines),
                            progress.total});
    }
    return one;
}

api::StageRecord StageRecords(Database& db, const Pupil& pupil, int64_t course_id) {
    if (RequireCourse(db, pupil, course_id).type != 5)
        throw ApiFailure(ErrorType::kDataNotFound, "not a panorama course");
    api::StageRecord record;
    record.result = "success";
    std::vector<std::pair<int64_t, std::string>> stages;
    {
        // The stages are read into a vector and the block ends the query before TallyPins prepares
        // its own, so no stage cursor is open while the pins are counted.
        auto query =
            db.Prepare("SELECT id, title FROM stages WHERE course_id = ?1 AND hidden = 0 ORDER BY ord, id");
        query.Bind(course_id);
        while (query.Step()) stages.emplace_back(query.Int(0), query.Text(1));
    }
    for (const auto& [stage_id, title] : stages) {
        PinTally tally = TallyPins(db, pupil.id, course_id, stage_id);
        // The fractions are placed by position: info cards, dialogues, then questions, as in
        // kPinKinds. Unlike the course menu, a stage without pins of a kind still shows "0/0" for
        // it.
        record.data.push_back({static_cast<int32_t>(stage_id), title,
                               Fraction(tally.finished[3], tally.total[3]),
                               Fraction(tally.finished[2], tally.total[2]),
                               Fraction(tally.finished[4], tally.total[4])});
    }
    return record;
}

}  // namespace server
