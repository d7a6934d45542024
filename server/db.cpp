/*
 * Runs SQL on an SQLite connection through cached prepared statements and scoped transactions. A
 * Statement normally borrows a cursor from its Database's cache, keeps it marked busy while it
 * lives and resets it on destruction, so a repeated SQL text is not compiled again. Failures in
 * opening, preparing, binding, stepping or executing surface as DbError. Statements must be gone
 * before their database is, because they point into its cache.
 */
#include "server/db.h"

#include <sqlite3.h>

namespace server {

Statement::Statement(Database& db, std::string_view sql) {
    auto [entry, added] = db.cache_.try_emplace(std::string(sql));
    Database::Cached& cached = entry->second;
    if (!added && !cached.busy) {
        cursor_ = cached.cursor.get();
    } else if (added) {
        try {
            cached.cursor = db.NewCursor(sql, true);
        } catch (...) {
            // A failed prepare must not leave its entry behind: the next Statement with the same
            // text would find it present and not busy, and take its null cursor.
            db.cache_.erase(entry);
            throw;
        }
        cursor_ = cached.cursor.get();
    } else {
        own_ = db.NewCursor(sql, false);  // the cached one is running: this one is used once
        cursor_ = own_.get();
        return;
    }
    cached.busy = true;
    cached_busy_ = &cached.busy;
}

Statement::~Statement() {
    if (!cached_busy_) return;
    // A query left standing on a row, as when a caller steps once and stops, stays active in
    // SQLite until this reset.
    cursor_->Reset();
    *cached_busy_ = false;
}

// If Begin throws, the object was never built, so its destructor does not run and no rollback is
// tried.
Transaction::Transaction(Database& db) : db_(db) {
    db_.Begin();
}

Transaction::~Transaction() {
    if (!done_) db_.RollbackQuietly();
}

void Transaction::Commit() {
    // When COMMIT throws, done_ is still false, so the destructor rolls back.
    db_.Exec("COMMIT");
    done_ = true;
}

namespace {

// Memory statistics make every SQLite allocation take one process-wide mutex, which is where many
// handler threads would queue; the server does not read them. This has to run before SQLite
// initialises, hence at static initialisation.
[[maybe_unused]] const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// sqlite3_errmsg describes the connection's latest call, so this must run before anything else
// uses db.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw DbError(std::string(what) + ": " + sqlite3_errmsg(db));
}

class SqliteCursor : public Cursor {
  public:
    SqliteCursor(sqlite3* db, std::string_view sql, bool persistent) : db_(db) {
        unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
        // The length is passed because a string_view need not end in a zero byte. On failure
        // SQLite leaves stmt_ null, so nothing is left to finalize although the destructor will
        // not run.
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags, &stmt_,
                               nullptr) != SQLITE_OK)
            Fail(db_, "prepare");
    }
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }

    void BindInt(int index, int64_t value) override {
        Check(sqlite3_bind_int64(stmt_, index, value));
    }
    void BindReal(int index, double value) override {
        Check(sqlite3_bind_double(stmt_, index, value));
    }
    void BindText(int index, std::string_view value) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a caller may bind a
        // temporary that is gone by the time of Step.
        Check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    void BindBlob(int index, const std::vector<uint8_t>& value) override {
        Check(sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT));
    }
    void BindNull(int index) override { Check(sqlite3_bind_null(stmt_, index)); }

    bool Step() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    void Reset() override {
        sqlite3_reset(stmt_);
        // sqlite3_reset keeps the bound values. Without this, a parameter the next user leaves
        // unbound would carry the old value instead of NULL.
        sqlite3_clear_bindings(stmt_);
    }

    int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double Real(int column) const override { return sqlite3_column_double(stmt_, column); }
    bool IsNull(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }
    std::string Text(int column) const override {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // The byte count is asked for after the conversion to text, so it measures the UTF-8 form;
        // using it also keeps text with zero bytes inside whole.
        return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
    }
    std::vector<uint8_t> Blob(int column) const override {
        auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
        return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt_, column))
                    : std::vector<uint8_t>();
    }
    int ColumnIndex(std::string_view name) const override {
        for (int i = 0, n = sqlite3_column_count(stmt_); i < n; ++i)
            if (name == sqlite3_column_name(stmt_, i)) return i;
        return -1;
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the message belongs to
        // it, so it is copied before the close.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DbError("open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    // SQLite keeps this setting per connection, so each new one has to ask for it.
    Exec("PRAGMA foreign_keys = ON");
}

SqliteDatabase::~SqliteDatabase() {
    // sqlite3_close refuses a connection that still has unfinalized statements, and the base class
    // would clear the cache only after this body has run.
    DropCursors();
    sqlite3_close(db_);
}

std::unique_ptr<Cursor> SqliteDatabase::NewCursor(std::string_view sql, bool persistent) {
    return std::make_unique<SqliteCursor>(db_, sql, persistent);
}

void SqliteDatabase::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(message);
    }
}

int64_t SqliteDatabase::LastInsertId() {
    return sqlite3_last_insert_rowid(db_);
}

void SqliteDatabase::RollbackQuietly() noexcept {
    // The result is dropped: this runs from a destructor, and ROLLBACK merely reports an error
    // when SQLite has already ended the transaction itself.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace server
