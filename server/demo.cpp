/*
 * Turns a JSON school description into database rows, and lists the media files such a description
 * names. LoadSchool parses the text, opens one transaction and works down the tree from school to
 * maps, points, courses, questions and stages; a parent's row is inserted first, and its new id
 * from LastInsertId is handed to the code that stores its children. Array positions are kept in
 * `ord` columns. Fields read through Str, Num, Int and List fall back to empty text, zero or an
 * empty list, while an option that is not a string or an unknown stage key throws and undoes the
 * whole load. ReferencedMedia walks the same format without a database.
 */
#include "server/demo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/accounts.h"
#include "server/secrets.h"
#include "server/store.h"

namespace server {

using nlohmann::json;

namespace {

// Decimal strings may be written as JSON numbers in the description.
std::string Str(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    // A string is kept exactly as written, so "0.10" stays "0.10", while the number 0.10 is
    // printed from its parsed value as "0.1".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Whole numbers count too, so 30 gives 30.0, but the string "30" gives 0.0, as does a missing key.
double Num(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Only a number written as an integer is taken: 2 gives 2, while 2.0 is a floating-point value to
// the parser and gives 0.
int64_t Int(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Returns a reference into the caller's document, or to one shared empty array when the key is
// missing or holds something else. Callers can loop without a check, but the document must outlive
// the result; InsertStages relies on this when it keeps pointers to the elements.
const json& List(const json& object, const char* key) {
    static const json kEmpty = json::array();
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : kEmpty;
}

// `sql` must take the owner's id as ?1, the position as ?2 and the text as ?3, which lets
// questions and pin questions share this loop. An option that is not a string makes get throw, and
// LoadSchool reports that as a bad description.
void InsertOptions(Database& db, const char* sql, int64_t owner, const json& options) {
    int64_t ord = 0;
    for (const json& option : options)
        db.Prepare(sql).Bind(owner, ord++, option.get<std::string>()).Run();
}

void InsertQuestions(Database& db, int64_t course_id, const json& course) {
    int64_t ord = 0;
    for (const json& q : List(course, "questions")) {
        db.Prepare(
              "INSERT INTO questions(course_id, ord, mode, title_chi, title_eng, content, cover, "
              "audio, question_title, question_video, question_audio, question_picture, "
              "answer_title, answer_3d, answer_picture, answer_video, answer_audio, database_id) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
              "?17, ?18)")
            .Bind(course_id, ord++, Int(q, "mode"), Str(q, "title_chi"), Str(q, "title_eng"),
                  Str(q, "content"), Str(q, "cover"), Str(q, "audio"), Str(q, "question_title"),
                  Str(q, "question_video"), Str(q, "question_audio"), Str(q, "question_picture"),
                  Str(q, "answer_title"), Str(q, "answer_3d"), Str(q, "answer_picture"),
                  Str(q, "answer_video"), Str(q, "answer_audio"), Str(q, "database_id"))
            .Run();
        // LastInsertId is evaluated before the call begins, so the options all get the question's
        // id even though each option inserted changes what LastInsertId returns.
        InsertOptions(db,
                      "INSERT INTO question_options(question_id, ord, option) VALUES(?1, ?2, ?3)",
                      db.LastInsertId(), List(q, "question_options"));
    }
}

void InsertPinQuestions(Database& db, int64_t pin_id, const json& pin) {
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
        // The id passed here is that of the pin question just stored, read before any option is
        // inserted.
        InsertOptions(db,
                      "INSERT INTO pin_question_options(pin_question_id, ord, option) "
                      "VALUES(?1, ?2, ?3)",
                      db.LastInsertId(), List(q, "question_options"));
    }
}

// Pins name the stage they lead to by its "key"; ids exist only once every stage is stored.
void InsertStages(Database& db, int64_t course_id, const json& course) {
    // If two stages share a key, the later one replaces the earlier here, and pins naming that key
    // lead to the later one.
    std::map<std::string, int64_t> stage_ids;
    std::vector<std::pair<int64_t, const json*>> stages;
    int64_t ord = 0;
    for (const json& stage : List(course, "stages")) {
        db.Prepare(
              "INSERT INTO stages(course_id, ord, title, picture, default_x, default_y, "
              "default_z) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .Bind(course_id, ord++, Str(stage, "title"), Str(stage, "picture"),
                  Str(stage, "stage_default_x"), Str(stage, "stage_default_y"),
                  Str(stage, "stage_default_z"))
            .Run();
        stage_ids[Str(stage, "key")] = db.LastInsertId();
        // The pointer refers to an element of `course`, which is not changed while this function
        // runs, so it stays valid for the second pass.
        stages.emplace_back(db.LastInsertId(), &stage);
    }
    // The second pass lets pins point forwards as well as backwards: with stages "a" and "b", a
    // pin in "a" may lead to "b" and one in "b" back to "a", since both ids are in the map by now.
    for (const auto& [stage_id, stage] : stages) {
        int64_t pin_ord = 0;
        for (const json& pin : List(*stage, "pins")) {
            int64_t target = 0;
            // A pin without a target keeps 0 as its target_stage_id. The empty key is never looked
            // up, so a stage stored without a key cannot be reached by accident.
            if (std::string key = Str(pin, "target_stage"); !key.empty()) {
                auto it = stage_ids.find(key);
                // This is not a json::exception, so it leaves LoadSchool with its message
                // unchanged, after the transaction has been rolled back.
                if (it == stage_ids.end()) throw std::runtime_error("no stage with key " + key);
                target = it->second;
            }
            db.Prepare(
                  "INSERT INTO pins(stage_id, ord, mode, pos_x, pos_y, pos_z, angle, "
                  "target_stage_id, target_x, target_y, target_z, npc_name, npc_picture) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)")
                .Bind(stage_id, pin_ord++, Int(pin, "mode"), Str(pin, "pos_x"), Str(pin, "pos_y"),
                      Str(pin, "pos_z"), Int(pin, "angle"), target, Str(pin, "target_stage_x"),
                      Str(pin, "target_stage_y"), Str(pin, "target_stage_z"), Str(pin, "npc_name"),
                      Str(pin, "npc_picture"))
                .Run();
            InsertPinQuestions(db, db.LastInsertId(), pin);
        }
    }
}

// The score levels are stored as JSON text in a single column; a course without them gets "[]", so
// the column still holds a valid list.
void InsertCourses(Database& db, int64_t point_id, const json& point) {
    int64_t ord = 0;
    for (const json& course : List(point, "courses")) {
        db.Prepare(
              "INSERT INTO courses(point_id, ord, type, title, cover, database_file, "
              "time_limitation, score_level, picture) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
            .Bind(point_id, ord++, Int(course, "type"), Str(course, "title"), Str(course, "cover"),
                  Str(course, "database_file"), Num(course, "time_limitation"),
                  List(course, "score_level").dump(), Str(course, "picture"))
            .Run();
        // The id is saved because InsertQuestions adds rows of its own, after which LastInsertId
        // would no longer name the course that InsertStages needs.
        int64_t course_id = db.LastInsertId();
        InsertQuestions(db, course_id, course);
        InsertStages(db, course_id, course);
    }
}

void InsertMaps(Database& db, int64_t school_id, const json& school) {
    int64_t map_ord = 0;
    for (const json& map : List(school, "maps")) {
        db.Prepare(
              "INSERT INTO maps(school_id, ord, title, cover, cover_scale) "
              "VALUES(?1, ?2, ?3, ?4, ?5)")
            .Bind(school_id, map_ord++, Str(map, "title"), Str(map, "cover"),
                  Num(map, "cover_scale"))
            .Run();
        // Saved for the same reason: each point and the courses below it move LastInsertId on,
        // while later points still need this map's id.
        int64_t map_id = db.LastInsertId();
        int64_t point_ord = 0;
        for (const json& point : List(map, "points")) {
            db.Prepare(
                  "INSERT INTO points(map_id, ord, title, cover, pos_x, pos_y) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
                .Bind(map_id, point_ord++, Str(point, "title"), Str(point, "cover"),
                      Str(point, "pos_x"), Str(point, "pos_y"))
                .Run();
            InsertCourses(db, db.LastInsertId(), point);
        }
    }
}

// `highlight` is read with json::value, which gives false when the key is missing but throws when
// it is there and not a boolean, so a wrong type ends the load instead of turning into a default.
void InsertNewsAndExtensions(Database& db, int64_t school_id, const json& school) {
    int64_t ord = 0;
    for (const json& item : List(school, "news"))
        db.Prepare(
              "INSERT INTO news(school_id, ord, date, title, content, highlight) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
            .Bind(school_id, ord++, Str(item, "date"), Str(item, "title"), Str(item, "content"),
                  item.value("highlight", false))
            .Run();
    // Extensions are numbered from 0 in their own table, apart from the news.
    ord = 0;
    for (const json& item : List(school, "extensions"))
        db.Prepare(
              "INSERT INTO extensions(school_id, ord, cover, title, content) "
              "VALUES(?1, ?2, ?3, ?4, ?5)")
            .Bind(school_id, ord++, Str(item, "cover"), Str(item, "title"), Str(item, "content"))
            .Run();
}

// With exceptions switched off, json::parse returns a discarded value for malformed text. That is
// not an object, so broken JSON, a top-level array and a missing or empty school name all end in
// the same error.
json Parse(std::string_view description) {
    json school = json::parse(description, nullptr, false);
    if (!school.is_object() || Str(school, "school").empty())
        throw std::runtime_error("not a school description");
    return school;
}

}  // namespace

// One row is enough to answer, so the query stops after a single step; the Statement's destructor
// resets it on return.
bool HasSchool(Database& db) {
    auto query = db.Prepare("SELECT 1 FROM schools LIMIT 1");
    return query.Step();
}

std::vector<DemoPupil> LoadSchool(Database& db, std::string_view description,
                                  uint32_t hash_iterations) {
    json school = Parse(description);
    std::vector<DemoPupil> pupils;
    try {
        // Declared inside the try block so that a JSON error unwinds it, and rolls back, before
        // the catch clause below turns the error into a runtime_error. A DbError is not caught
        // there and passes through as it is.
        Transaction transaction(db);
        int64_t school_id = EnsureSchool(db, Str(school, "school"));
        // Held in a named variable because items() only refers to the object it is called on; a
        // temporary from value() could be destroyed before the loop reads it.
        const json settings = school.value("settings", json::object());
        // Strings are stored without quotes and other values as their JSON text, so true becomes
        // "true" and 30 becomes "30".
        for (const auto& [key, value] : settings.items())
            SetSetting(db, key, value.is_string() ? value.get<std::string>() : value.dump());
        // The position moves on even when a file is already stored and skipped: a new list of a,
        // b, a, c gives a 0, b 1 and c 3. The order holds, but the numbers may have gaps.
        int64_t ord = 0;
        for (const json& file : List(school, "content_files"))
            db.Prepare(
                  "INSERT INTO content_files(file, ord) VALUES(?1, ?2) ON CONFLICT(file) DO "
                  "NOTHING")
                .Bind(file.get<std::string>(), ord++)
                .Run();
        InsertNewsAndExtensions(db, school_id, school);
        InsertMaps(db, school_id, school);
        for (const json& pupil : List(school, "pupils")) {
            // The plain password goes only into the returned list; AddPupil receives its hash. A
            // caller that drops the list cannot get the password back from the database.
            DemoPupil demo{Str(pupil, "account"), NewPassword()};
            AddPupil(db, school_id, demo.account, HashPassword(demo.password, hash_iterations),
                     pupil.value("suspended", false));
            pupils.push_back(std::move(demo));
        }
        // Must come after the last insert: anything that throws before it leaves the database
        // without any part of this school.
        transaction.Commit();
    } catch (const json::exception& error) {
        throw std::runtime_error(std::string("school description: ") + error.what());
    }
    return pupils;
}

// Collects names by key, at any depth, so a new kind of media field has to be added to kFileKeys
// before its files are listed.
std::vector<std::string> ReferencedMedia(std::string_view description) {
    static constexpr const char* kFileKeys[] = {
        "cover",          "picture",          "audio",          "question_video",
        "question_audio", "question_picture", "answer_picture", "answer_video",
        "answer_audio",   "npc_picture",      "database_file"};
    std::vector<std::string> files;
    // A std::function, because the lambda has to call itself by name for nested arrays and
    // objects.
    std::function<void(const json&)> walk = [&](const json& node) {
        if (node.is_array()) {
            for (const json& item : node) walk(item);
        } else if (node.is_object()) {
            // nlohmann::json keeps the members of an object sorted by key, so files within one
            // object are met in that order, while arrays keep the order they were written in.
            for (const auto& [key, value] : node.items()) {
                bool file_key =
                    std::find_if(std::begin(kFileKeys), std::end(kFileKeys),
                                 [&](const char* k) { return key == k; }) != std::end(kFileKeys);
                // A 3D model is fetched as the asset bundle "android_" + its name.
                const bool model = key == "answer_3d";
                if ((file_key || model) && value.is_string() && !value.get<std::string>().empty()) {
                    // An answer_3d of "fox" is listed as "android_fox"; a cover of "fox.png" stays
                    // as it is.
                    std::string name = (model ? "android_" : "") + value.get<std::string>();
                    // Compares the finished name, prefix included, and keeps the first place it
                    // was found. The search is linear, which preserves the order without a second
                    // container.
                    if (std::find(files.begin(), files.end(), name) == files.end())
                        files.push_back(name);
                } else if (key != "content_files") {
                    // Reached for other keys, and for file keys whose value is empty or not a
                    // string. Walking a plain value does nothing, so only nested arrays and
                    // objects matter here; the content_files list is left out on purpose of the
                    // key test above.
                    walk(value);
                }
            }
        }
    };
    walk(Parse(description));
    return files;
}

}  // namespace server
