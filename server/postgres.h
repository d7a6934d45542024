// The PostgreSQL store's connection: the same statements as on SQLite, sent to a PostgreSQL
// server through libpq, so that several server processes can share one database. Values travel
// as parameters of prepared statements (the ?N placeholders become $N); text comes back as text
// and bytes (BYTEA) as bytes.
#pragma once

#include <string>
#include <string_view>

#include "server/db.h"

struct pg_conn;

namespace server {

// "postgresql://..." or "postgres://..." (libpq's connection URLs).
bool IsPostgresUrl(std::string_view location);

class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(const std::string& url);
    ~PostgresDatabase() override;
    void Exec(const char* sql) override;
    int64_t LastInsertId() override;
    void Begin() override { Prepare("BEGIN").Run(); }
    void RollbackQuietly() noexcept override;
    // NO KEY UPDATE: inserts that refer to the pupil (their foreign key) are not held up by it.
    void LockPupil(int64_t pupil_id) override;
    Kind kind() const override { return Kind::kPostgres; }
    bool Broken() const override;

  protected:
    std::unique_ptr<Cursor> NewCursor(std::string_view sql, bool persistent) override;

  private:
    pg_conn* conn_ = nullptr;
    int prepared_ = 0;  // names the connection's prepared statements
};

}  // namespace server
