// A thin RAII layer over SQLite. Every value reaches SQL through a bound parameter; SQL text is
// always a literal of this program.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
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
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    std::vector<uint8_t> Blob(int column) const;
    bool IsNull(int column) const;
    // The result column of that name, or -1.
    int ColumnIndex(std::string_view name) const;

  private:
    void BindOne(int index, int64_t value);
    void BindOne(int index, int value) { BindOne(index, static_cast<int64_t>(value)); }
    void BindOne(int index, bool value) { BindOne(index, static_cast<int64_t>(value)); }
    void BindOne(int index, double value);
    void BindOne(int index, std::string_view value);
    void BindOne(int index, const std::string& value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const char* value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const std::vector<uint8_t>& value);
    void BindOne(int index, std::nullopt_t);
    template <typename T>
    void BindOne(int index, const std::optional<T>& value) {
        if (value)
            BindOne(index, *value);
        else
            BindOne(index, std::nullopt);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* cached_busy_ = nullptr;  // the cache entry's flag, or null for a statement of its own
};

class Database {
  public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL text (schema, pragmas); never built from outside input.
    void Exec(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(*this, sql); }
    int64_t LastInsertId() const;
    sqlite3* Handle() const { return db_; }

  private:
    friend class Statement;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Cached> cache_;  // elements keep their address
};

// BEGIN IMMEDIATE takes the write lock up front, so two writers wait on the busy timeout instead
// of failing halfway through their transaction.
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
