/*
 * Turns the text of a school file into database rows, so that importing an edited file updates the
 * school instead of duplicating it. The text is parsed and checked first, and then one transaction
 * picks the school, checks the pupils against it, hides the old content and stores the new. Maps,
 * points, courses, questions, stages and pins are matched by parent id and key, so their row ids
 * survive a new import. News, extensions, content files, answer options and pin questions have no
 * key to match by and are deleted and inserted again. The storing functions read fields without
 * reporting errors and depend on the earlier check.
 */
#include <map>
#include <nlohmann/json.hpp>

#include "server/accounts.h"
#include "server/school_file.h"
#include "server/school_format.h"
#include "server/store.h"

namespace server {

using nlohmann::json;

namespace {

// Gives an empty string for a missing or null field. Numbers go through DecimalText, so a position
// may be written as 12.5 or "12.5" and is text either way.
std::string Str(const json& node, const char* key) {
    auto it = node.find(key);
    if (it == node.end() || it->is_null()) return {};
    return DecimalText(*it);
}

// A missing field, or one that isn't a number, counts as 0.
double Num(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Accepts only values the parser holds as integers; anything else, a missing field included, gives
// 0.
int64_t Int(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Returns a reference into the node, not a copy, so the result is good only while the document
// lives and stays unchanged. The static empty array gives callers something to loop over when the
// field is missing.
const json& List(const json& node, const char* key) {
    static const json kEmpty = json::array();
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? *it : kEmpty;
}

// The statements that store one kind of keyed item; each binds ?1 the parent's id, ?2 the key,
// ?3 the order in the list and then the item's own columns.
struct ItemSql {
    // Must select the row id as its first column; it gets only ?1 and ?2.
    const char* find;
    const char* update;  // also shows the item again
    const char* insert;
};

// Stores one keyed item and returns its row id, which callers pass on as the parent of the next
// level. The values are bound from ?4 on in the order given, to the update or the insert alike, so
// both statements must number their columns the same way. A key that occurs twice under one parent
// would update the same row twice.
template <typename... Values>
int64_t Upsert(Database& db, const ItemSql& sql, int64_t parent, const std::string& key,
               int64_t ord, const Values&... values) {
    std::optional<int64_t> id;
    {
        // The inner block ends the lookup statement's life before the write is prepared.
        auto find = db.Prepare(sql.find);
        find.Bind(parent, key);
        if (find.Step()) id = find.Int(0);
    }
    if (id) {
        // The id stays the same, so rows that refer to this item remain attached to it.
        db.Prepare(sql.update).Bind(parent, key, ord, values...).Run();
        return *id;
    }
    db.Prepare(sql.insert).Bind(parent, key, ord, values...).Run();
    // Has to be read straight after the insert, before another insert replaces it.
    return db.LastInsertId();
}

// The insert doesn't name the hidden column, here and in the statements below, so a new row takes
// the table's default.
constexpr ItemSql kMapSql{
    "SELECT id FROM maps WHERE school_id = ?1 AND key = ?2",
    "UPDATE maps SET ord = ?3, title = ?4, cover = ?5, cover_scale = ?6, hidden = 0 "
    "WHERE school_id = ?1 AND key = ?2",
    "INSERT INTO maps(school_id, key, ord, title, cover, cover_scale) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"};
constexpr ItemSql kPointSql{
    "SELECT id FROM points WHERE map_id = ?1 AND key = ?2",
    "UPDATE points SET ord = ?3, title = ?4, cover = ?5, pos_x = ?6, pos_y = ?7, hidden = 0 "
    "WHERE map_id = ?1 AND key = ?2",
    "INSERT INTO points(map_id, key, ord, title, cover, pos_x, pos_y) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"};
// The score_level column holds the whole array as JSON text, not separate rows.
constexpr ItemSql kCourseSql{
    "SELECT id FROM courses WHERE point_id = ?1 AND key = ?2",
    "UPDATE courses SET ord = ?3, type = ?4, title = ?5, cover = ?6, database_file = ?7, "
    "time_limitation = ?8, score_level = ?9, picture = ?10, hidden = 0 "
    "WHERE point_id = ?1 AND key = ?2",
    "INSERT INTO courses(point_id, key, ord, type, title, cover, database_file, time_limitation, "
    "score_level, picture) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"};
// Nearly all of ?4 to ?19 are strings, so two swapped arguments in StoreQuestions would compile
// and quietly land in the wrong columns. Change the update, the insert and that call together.
constexpr ItemSql kQuestionSql{
    "SELECT id FROM questions WHERE course_id = ?1 AND key = ?2",
    "UPDATE questions SET ord = ?3, mode = ?4, title_chi = ?5, title_eng = ?6, content = ?7, "
    "cover = ?8, audio = ?9, question_title = ?10, question_video = ?11, question_audio = ?12, "
    "question_picture = ?13, answer_title = ?14, answer_3d = ?15, answer_picture = ?16, "
    "answer_video = ?17, answer_audio = ?18, database_id = ?19, hidden = 0 "
    "WHERE course_id = ?1 AND key = ?2",
    "INSERT INTO questions(course_id, key, ord, mode, title_chi, title_eng, content, cover, audio, "
    "question_title, question_video, question_audio, question_picture, answer_title, answer_3d, "
    "answer_picture, answer_video, answer_audio, database_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, "
    "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)"};
constexpr ItemSql kStageSql{
    "SELECT id FROM stages WHERE course_id = ?1 AND key = ?2",
    "UPDATE stages SET ord = ?3, title = ?4, picture = ?5, default_x = ?6, default_y = ?7, "
    "default_z = ?8, hidden = 0 WHERE course_id = ?1 AND key = ?2",
    "INSERT INTO stages(course_id, key, ord, title, picture, default_x, default_y, default_z) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"};
// The ?9 value is the row id of the target stage, not its key, and is 0 when there is no target.
constexpr ItemSql kPinSql{
    "SELECT id FROM pins WHERE stage_id = ?1 AND key = ?2",
    "UPDATE pins SET ord = ?3, mode = ?4, pos_x = ?5, pos_y = ?6, pos_z = ?7, angle = ?8, "
    "target_stage_id = ?9, target_x = ?10, target_y = ?11, target_z = ?12, npc_name = ?13, "
    "npc_picture = ?14, hidden = 0 WHERE stage_id = ?1 AND key = ?2",
    "INSERT INTO pins(stage_id, key, ord, mode, pos_x, pos_y, pos_z, angle, target_stage_id, "
    "target_x, target_y, target_z, npc_name, npc_picture) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
    "?9, ?10, ?11, ?12, ?13, ?14)"};

// Every item of the school's content is hidden first; what the file holds is shown again as it
// is stored. What stays hidden is what the file left out.
constexpr const char* kHideAll[] = {
    "UPDATE maps SET hidden = 1 WHERE school_id = ?1",
    "UPDATE points SET hidden = 1 WHERE map_id IN (SELECT id FROM maps WHERE school_id = ?1)",
    "UPDATE courses SET hidden = 1 WHERE point_id IN (SELECT p.id FROM points p "
    "JOIN maps m ON m.id = p.map_id WHERE m.school_id = ?1)",
    "UPDATE questions SET hidden = 1 WHERE course_id IN (SELECT c.id FROM courses c "
    "JOIN points p ON p.id = c.point_id JOIN maps m ON m.id = p.map_id WHERE m.school_id = ?1)",
    "UPDATE stages SET hidden = 1 WHERE course_id IN (SELECT c.id FROM courses c "
    "JOIN points p ON p.id = c.point_id JOIN maps m ON m.id = p.map_id WHERE m.school_id = ?1)",
    "UPDATE pins SET hidden = 1 WHERE stage_id IN (SELECT s.id FROM stages s "
    "JOIN courses c ON c.id = s.course_id JOIN points p ON p.id = c.point_id "
    "JOIN maps m ON m.id = p.map_id WHERE m.school_id = ?1)",
};

// Replaces an owner's options with the given list, numbered from 0; an empty list just clears
// them. The clear statement takes the owner as ?1, and the insert takes owner, order and text.
void StoreOptions(Database& db, const char* clear, const char* insert, int64_t owner,
                  const json& options) {
    db.Prepare(clear).Bind(owner).Run();
    int64_t ord = 0;
    for (const json& option : options)
        db.Prepare(insert).Bind(owner, ord++, option.get<std::string>()).Run();
}

// Question rows are kept and updated by key, while their options are replaced as a whole.
void StoreQuestions(Database& db, int64_t course_id, const json& course) {
    int64_t ord = 0;
    for (const json& q : List(course, "questions")) {
        int64_t id =
            Upsert(db, kQuestionSql, course_id, Str(q, "key"), ord++, Int(q, "mode"),
                   Str(q, "title_chi"), Str(q, "title_eng"), Str(q, "content"), Str(q, "cover"),
                   Str(q, "audio"), Str(q, "question_title"), Str(q, "question_video"),
                   Str(q, "question_audio"), Str(q, "question_picture"), Str(q, "answer_title"),
                   Str(q, "answer_3d"), Str(q, "answer_picture"), Str(q, "answer_video"),
                   Str(q, "answer_audio"), Str(q, "database_id"));
        StoreOptions(db, "DELETE FROM question_options WHERE question_id = ?1",
                     "INSERT INTO question_options(question_id, ord, option) VALUES(?1, ?2, ?3)",
                     id, List(q, "question_options"));
    }
}

// A pin's dialogue lines, cards and questions are no result's target: they are stored anew.
void StorePinQuestions(Database& db, int64_t pin_id, const json& pin) {
    // The options go first because they are found through the pin's rows in pin_questions; once
    // those are gone, the subquery would match nothing and the options would be left behind.
    db.Prepare(
          "DELETE FROM pin_question_options WHERE pin_question_id IN "
          "(SELECT id FROM pin_questions WHERE pin_id = ?1)")
        .Bind(pin_id)
        .Run();
    db.Prepare("DELETE FROM pin_questions WHERE pin_id = ?1").Bind(pin_id).Run();
    int64_t ord = 0;
    for (const json& q : List(pin, "questions")) {
        db.Prepare(
              "INSERT INTO pin_questions(pin_id, ord, mode, question_title, question_video, "
              "question_audio, question_picture, question_content, answer_title, answer_audio) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
            .Bind(pin_id, ord++, Int(q, "mode"), Str(q, "question_title"), Str(q, "question_video"),
                  Str(q, "question_audio"), Str(q, "question_picture"), Str(q, "question_content"),
                  Str(q, "answer_title"), Str(q, "answer_audio"))
            .Run();
        // The last insert id is evaluated before StoreOptions runs, so it is still the pin
        // question's id and not that of an option.
        StoreOptions(db, "DELETE FROM pin_question_options WHERE pin_question_id = ?1",
                     "INSERT INTO pin_question_options(pin_question_id, ord, option) "
                     "VALUES(?1, ?2, ?3)",
                     db.LastInsertId(), List(q, "question_options"));
    }
}

// Pins name the stage they lead to by its key; every stage of the course is stored first.
void StoreStages(Database& db, int64_t course_id, const json& course) {
    // Holds the stages of this course only, so a pin can't lead to a stage of another course.
    std::map<std::string, int64_t> stage_ids;
    // The pointers refer to nodes inside the document, which nothing changes during the import.
    std::vector<std::pair<int64_t, const json*>> stages;
    int64_t ord = 0;
    for (const json& stage : List(course, "stages")) {
        int64_t id = Upsert(db, kStageSql, course_id, Str(stage, "key"), ord++, Str(stage, "title"),
                            Str(stage, "picture"), Str(stage, "stage_default_x"),
                            Str(stage, "stage_default_y"), Str(stage, "stage_default_z"));
        stage_ids[Str(stage, "key")] = id;
        stages.emplace_back(id, &stage);
    }
    // Needs the first loop to be finished. If stage "a" has a pin to "b" and "b" comes later in
    // the list, the map already holds, say, a=7 and b=8, and the pin is stored with 8.
    for (const auto& [stage_id, stage] : stages) {
        int64_t pin_ord = 0;
        for (const json& pin : List(*stage, "pins")) {
            // A pin with no target, or with a key not found among these stages, is stored with
            // target 0.
            auto target = stage_ids.find(Str(pin, "target_stage"));
            int64_t id =
                Upsert(db, kPinSql, stage_id, Str(pin, "key"), pin_ord++, Int(pin, "mode"),
                       Str(pin, "pos_x"), Str(pin, "pos_y"), Str(pin, "pos_z"), Int(pin, "angle"),
                       target == stage_ids.end() ? int64_t{0} : target->second,
                       Str(pin, "target_stage_x"), Str(pin, "target_stage_y"),
                       Str(pin, "target_stage_z"), Str(pin, "npc_name"), Str(pin, "npc_picture"));
            StorePinQuestions(db, id, pin);
        }
    }
}

// Goes down the tree depth first, since each child needs the id its parent got from Upsert. The
// order counters start again at 0 within each parent, so the order in the file becomes the stored
// order.
void StoreMaps(Database& db, int64_t school_id, const json& school) {
    int64_t map_ord = 0;
    for (const json& map : List(school, "maps")) {
        int64_t map_id = Upsert(db, kMapSql, school_id, Str(map, "key"), map_ord++,
                                Str(map, "title"), Str(map, "cover"), Num(map, "cover_scale"));
        int64_t point_ord = 0;
        for (const json& point : List(map, "points")) {
            int64_t point_id =
                Upsert(db, kPointSql, map_id, Str(point, "key"), point_ord++, Str(point, "title"),
                       Str(point, "cover"), Str(point, "pos_x"), Str(point, "pos_y"));
            int64_t course_ord = 0;
            for (const json& course : List(point, "courses")) {
                // A course without score_level stores "[]", because List supplies an empty array
                // and dump writes it out.
                int64_t course_id =
                    Upsert(db, kCourseSql, point_id, Str(course, "key"), course_ord++,
                           Int(course, "type"), Str(course, "title"), Str(course, "cover"),
                           Str(course, "database_file"), Num(course, "time_limitation"),
                           List(course, "score_level").dump(), Str(course, "picture"));
                StoreQuestions(db, course_id, course);
                StoreStages(db, course_id, course);
            }
        }
    }
}

// Both tables are emptied for this school and filled from the file, so a list the file omits ends
// up empty and row ids don't carry over between imports.
void StoreNewsAndExtensions(Database& db, int64_t school_id, const json& school) {
    db.Prepare("DELETE FROM news WHERE school_id = ?1").Bind(school_id).Run();
    db.Prepare("DELETE FROM extensions WHERE school_id = ?1").Bind(school_id).Run();
    int64_t ord = 0;
    for (const json& item : List(school, "news"))
        db.Prepare(
              "INSERT INTO news(school_id, ord, date, title, content, highlight) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
            .Bind(school_id, ord++, Str(item, "date"), Str(item, "title"), Str(item, "content"),
                  item.value("highlight", false))
            .Run();
    // Extensions are numbered separately from news, again from 0.
    ord = 0;
    for (const json& item : List(school, "extensions"))
        db.Prepare(
              "INSERT INTO extensions(school_id, ord, cover, title, content) "
              "VALUES(?1, ?2, ?3, ?4, ?5)")
            .Bind(school_id, ord++, Str(item, "cover"), Str(item, "title"), Str(item, "content"))
            .Run();
}

// Neither table is tied to a school id here: settings and content files belong to the whole
// database. Settings the file doesn't name are left as they are, whereas the content file list is
// replaced completely.
void StoreSettingsAndFiles(Database& db, const json& school) {
    // The local copy keeps the object alive while the loop walks its items.
    const json settings = school.value("settings", json::object());
    for (const auto& [key, value] : settings.items()) SetSetting(db, key, value.get<std::string>());
    db.Prepare("DELETE FROM content_files").Run();
    int64_t ord = 0;
    for (const json& file : List(school, "content_files"))
        db.Prepare("INSERT INTO content_files(file, ord) VALUES(?1, ?2)")
            .Bind(file.get<std::string>(), ord++)
            .Run();
}

// Builds the roster rows without touching the database. Each row carries its JSON path, so a
// roster problem can point at its place in the file; the third pupil, for example, gets
// "$.pupils[2]".
std::vector<RosterPupil> PupilsOf(const json& school) {
    std::vector<RosterPupil> pupils;
    const json& list = List(school, "pupils");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& pupil = list[i];
        RosterPupil row{Str(pupil, "account"), Str(pupil, "name"),
                        Str(pupil, "class"),   std::nullopt,
                        std::nullopt,          "$.pupils[" + std::to_string(i) + "]"};
        // Set only when the file has the field, so leaving it out is not the same as writing
        // false.
        if (pupil.contains("suspended")) row.suspended = pupil["suspended"].get<bool>();
        pupils.push_back(std::move(row));
    }
    return pupils;
}

// The school the file is for: the one of its name, else the data folder's one school (renamed),
// else a new one.
int64_t SchoolFor(Database& db, const std::string& name) {
    auto named = db.Prepare("SELECT id FROM schools WHERE name = ?1");
    named.Bind(name);
    if (named.Step()) return named.Int(0);
    auto first = db.Prepare("SELECT id FROM schools ORDER BY id LIMIT 1");
    // Reached only when the database has no school at all.
    if (!first.Step()) return EnsureSchool(db, name);
    int64_t id = first.Int(0);
    // Keeps the row id, so content and pupils stay with the school under its new name, and the
    // next import of the same file finds it by name.
    db.Prepare("UPDATE schools SET name = ?2 WHERE id = ?1").Bind(id, name).Run();
    return id;
}

}  // namespace

// Returns what StoreRoster issued for the pupils. Problems in the syntax, the shape or the roster
// are thrown as a SchoolFileError carrying the whole list found by that step, and the later steps
// don't run.
std::vector<IssuedPassword> ImportSchool(Database& db, const std::string& text,
                                         const ImportOptions& options) {
    std::vector<Problem> problems;
    auto school = ParseSchoolFile(text, problems);
    if (!school) throw SchoolFileError(std::move(problems));
    // Comes before any write and needs no database. The typed reads further down, such as those of
    // options and settings, would throw on a value of the wrong type.
    problems = CheckSchoolFile(*school, options.media);
    if (!problems.empty()) throw SchoolFileError(std::move(problems));

    // Opened before SchoolFor, which may already rename or create a school, so that this change
    // belongs to the same unit as the rest and isn't committed if the roster check fails.
    Transaction transaction(db);
    int64_t school_id = SchoolFor(db, Str(*school, "school"));
    auto pupils = PupilsOf(*school);
    // Needs the school's id, so it can't be done along with the check of the document's shape.
    problems = CheckRosterAgainst(db, school_id, pupils);
    if (!problems.empty()) throw SchoolFileError(std::move(problems));
    // Must run before StoreMaps, which clears the flag on each item it updates; run afterwards, it
    // would hide the content just imported. The order among these statements doesn't matter, as
    // none of them looks at the flag.
    for (const char* hide : kHideAll) db.Prepare(hide).Bind(school_id).Run();
    StoreSettingsAndFiles(db, *school);
    StoreNewsAndExtensions(db, school_id, *school);
    StoreMaps(db, school_id, *school);
    auto issued = StoreRoster(db, school_id, pupils, options.hash_iterations);
    // The issued passwords are returned only once the pupils they belong to are committed.
    transaction.Commit();
    return issued;
}

}  // namespace server
