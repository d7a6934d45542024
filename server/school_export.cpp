/*
 * Reads one school out of the database and writes it as a school file in JSON. ExportSchool picks
 * the school and builds the top level in the order of the format. Items does the work for each
 * list: it runs a query for one parent, turns each row into an object with Row, and hands both to
 * a callback that adds the lists below, which is how maps lead down to pin questions. Row is led
 * by a Shape: a column reaches the file when its name, or its alias in the SELECT, is a field of
 * that shape.
 */
#include <map>
#include <nlohmann/json.hpp>

#include "server/school_file.h"
#include "server/school_format.h"

namespace server {

using nlohmann::ordered_json;

namespace {

// Fields written even when they hold their empty value, as a file usually has them.
bool AlwaysWritten(const char* name) {
    // Compared as string_view so that the characters count and not the pointers. A highlight of
    // false is thus written, while suspended, a flag too, appears only when true.
    return std::string_view(name) == "cover_scale" || std::string_view(name) == "highlight";
}

// One row as an object of the shape: each column named as a field of the shape, read as that
// field's kind, in the shape's order; empty values are left out.
ordered_json Row(const Statement& row, const Shape& shape) {
    // ordered_json keeps keys in the order they are added, so walking the shape's fields gives the
    // format's order whatever the order of the SELECT.
    ordered_json out = ordered_json::object();
    for (const Field& field : shape.fields) {
        int column = row.ColumnIndex(field.name);
        if (column < 0) continue;
        switch (field.kind) {
            case FieldKind::kText:
            case FieldKind::kKey:
            case FieldKind::kDecimal:
                // Decimals are stored as text and go out as the same string, digits unchanged.
                if (std::string text = row.Text(column); !text.empty()) out[field.name] = text;
                break;
            case FieldKind::kInteger:
                // A question's mode 0 is left out; CheckMode counts a missing one as 0.
                if (int64_t value = row.Int(column); value != 0 || AlwaysWritten(field.name))
                    out[field.name] = value;
                break;
            case FieldKind::kNumber:
                if (double value = row.Real(column); value != 0 || AlwaysWritten(field.name))
                    out[field.name] = value;
                break;
            case FieldKind::kFlag:
                if (bool value = row.Int(column) != 0; value || AlwaysWritten(field.name))
                    out[field.name] = value;
                break;
            case FieldKind::kNumbers:
                // The column holds a JSON array as text, such as [60, 80]. Parsing with exceptions
                // off turns bad or empty text into a discarded value, which is no array, so the
                // field is left out and the export goes on.
                if (auto values = ordered_json::parse(row.Text(column), nullptr, false);
                    values.is_array() && !values.empty())
                    out[field.name] = values;
                break;
            default:
                break;
        }
    }
    return out;
}

void PutList(ordered_json& out, const char* key, ordered_json list) {
    if (!list.empty()) out[key] = std::move(list);
}

// The rows of `sql` (bound to `parent`) as objects of the shape, in order; `below` adds to each
// what lies below it, from the row (its first column is the row's id).
template <typename Below>
ordered_json Items(Database& db, const char* sql, int64_t parent, const Shape& shape, Below below) {
    ordered_json list = ordered_json::array();
    auto query = db.Prepare(sql);
    query.Bind(parent);
    while (query.Step()) {
        ordered_json item = Row(query, shape);
        // The query still stands on this row, so below can read columns that are no field of the
        // shape, such as the id it binds to the next query.
        below(query, item);
        list.push_back(std::move(item));
    }
    return list;
}

// For lists with nothing below them. It reads no id, so their queries need not select one first.
void Nothing(const Statement&, ordered_json&) {}

// An option list, as an array of its texts.
auto Options(Database& db, const char* sql) {
    // The pointer to the SQL is copied and db is held by reference, so both must outlive the
    // returned function; the callers pass literals.
    return [&db, sql](const Statement& row, ordered_json& item) {
        ordered_json options = ordered_json::array();
        auto query = db.Prepare(sql);
        query.Bind(row.Int(0));
        while (query.Step()) options.push_back(query.Text(0));
        PutList(item, "question_options", std::move(options));
    };
}

ordered_json Stages(Database& db, int64_t course_id) {
    // The database links a way pin to its stage by id, the file by key. The map is filled before
    // any pin is read, because a pin may lead to a stage further down the list. Hidden stages are
    // not in it, as they are not in the file either.
    std::map<int64_t, std::string> keys;
    {
        auto query = db.Prepare("SELECT id, key FROM stages WHERE course_id = ?1 AND hidden = 0");
        query.Bind(course_id);
        while (query.Step()) keys[query.Int(0)] = query.Text(1);
    }
    auto pin_questions = Options(
        db, "SELECT option FROM pin_question_options WHERE pin_question_id = ?1 ORDER BY ord");
    auto pin_below = [&](const Statement& pin, ordered_json& item) {
        // Column positions count in the pin query below: 2 is mode, 6 angle and 7 target_stage_id.
        // A change to that SELECT must keep them. target_stage_id is no field of PinShape, so Row
        // drops it and only the key reaches the file.
        if (pin.Int(2) == 1) {
            // A way pin's arrow and target are part of it even where they are 0.
            item["angle"] = pin.Int(6);
            if (auto key = keys.find(pin.Int(7)); key != keys.end())
                item["target_stage"] = key->second;
        }
        PutList(item, "questions",
                Items(db,
                      "SELECT id, mode, question_title, question_video, question_audio, "
                      "question_picture, question_content, answer_title, answer_audio FROM "
                      "pin_questions WHERE pin_id = ?1 ORDER BY ord, id",
                      pin.Int(0), PinQuestionShape(), pin_questions));
    };
    // The aliases turn the table's default_x into the shape's stage_default_x; without them Row
    // would find no column of that name.
    return Items(db,
                 "SELECT id, key, title, picture, default_x AS stage_default_x, default_y AS "
                 "stage_default_y, default_z AS stage_default_z FROM stages WHERE course_id = ?1 "
                 "AND hidden = 0 ORDER BY ord, id",
                 course_id, StageShape(), [&](const Statement& stage, ordered_json& item) {
                     PutList(item, "pins",
                             Items(db,
                                   "SELECT id, key, mode, pos_x, pos_y, pos_z, angle, "
                                   "target_stage_id, target_x AS target_stage_x, target_y AS "
                                   "target_stage_y, target_z AS target_stage_z, npc_name, "
                                   "npc_picture FROM pins WHERE stage_id = ?1 AND hidden = 0 "
                                   "ORDER BY ord, id",
                                   stage.Int(0), PinShape(), pin_below));
                 });
}

void CourseContent(Database& db, const Statement& course, ordered_json& item) {
    item["type"] = course.Int(2);
    PutList(item, "questions",
            Items(db,
                  "SELECT id, key, mode, title_chi, title_eng, content, cover, audio, "
                  "question_title, question_video, question_audio, question_picture, "
                  "answer_title, answer_3d, answer_picture, answer_video, answer_audio, "
                  "database_id FROM questions WHERE course_id = ?1 AND hidden = 0 "
                  "ORDER BY ord, id",
                  course.Int(0), QuestionShape(),
                  Options(db,
                          "SELECT option FROM question_options WHERE question_id = ?1 "
                          "ORDER BY ord")));
    PutList(item, "stages", Stages(db, course.Int(0)));
}

ordered_json Maps(Database& db, int64_t school_id) {
    auto courses = [&](const Statement& point, ordered_json& item) {
        PutList(item, "courses",
                Items(db,
                      "SELECT id, key, type, title, cover, database_file, time_limitation, "
                      "score_level, picture FROM courses WHERE point_id = ?1 AND hidden = 0 "
                      "ORDER BY ord, id",
                      point.Int(0), CourseShape(), [&](const Statement& course, ordered_json& c) {
                          CourseContent(db, course, c);
                      }));
    };
    return Items(db,
                 "SELECT id, key, title, cover, cover_scale FROM maps WHERE school_id = ?1 AND "
                 "hidden = 0 ORDER BY ord, id",
                 school_id, MapShape(), [&](const Statement& map, ordered_json& item) {
                     PutList(item, "points",
                             Items(db,
                                   "SELECT id, key, title, cover, pos_x, pos_y FROM points "
                                   "WHERE map_id = ?1 AND hidden = 0 ORDER BY ord, id",
                                   map.Int(0), PointShape(), courses));
                 });
}

}  // namespace

std::string ExportSchool(Database& db) {
    // The school with content, else the first.
    auto school = db.Prepare(
        "SELECT s.id, s.name FROM schools s ORDER BY EXISTS(SELECT 1 FROM maps m WHERE "
        "m.school_id = s.id) DESC, s.id LIMIT 1");
    // With schools 1 (no maps) and 2 (with maps) the sort puts 2 first; the lower id settles a
    // tie.
    if (!school.Step()) throw std::runtime_error("the database holds no school");
    const int64_t id = school.Int(0);
    ordered_json out;
    out["school"] = school.Text(1);
    ordered_json settings = ordered_json::object();
    // Only the settings named in the format are exported, since the check of a school file reports
    // any other as unknown.
    for (const std::string& key : kSchoolSettings) {
        auto query = db.Prepare("SELECT value FROM settings WHERE key = ?1");
        query.Bind(key);
        if (query.Step()) settings[key] = query.Text(0);
    }
    if (!settings.empty()) out["settings"] = settings;
    // Salts and hashes are not selected, so no password data goes into the file. The LEFT JOIN
    // keeps pupils who have no class.
    PutList(out, "pupils",
            Items(db,
                  "SELECT p.account, p.name, c.name AS class, p.suspended FROM pupils p "
                  "LEFT JOIN classes c ON c.id = p.class_id WHERE p.school_id = ?1 ORDER BY p.id",
                  id, PupilShape(), Nothing));
    // The table content_files has no school_id: the list belongs to the whole server.
    ordered_json files = ordered_json::array();
    auto query = db.Prepare("SELECT file FROM content_files ORDER BY ord, file");
    while (query.Step()) files.push_back(query.Text(0));
    PutList(out, "content_files", files);
    PutList(out, "news",
            Items(db,
                  "SELECT date, title, content, highlight FROM news WHERE school_id = ?1 "
                  "ORDER BY ord, id",
                  id, NewsShape(), Nothing));
    PutList(out, "extensions",
            Items(db,
                  "SELECT cover, title, content FROM extensions WHERE school_id = ?1 "
                  "ORDER BY ord, id",
                  id, ExtensionShape(), Nothing));
    PutList(out, "maps", Maps(db, id));
    // dump(2) indents by two spaces and throws if a stored text is not valid UTF-8.
    return out.dump(2) + "\n";
}

}  // namespace server
