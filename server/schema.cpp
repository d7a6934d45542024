/*
 * Brings a school database, new or old, on SQLite or PostgreSQL, to the current set of tables and
 * columns. CreateSchema is the way in: it runs the table definitions and then adds the columns
 * that came later, so the second step finds its tables. The definitions are kept once, in SQLite's
 * wording; PostgresSchema rewrites the type names for PostgreSQL, and AddMissingColumns does the
 * same for its own statements. A table or column that is already there is passed over, so the work
 * can be repeated at each start and keeps the stored rows.
 */
#include "server/schema.h"

#include <string>
#include <string_view>

namespace server {

namespace {

// Lists keep their order in an `ord` column; replies follow it.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS schools (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS classes (
    id INTEGER PRIMARY KEY,
    school_id INTEGER NOT NULL REFERENCES schools(id),
    name TEXT NOT NULL,
    UNIQUE (school_id, name)
);
CREATE TABLE IF NOT EXISTS pupils (
    id INTEGER PRIMARY KEY,
    school_id INTEGER NOT NULL REFERENCES schools(id),
    account TEXT NOT NULL UNIQUE,
    salt BLOB NOT NULL,
    hash BLOB NOT NULL,
    iterations INTEGER NOT NULL,
    suspended INTEGER NOT NULL DEFAULT 0
);
-- Only digests of tokens and sign-on codes are kept. A pupil has at most one live token: a new
-- login marks the older ones superseded, and they are refused from then on.
CREATE TABLE IF NOT EXISTS tokens (
    digest TEXT PRIMARY KEY,
    pupil_id INTEGER NOT NULL REFERENCES pupils(id),
    issued_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    superseded INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS tokens_by_pupil ON tokens(pupil_id);
CREATE TABLE IF NOT EXISTS sso_codes (
    digest TEXT PRIMARY KEY,
    pupil_id INTEGER NOT NULL REFERENCES pupils(id),
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS maps (
    id INTEGER PRIMARY KEY,
    school_id INTEGER NOT NULL REFERENCES schools(id),
    ord INTEGER NOT NULL,
    title TEXT NOT NULL,
    cover TEXT NOT NULL,
    cover_scale REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS points (
    id INTEGER PRIMARY KEY,
    map_id INTEGER NOT NULL REFERENCES maps(id),
    ord INTEGER NOT NULL,
    title TEXT NOT NULL,
    cover TEXT NOT NULL,
    pos_x TEXT NOT NULL,
    pos_y TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS courses (
    id INTEGER PRIMARY KEY,
    point_id INTEGER NOT NULL REFERENCES points(id),
    ord INTEGER NOT NULL,
    type INTEGER NOT NULL CHECK (type BETWEEN 1 AND 5),
    title TEXT NOT NULL,
    cover TEXT NOT NULL,
    database_file TEXT NOT NULL,
    time_limitation REAL NOT NULL,
    score_level TEXT NOT NULL,  -- JSON array of numbers
    picture TEXT NOT NULL
);
-- Dictionary words, AR targets, game questions and mission stages.
CREATE TABLE IF NOT EXISTS questions (
    id INTEGER PRIMARY KEY,
    course_id INTEGER NOT NULL REFERENCES courses(id),
    ord INTEGER NOT NULL,
    mode INTEGER NOT NULL,
    title_chi TEXT NOT NULL, title_eng TEXT NOT NULL, content TEXT NOT NULL,
    cover TEXT NOT NULL, audio TEXT NOT NULL,
    question_title TEXT NOT NULL, question_video TEXT NOT NULL, question_audio TEXT NOT NULL,
    question_picture TEXT NOT NULL,
    answer_title TEXT NOT NULL, answer_3d TEXT NOT NULL, answer_picture TEXT NOT NULL,
    answer_video TEXT NOT NULL, answer_audio TEXT NOT NULL,
    database_id TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS question_options (
    question_id INTEGER NOT NULL REFERENCES questions(id),
    ord INTEGER NOT NULL,
    option TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS stages (
    id INTEGER PRIMARY KEY,
    course_id INTEGER NOT NULL REFERENCES courses(id),
    ord INTEGER NOT NULL,
    title TEXT NOT NULL,
    picture TEXT NOT NULL,
    default_x TEXT NOT NULL, default_y TEXT NOT NULL, default_z TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pins (
    id INTEGER PRIMARY KEY,
    stage_id INTEGER NOT NULL REFERENCES stages(id),
    ord INTEGER NOT NULL,
    mode INTEGER NOT NULL CHECK (mode BETWEEN 1 AND 4),
    pos_x TEXT NOT NULL, pos_y TEXT NOT NULL, pos_z TEXT NOT NULL,
    angle INTEGER NOT NULL,
    target_stage_id INTEGER NOT NULL,
    target_x TEXT NOT NULL, target_y TEXT NOT NULL, target_z TEXT NOT NULL,
    npc_name TEXT NOT NULL,
    npc_picture TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pin_questions (
    id INTEGER PRIMARY KEY,
    pin_id INTEGER NOT NULL REFERENCES pins(id),
    ord INTEGER NOT NULL,
    mode INTEGER NOT NULL,
    question_title TEXT NOT NULL, question_video TEXT NOT NULL, question_audio TEXT NOT NULL,
    question_picture TEXT NOT NULL, question_content TEXT NOT NULL,
    answer_title TEXT NOT NULL, answer_audio TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pin_question_options (
    pin_question_id INTEGER NOT NULL REFERENCES pin_questions(id),
    ord INTEGER NOT NULL,
    option TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS news (
    id INTEGER PRIMARY KEY,
    school_id INTEGER NOT NULL REFERENCES schools(id),
    ord INTEGER NOT NULL,
    date TEXT NOT NULL,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    highlight INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS extensions (
    id INTEGER PRIMARY KEY,
    school_id INTEGER NOT NULL REFERENCES schools(id),
    ord INTEGER NOT NULL,
    cover TEXT NOT NULL,
    title TEXT NOT NULL,
    content TEXT NOT NULL
);
-- The content files the app keeps current, in list order; their sizes are read from the media
-- folder when the list is asked for.
CREATE TABLE IF NOT EXISTS content_files (
    file TEXT PRIMARY KEY,
    ord INTEGER NOT NULL
);
-- Results. `create_time` is the device's local time as sent; `received_at` the server's clock
-- (seconds since 1970).
CREATE TABLE IF NOT EXISTS single_results (
    id INTEGER PRIMARY KEY,
    pupil_id INTEGER NOT NULL REFERENCES pupils(id),
    point_id INTEGER NOT NULL,
    kind INTEGER NOT NULL,  -- 1 spoken word, 2 AR target, 5 panorama pin
    question_id INTEGER,
    pin_id INTEGER,
    score REAL,
    stars INTEGER,
    score_source_data TEXT,
    recording BLOB,
    is_watch_video INTEGER NOT NULL DEFAULT 0,
    create_time TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS single_by_pupil ON single_results(pupil_id, kind);
CREATE TABLE IF NOT EXISTS course_results (
    id INTEGER PRIMARY KEY,
    pupil_id INTEGER NOT NULL REFERENCES pupils(id),
    point_id INTEGER NOT NULL,
    course_id INTEGER NOT NULL,
    mode INTEGER NOT NULL,
    cost_time REAL NOT NULL,
    create_time TEXT NOT NULL,
    random_code TEXT,
    count_correct_pair INTEGER, count_wrong_pair INTEGER,
    count_wrong_discover_choice INTEGER, count_wrong_discover_recording INTEGER,
    count_wrong_discover_text INTEGER, count_wrong_discover_sentence INTEGER,
    count_wrong_discover_spell INTEGER,
    score TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS course_by_pupil ON course_results(pupil_id, course_id);
CREATE TABLE IF NOT EXISTS time_counts (
    id INTEGER PRIMARY KEY,
    pupil_id INTEGER NOT NULL REFERENCES pupils(id),
    point_id INTEGER NOT NULL,
    course_id INTEGER NOT NULL,
    cost_time REAL NOT NULL,
    create_time TEXT NOT NULL,
    random_code TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
-- Teachers sign in to the web page with accounts of their own. A teacher with no rows in
-- teacher_classes sees the whole school, else only those classes.
CREATE TABLE IF NOT EXISTS teachers (
    id INTEGER PRIMARY KEY,
    school_id INTEGER NOT NULL REFERENCES schools(id),
    account TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    salt BLOB NOT NULL,
    hash BLOB NOT NULL,
    iterations INTEGER NOT NULL,
    suspended INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS teacher_classes (
    teacher_id INTEGER NOT NULL REFERENCES teachers(id),
    class_id INTEGER NOT NULL REFERENCES classes(id),
    PRIMARY KEY (teacher_id, class_id)
);
-- Only the digest of a session's cookie is kept.
CREATE TABLE IF NOT EXISTS teacher_sessions (
    digest TEXT PRIMARY KEY,
    teacher_id INTEGER NOT NULL REFERENCES teachers(id),
    expires_at INTEGER NOT NULL
);
-- Refused sign-ins of the teacher page, by "account:NAME" and by "address:IP", kept for the
-- window in which they count.
CREATE TABLE IF NOT EXISTS sign_in_failures (
    subject TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sign_in_failures_by_subject ON sign_in_failures(subject, at);
-- The replies of results posted with an Idempotency-Key, per pupil and key, written in the
-- transaction that stores the result: a repeat is answered from here. `fingerprint` is the
-- SHA-256 of the endpoint and the form without its token.
CREATE TABLE IF NOT EXISTS idempotency_keys (
    pupil_id INTEGER NOT NULL REFERENCES pupils(id),
    key TEXT NOT NULL,
    fingerprint TEXT NOT NULL,
    reply TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (pupil_id, key)
);
)sql";

// The same tables on PostgreSQL: ids drawn from an identity column, 64-bit integers, doubles and
// byte strings where SQLite has its storage classes. Only the upper-case type names change.
std::string PostgresSchema() {
    std::string schema = kSchema;
    // Replaces each match, minding case. The search goes on behind the inserted text, so a
    // replacement is not searched again: INTEGER PRIMARY KEY (19 characters) found at offset 100
    // becomes 51 characters, and the next search starts at 151.
    auto replace_all = [&](std::string_view from, std::string_view to) {
        for (size_t at = 0; (at = schema.find(from, at)) != std::string::npos; at += to.size())
            schema.replace(at, from.size(), to);
    };
    // This has to run before the plain INTEGER rule. The other way round the ids would already
    // read BIGINT PRIMARY KEY, this pattern would find nothing, and an insert that leaves out the
    // id would fail for want of a default. BY DEFAULT, unlike ALWAYS, still accepts an id that the
    // insert names.
    replace_all("INTEGER PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    // What is left are references, counts, flags and times. PostgreSQL's own INTEGER has 32 bits
    // and ends at 2147483647, while SQLite's holds 64 bits; BIGINT also gives the references the
    // type of the ids they point to.
    replace_all("INTEGER", "BIGINT");
    // PostgreSQL's REAL is single precision and SQLite's an 8-byte double, so keeping the word
    // would round scores and times. The leading space ties the match to the start of a word and is
    // put back by the replacement.
    replace_all(" REAL", " DOUBLE PRECISION");
    replace_all("BLOB", "BYTEA");
    return schema;
}

// Columns added after databases were first made: CREATE TABLE IF NOT EXISTS leaves an older
// table as it was, so each is added where it is missing. `key` names an item of the school's
// content within its parent, so that a content file imported again finds it; `hidden` marks an
// item that a later file no longer has (its results stay).
struct AddedColumn {
    // Table and column repeat what sql says, because HasColumn needs them as values to bind. They
    // must agree with it: if they named another column, HasColumn would keep answering no and the
    // ALTER would fail at the next start, its column being there already.
    const char* table;
    const char* column;
    // May name INTEGER once at most, since AddMissingColumns translates only the first; REAL and
    // BLOB are not translated there at all.
    const char* sql;  // ALTER TABLE ... ADD COLUMN ..., written for both stores
};
// None of these columns is in kSchema, so a new database gets them from here as well. A NOT NULL
// column needs its DEFAULT, which fills the rows already stored: an old map gets key '' and hidden
// 0. class_id may be NULL, which stands for a pupil without a class.
constexpr AddedColumn kAddedColumns[] = {
    {"pupils", "name", "ALTER TABLE pupils ADD COLUMN name TEXT NOT NULL DEFAULT ''"},
    {"pupils", "class_id", "ALTER TABLE pupils ADD COLUMN class_id INTEGER REFERENCES classes(id)"},
    {"maps", "key", "ALTER TABLE maps ADD COLUMN key TEXT NOT NULL DEFAULT ''"},
    {"maps", "hidden", "ALTER TABLE maps ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"},
    {"points", "key", "ALTER TABLE points ADD COLUMN key TEXT NOT NULL DEFAULT ''"},
    {"points", "hidden", "ALTER TABLE points ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"},
    {"courses", "key", "ALTER TABLE courses ADD COLUMN key TEXT NOT NULL DEFAULT ''"},
    {"courses", "hidden", "ALTER TABLE courses ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"},
    {"questions", "key", "ALTER TABLE questions ADD COLUMN key TEXT NOT NULL DEFAULT ''"},
    {"questions", "hidden", "ALTER TABLE questions ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"},
    {"stages", "key", "ALTER TABLE stages ADD COLUMN key TEXT NOT NULL DEFAULT ''"},
    {"stages", "hidden", "ALTER TABLE stages ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"},
    {"pins", "key", "ALTER TABLE pins ADD COLUMN key TEXT NOT NULL DEFAULT ''"},
    {"pins", "hidden", "ALTER TABLE pins ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"},
};

bool HasColumn(Database& db, const char* table, const char* column) {
    auto query = db.kind() == Database::Kind::kPostgres
                     ? db.Prepare(
                           "SELECT 1 FROM information_schema.columns WHERE table_schema = "
                           "current_schema() AND table_name = ?1 AND column_name = ?2")
                     : db.Prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    query.Bind(table, column);
    return query.Step();
}

void AddMissingColumns(Database& db) {
    for (const AddedColumn& added : kAddedColumns) {
        // ADD COLUMN fails when the column exists, so this test is what lets the function run at
        // every start.
        if (HasColumn(db, added.table, added.column)) continue;
        if (db.kind() == Database::Kind::kPostgres) {
            std::string sql = added.sql;
            // For example, hidden INTEGER NOT NULL DEFAULT 0 becomes hidden BIGINT NOT NULL
            // DEFAULT 0, and class_id gets the type of classes.id. The TEXT entries contain no
            // INTEGER and pass through as they are. The 7 below is the length of the word INTEGER.
            if (auto at = sql.find("INTEGER"); at != std::string::npos)
                sql.replace(at, 7, "BIGINT");
            db.Exec(sql.c_str());
        } else {
            db.Exec(added.sql);
        }
    }
}

}  // namespace

// Both branches take the same two steps in the same order; they differ in the wording of the
// definitions and in what surrounds them. An exception from either step reaches the caller.
void CreateSchema(Database& db) {
    if (db.kind() == Database::Kind::kPostgres) {
        // Processes that start together would race on the catalogue: one creates, the others
        // find the tables there.
        db.Exec("SELECT pg_advisory_lock(7261)");
        // The lock belongs to the database session, not to a transaction, so neither a commit nor
        // a rollback frees it. Each way out of this block must therefore unlock it, or other
        // processes starting up would wait as long as this connection lives.
        try {
            db.Exec(PostgresSchema().c_str());
            AddMissingColumns(db);
        } catch (...) {
            // The rollback has to come first: inside a failed transaction PostgreSQL refuses
            // further statements until it is rolled back, so the unlock would be refused too.
            db.RollbackQuietly();
            db.Exec("SELECT pg_advisory_unlock(7261)");
            throw;
        }
        // Processes waiting for the lock go on from here and find tables and columns in place, so
        // their own run changes nothing.
        db.Exec("SELECT pg_advisory_unlock(7261)");
        return;
    }
    // Write-ahead logging lets readers go on while one connection writes. SQLite cannot switch to
    // it inside a transaction, so it stands before the other statements and needs a caller with no
    // transaction open.
    db.Exec("PRAGMA journal_mode = WAL");
    db.Exec(kSchema);
    AddMissingColumns(db);
}

}  // namespace server
