// The database layer every handler uses: a connection (`Database`) that prepares statements and
// a statement (`Statement`) that binds values and steps through rows. Two stores implement it:
// SQLite (a file, the default) and PostgreSQL (a server that several processes share); the
// handlers do not know which one they talk to. Every value reaches SQL through a bound parameter;
// SQL text is always a literal of this program, written with ?1, ?2, ... placeholders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct DbError : std::runtime_error {
    explicit DbError(const std::string& what, bool retryable = false)
        : std::runtime_error(what), retryable(retryable) {}
    // The work met another process's write (a key stored meanwhile, a deadlock) and may simply be
    // run again.
    bool retryable;
};

// One backend's prepared statement. Indexes of parameters start at 1, of columns at 0.
class Cursor {
  public:
    virtual ~Cursor() = default;
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindReal(int index, double value) = 0;
    virtual void BindText(int index, std::string_view value) = 0;
    virtual void BindBlob(int index, const std::vector<uint8_t>& value) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    // Ready to be bound and run again.
    virtual void Reset() = 0;
    // NULL reads as 0, 0.0 or empty.
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual std::vector<uint8_t> Blob(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual int ColumnIndex(std::string_view name) const = 0;
};

class Database;

// A prepared statement of a connection. Statements come from the connection's cache, prepared once
// per SQL text; when the cached one is in use (a query of the same text running inside another)
// a fresh one is prepared and thrown away after.
class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the arguments to ?1, ?2, ... in order.
    template <typename... Args>
    Statement& Bind(const Args&... args) {
        [[maybe_unused]] int index = 0;
        (BindOne(++index, args), ...);
        return *this;
    }

    // Steps once: true while a row is available.
    bool Step() { return cursor_->Step(); }
    // Runs a statement that returns no rows.
    void Run() {
        while (Step()) {
        }
    }

    int64_t Int(int column) const { return cursor_->Int(column); }
    double Real(int column) const { return cursor_->Real(column); }
    std::string Text(int column) const { return cursor_->Text(column); }
    std::vector<uint8_t> Blob(int column) const { return cursor_->Blob(column); }
    bool IsNull(int column) const { return cursor_->IsNull(column); }
    // The result column of that name, or -1.
    int ColumnIndex(std::string_view name) const { return cursor_->ColumnIndex(name); }

  private:
    void BindOne(int index, int64_t value) { cursor_->BindInt(index, value); }
    void BindOne(int index, int value) { BindOne(index, static_cast<int64_t>(value)); }
    void BindOne(int index, bool value) { BindOne(index, static_cast<int64_t>(value)); }
    void BindOne(int index, double value) { cursor_->BindReal(index, value); }
    void BindOne(int index, std::string_view value) { cursor_->BindText(index, value); }
    void BindOne(int index, const std::string& value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const char* value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const std::vector<uint8_t>& value) { cursor_->BindBlob(index, value); }
    void BindOne(int index, std::nullopt_t) { cursor_->BindNull(index); }
    template <typename T>
    void BindOne(int index, const std::optional<T>& value) {
        if (value)
            BindOne(index, *value);
        else
            BindOne(index, std::nullopt);
    }

    Cursor* cursor_ = nullptr;
    std::unique_ptr<Cursor> own_;  // a statement used once
    bool* cached_busy_ = nullptr;  // the cache entry's flag, or null for a statement of its own
};

class Database {
  public:
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL text (schema, pragmas); never built from outside input.
    virtual void Exec(const char* sql) = 0;
    Statement Prepare(std::string_view sql) { return Statement(*this, sql); }
    // The id the last INSERT on this connection gave its row.
    virtual int64_t LastInsertId() = 0;
    // Opens a transaction that holds the right to write from its start.
    virtual void Begin() = 0;
    virtual void RollbackQuietly() noexcept = 0;
    // Inside a transaction: other writers of this pupil's rows wait until it ends. Needed where
    // several processes share the database; one SQLite writer is alone anyway.
    virtual void LockPupil(int64_t /*pupil_id*/) {}
    // The connection to the database server is lost; a new one has to be opened.
    virtual bool Broken() const { return false; }
    enum class Kind { kSqlite, kPostgres };
    virtual Kind kind() const { return Kind::kSqlite; }

  protected:
    Database() = default;
    // `persistent`: kept in the cache and run many times.
    virtual std::unique_ptr<Cursor> NewCursor(std::string_view sql, bool persistent) = 0;
    // Backends call it before they close the connection the cursors belong to.
    void DropCursors() { cache_.clear(); }

  private:
    friend class Statement;
    struct Cached {
        std::unique_ptr<Cursor> cursor;
        bool busy = false;
    };
    std::unordered_map<std::string, Cached> cache_;  // elements keep their address
};

// A connection to an SQLite file.
class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    void Exec(const char* sql) override;
    int64_t LastInsertId() override;
    // BEGIN IMMEDIATE takes the write lock up front, so two writers wait on the busy timeout
    // instead of failing halfway through their transaction.
    void Begin() override { Prepare("BEGIN IMMEDIATE").Run(); }
    void RollbackQuietly() noexcept override;

  protected:
    std::unique_ptr<Cursor> NewCursor(std::string_view sql, bool persistent) override;

  private:
    sqlite3* db_ = nullptr;
};

class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    void Commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace server
