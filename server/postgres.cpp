/*
 * Runs SQL on one libpq connection. A cursor rewrites the numbered placeholders, collects its
 * parameters as strings and sends the statement at the first Step; the whole result is then in
 * memory, and further steps only move a row index. Results pass through Checked, which turns a
 * failure into a DbError and marks conflicts with other writers as retryable. Only the quiet
 * rollback goes round it. Cursors borrow the connection, so they must not be used after the
 * database object is gone.
 */
#include "server/postgres.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace server {

namespace {

// The fixed type number of bytea in PostgreSQL's catalogue, compared with PQftype in Blob.
constexpr Oid kByteaOid = 17;

// SQLSTATEs of work that met another writer: a serialisation failure, a deadlock, and a unique
// key that another process stored first.
bool Retryable(const char* state) {
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 ||
                     std::strcmp(state, "23505") == 0);
}

// Takes over the result; throws, with the server's message, unless it is a success.
PGresult* Checked(PGconn* conn, PGresult* result, const char* what) {
    // A null result means libpq could not produce one at all; the message then comes from the
    // connection, and the error is not retryable.
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    std::string message =
        std::string(what) + ": " + (result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The SQLSTATE points into the result, so it is read before PQclear frees it.
    bool retryable = result && Retryable(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
    throw DbError(message, retryable);
}

// ?1, ?2, ... become $1, $2, ...; quoted text is left as it is.
std::string Placeholders(std::string_view sql) {
    std::string out(sql);
    bool quoted = false;
    for (size_t i = 0; i < out.size(); ++i) {
        // A doubled quote inside a literal flips the state twice and leaves it unchanged. "a = ?1
        // AND b = '?2'" becomes "a = $1 AND b = '?2'".
        if (out[i] == '\'') quoted = !quoted;
        if (!quoted && out[i] == '?' && i + 1 < out.size() && out[i + 1] >= '0' &&
            out[i + 1] <= '9')
            out[i] = '$';
    }
    return out;
}

class PostgresCursor : public Cursor {
  public:
    // An empty name runs the statement unprepared, for a statement used once.
    PostgresCursor(PGconn* conn, std::string_view sql, std::string name)
        : conn_(conn), sql_(Placeholders(sql)), name_(std::move(name)) {}
    ~PostgresCursor() override { PQclear(result_); }

    void BindInt(int index, int64_t value) override { Set(index, std::to_string(value), false); }
    void BindReal(int index, double value) override {
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, at most 24 characters, so 32 are enough.
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Set(index, std::string(text, end), false);
    }
    void BindText(int index, std::string_view value) override {
        Set(index, std::string(value), false);
    }
    void BindBlob(int index, const std::vector<uint8_t>& value) override {
        Set(index, std::string(value.begin(), value.end()), true);
    }
    void BindNull(int index) override {
        Set(index, {}, false);
        // Set clears the null mark and grows the vectors, so this has to follow it.
        null_[index - 1] = true;
    }

    bool Step() override {
        if (!result_) Execute();
        // row_ starts at -1, so the first call lands on row 0. A statement that returns no rows
        // gives false at once, though it has run.
        return ++row_ < PQntuples(result_);
    }
    void Reset() override {
        // Bindings are dropped along with the result, so parameters must be bound again before the
        // next Step. The prepared statement stays on the server and is reused.
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        values_.clear();
        null_.clear();
        binary_.clear();
    }

    int64_t Int(int column) const override {
        if (IsNull(column)) return 0;
        const char* text = Value(column);
        if (text[0] == 't' || text[0] == 'f') return text[0] == 't';  // a boolean
        return std::strtoll(text, nullptr, 10);
    }
    double Real(int column) const override {
        return IsNull(column) ? 0.0 : std::strtod(Value(column), nullptr);
    }
    std::string Text(int column) const override {
        // For a null, libpq gives an empty value of length 0, so the text is empty.
        return std::string(Value(column), PQgetlength(result_, row_, column));
    }
    std::vector<uint8_t> Blob(int column) const override {
        if (IsNull(column)) return {};
        const auto* text = reinterpret_cast<const unsigned char*>(Value(column));
        // Results are requested as text, so bytea arrives escaped and has to be decoded; other
        // types are copied byte for byte.
        if (PQftype(result_, column) != kByteaOid)
            return std::vector<uint8_t>(text, text + PQgetlength(result_, row_, column));
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(text, &size);
        if (!bytes) throw DbError("bytea: out of memory");
        std::vector<uint8_t> out(bytes, bytes + size);
        PQfreemem(bytes);
        return out;
    }
    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    // Unquoted names come back in lower case, as the server folds them.
    int ColumnIndex(std::string_view name) const override {
        // If two columns share a name, the lower index wins; -1 means no match.
        for (int i = 0, n = PQnfields(result_); i < n; ++i)
            if (name == PQfname(result_, i)) return i;
        return -1;
    }

  private:
    void Set(int index, std::string value, bool binary) {
        size_t at = static_cast<size_t>(index - 1);
        if (values_.size() <= at) {
            // Binding only ?3 makes three entries, and the first two are sent as empty strings,
            // not as NULL.
            values_.resize(at + 1);
            null_.resize(at + 1, false);
            binary_.resize(at + 1, false);
        }
        values_[at] = std::move(value);
        null_[at] = false;
        binary_[at] = binary;
    }
    const char* Value(int column) const { return PQgetvalue(result_, row_, column); }

    void Execute() {
        size_t n = values_.size();
        std::vector<const char*> values(n);
        std::vector<int> lengths(n), formats(n);
        for (size_t i = 0; i < n; ++i) {
            // A null pointer is how libpq is told NULL. The pointers refer to values_, which must
            // not change until the call returns.
            values[i] = null_[i] ? nullptr : values_[i].data();
            lengths[i] = static_cast<int>(values_[i].size());
            formats[i] = binary_[i] ? 1 : 0;
        }
        int count = static_cast<int>(n);
        if (name_.empty()) {
            result_ = Checked(conn_,
                              PQexecParams(conn_, sql_.c_str(), count, nullptr, values.data(),
                                           lengths.data(), formats.data(), 0),
                              "query");
            return;
        }
        if (!prepared_) {
            // The server infers each parameter's type from where it stands.
            PQclear(Checked(conn_, PQprepare(conn_, name_.c_str(), sql_.c_str(), 0, nullptr),
                            "prepare"));
            // Set only after success, so a failed prepare is tried again at the next execution.
            prepared_ = true;
        }
        result_ = Checked(conn_,
                          PQexecPrepared(conn_, name_.c_str(), count, values.data(), lengths.data(),
                                         formats.data(), 0),
                          "query");
    }

    PGconn* conn_;
    std::string sql_, name_;
    bool prepared_ = false;
    std::vector<std::string> values_;
    std::vector<bool> null_, binary_;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

}  // namespace

bool IsPostgresUrl(std::string_view location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

PostgresDatabase::PostgresDatabase(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The message names host and database, never the password.
        std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!message.empty() && message.back() == '\n') message.pop_back();
        // The message is copied first, because PQfinish frees it. The destructor does not run when
        // a constructor throws, so the connection is closed here.
        PQfinish(conn_);
        throw DbError("connect to PostgreSQL: " + message);
    }
    PQsetClientEncoding(conn_, "UTF8");
    // A commit is acknowledged once it is flushed, whatever the server's default says.
    Exec("SET synchronous_commit = on");
    Exec("SET client_min_messages = warning");
}

PostgresDatabase::~PostgresDatabase() {
    DropCursors();
    PQfinish(conn_);
}

std::unique_ptr<Cursor> PostgresDatabase::NewCursor(std::string_view sql, bool persistent) {
    // The counter gives each persistent statement its own name on this connection: "s1", "s2" and
    // so on.
    return std::make_unique<PostgresCursor>(
        conn_, sql, persistent ? "s" + std::to_string(++prepared_) : std::string());
}

void PostgresDatabase::Exec(const char* sql) {
    PQclear(Checked(conn_, PQexec(conn_, sql), "exec"));
}

// lastval() is the latest value this session drew from any sequence, so call it straight after the
// insert, on the same connection. It throws if none has been drawn.
int64_t PostgresDatabase::LastInsertId() {
    auto query = Prepare("SELECT lastval()");
    query.Step();
    return query.Int(0);
}

// Skips Checked, since a throw out of a noexcept function would end the process.
void PostgresDatabase::RollbackQuietly() noexcept {
    PQclear(PQexec(conn_, "ROLLBACK"));
}

bool PostgresDatabase::Broken() const {
    // This is libpq's last known state and sends nothing, so a dropped connection shows up only
    // after a call has failed.
    return PQstatus(conn_) == CONNECTION_BAD;
}

void PostgresDatabase::LockPupil(int64_t pupil_id) {
    // The row lock lasts until the transaction ends, so this is of use only inside one. It holds
    // off others taking the same lock but lets foreign key checks against the pupil go on. An
    // unknown id locks nothing.
    Prepare("SELECT 1 FROM pupils WHERE id = ?1 FOR NO KEY UPDATE").Bind(pupil_id).Run();
}

}  // namespace server
