#include "server/db.h"

namespace server {

namespace {

// Memory statistics make every SQLite allocation take one process-wide mutex, which is where many
// handler threads would queue; the server does not read them. This has to run before SQLite
// initialises, hence at static initialisation.
[[maybe_unused]] const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw DbError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

Statement::Statement(Database& db, std::string_view sql) : db_(db.db_) {
    auto [entry, added] = db.cache_.try_emplace(std::string(sql));
    Database::Cached& cached = entry->second;
    if (!added && !cached.busy) {
        stmt_ = cached.stmt;
    } else {
        unsigned flags = added ? SQLITE_PREPARE_PERSISTENT : 0;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags, &stmt_,
                               nullptr) != SQLITE_OK) {
            if (added) db.cache_.erase(entry);
            Fail(db_, "prepare");
        }
        if (added)
            cached.stmt = stmt_;
        else
            return;  // the cached one is running: this one is used once
    }
    cached.busy = true;
    cached_busy_ = &cached.busy;
}

Statement::~Statement() {
    if (!cached_busy_) {
        sqlite3_finalize(stmt_);
        return;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *cached_busy_ = false;
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}
double Statement::Real(int column) const {
    return sqlite3_column_double(stmt_, column);
}
bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Statement::ColumnIndex(std::string_view name) const {
    for (int i = 0, n = sqlite3_column_count(stmt_); i < n; ++i)
        if (name == sqlite3_column_name(stmt_, i)) return i;
    return -1;
}

std::string Statement::Text(int column) const {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
}

std::vector<uint8_t> Statement::Blob(int column) const {
    auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt_, column))
                : std::vector<uint8_t>();
}

void Statement::BindOne(int index, int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
}
void Statement::BindOne(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
}
void Statement::BindOne(int index, std::string_view value) {
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        Fail(db_, "bind");
}
void Statement::BindOne(int index, const std::vector<uint8_t>& value) {
    if (sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(db_, "bind");
}
void Statement::BindOne(int index, std::nullopt_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
}

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DbError("open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA foreign_keys = ON");
}

Database::~Database() {
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
    sqlite3_close(db_);
}

void Database::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(message);
    }
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    db_.Exec("COMMIT");
    done_ = true;
}

}  // namespace server
