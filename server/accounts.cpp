/*
 * Keeps schools and pupils in the database and turns a proof of identity into a pupil.
 * CheckPassword yields the pupil whose id IssueToken takes, and Authenticate later turns that
 * token back into the pupil. A code made by IssueSignOnCode is exchanged for a pupil id by
 * RedeemSignOnCode. Tokens and codes are stored only as SHA-256 digests, so the plain text leaves
 * through the return value and lookups hash what they are given. The caller passes in the time,
 * and an entry whose expiry equals now counts as expired.
 */
#include "server/accounts.h"

#include <stdexcept>

#include "server/errors.h"
#include "server/store.h"

namespace server {

// The insert does nothing for a known name, so the id is looked up afterwards in both cases;
// LastInsertId() would not name the existing row. ON CONFLICT(name) needs a unique constraint on
// that column.
int64_t EnsureSchool(Database& db, std::string_view name) {
    db.Prepare("INSERT INTO schools(name) VALUES(?1) ON CONFLICT(name) DO NOTHING")
        .Bind(name)
        .Run();
    auto query = db.Prepare("SELECT id FROM schools WHERE name = ?1");
    query.Bind(name);
    query.Step();
    return query.Int(0);
}

int64_t FirstSchool(Database& db, std::string_view fallback_name) {
    auto query = db.Prepare("SELECT id FROM schools ORDER BY id LIMIT 1");
    if (query.Step()) return query.Int(0);
    return EnsureSchool(db, fallback_name);
}

int64_t AddPupil(Database& db, int64_t school_id, std::string_view account,
                 const PasswordHash& hash, bool suspended) {
    if (FindPupilId(db, account)) throw std::runtime_error("the account exists already");
    db.Prepare(
          "INSERT INTO pupils(school_id, account, salt, hash, iterations, suspended) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(school_id, account, hash.salt, hash.hash, static_cast<int64_t>(hash.iterations),
              suspended)
        .Run();
    return db.LastInsertId();
}

// An unknown account changes no row and is not reported. Tokens are left alone, since Authenticate
// reads the flag afresh on each call.
void SetSuspended(Database& db, std::string_view account, bool suspended) {
    db.Prepare("UPDATE pupils SET suspended = ?2 WHERE account = ?1")
        .Bind(account, suspended)
        .Run();
}

std::optional<StoredLogin> FindLogin(Database& db, std::string_view account) {
    auto query = db.Prepare(
        "SELECT id, school_id, suspended, salt, hash, iterations FROM pupils WHERE account = ?1");
    query.Bind(account);
    if (!query.Step()) return std::nullopt;
    // The column numbers below follow the order of the SELECT list; change both together.
    StoredLogin login;
    login.pupil = {query.Int(0), query.Int(1)};
    login.suspended = query.Int(2) != 0;
    login.hash.salt = query.Blob(3);
    login.hash.hash = query.Blob(4);
    login.hash.iterations = static_cast<uint32_t>(query.Int(5));
    return login;
}

std::optional<int64_t> FindPupilId(Database& db, std::string_view account) {
    auto query = db.Prepare("SELECT id FROM pupils WHERE account = ?1");
    query.Bind(account);
    if (!query.Step()) return std::nullopt;
    return query.Int(0);
}

// An unknown id counts as not suspended.
bool IsSuspended(Database& db, int64_t pupil_id) {
    auto query = db.Prepare("SELECT suspended FROM pupils WHERE id = ?1");
    query.Bind(pupil_id);
    return query.Step() && query.Int(0) != 0;
}

Pupil PupilOf(Database& db, int64_t pupil_id) {
    auto query = db.Prepare("SELECT school_id FROM pupils WHERE id = ?1");
    query.Bind(pupil_id);
    if (!query.Step()) throw std::runtime_error("no such pupil");
    return {pupil_id, query.Int(0)};
}

Pupil CheckPassword(Store& store, const std::string& account, const std::string& password) {
    // Keys of the password hash are padded with zeros: a password with NUL bytes after it would
    // pass as the password without them. The sign-on portal comes here without a Form.
    if (account.find('\0') != std::string::npos || password.find('\0') != std::string::npos)
        throw ApiFailure(ErrorType::kMissingParam, "account and password hold no NUL bytes");
    // Filled inside the block and used after it, so the connection handle is gone before
    // VerifyPassword starts.
    std::optional<StoredLogin> login;
    {
        auto db = store.Acquire();
        login = FindLogin(*db, account);
    }
    // An unknown account and a wrong password give the same failure; suspension is reported only
    // once the password has matched.
    if (!login || !VerifyPassword(password, login->hash))
        throw ApiFailure(ErrorType::kLoginFailed, "wrong account or password");
    if (login->suspended) throw ApiFailure(ErrorType::kUserSuspend, "account suspended");
    return login->pupil;
}

std::string IssueToken(Database& db, int64_t pupil_id, int64_t now, int64_t lifetime_seconds) {
    // Two logins of one pupil at once (on two processes) leave one live token, the later one.
    db.LockPupil(pupil_id);
    // Superseded tokens are kept until they would have expired, so a refusal can say why.
    db.Prepare("DELETE FROM tokens WHERE pupil_id = ?1 AND expires_at <= ?2")
        .Bind(pupil_id, now)
        .Run();
    // Must run before the insert, or the new token would be marked superseded as well.
    db.Prepare("UPDATE tokens SET superseded = 1 WHERE pupil_id = ?1").Bind(pupil_id).Run();
    std::string token = NewToken();
    // With now 1000 and a lifetime of 3600 the token expires at 4600: Authenticate can accept it
    // at 4599 and refuses it at 4600.
    db.Prepare("INSERT INTO tokens(digest, pupil_id, issued_at, expires_at) VALUES(?1, ?2, ?3, ?4)")
        .Bind(Sha256Hex(token), pupil_id, now, now + lifetime_seconds)
        .Run();
    return token;
}

std::string IssueSignOnCode(Database& db, int64_t pupil_id, int64_t now, int64_t lifetime_seconds) {
    // Clears the expired codes of all pupils. A pupil's earlier codes that have not expired stay
    // redeemable, unlike older tokens.
    db.Prepare("DELETE FROM sso_codes WHERE expires_at <= ?1").Bind(now).Run();
    std::string code = NewSignOnCode();
    db.Prepare("INSERT INTO sso_codes(digest, pupil_id, expires_at) VALUES(?1, ?2, ?3)")
        .Bind(Sha256Hex(code), pupil_id, now + lifetime_seconds)
        .Run();
    return code;
}

std::optional<int64_t> RedeemSignOnCode(Database& db, std::string_view code, int64_t now) {
    // One statement finds the code and uses it up: of two processes that are shown the same code
    // at once, one deletes it and the other finds nothing.
    auto query =
        db.Prepare("DELETE FROM sso_codes WHERE digest = ?1 RETURNING pupil_id, expires_at");
    query.Bind(Sha256Hex(code));
    if (!query.Step()) return std::nullopt;
    int64_t pupil_id = query.Int(0);
    // The statement deletes the row whatever its expiry, so an expired code is used up too and
    // gives nullopt like an unknown one.
    bool expired = query.Int(1) <= now;
    query.Run();
    if (expired) return std::nullopt;
    return pupil_id;
}

Pupil Authenticate(Database& db, std::string_view token, int64_t now) {
    auto query = db.Prepare(
        "SELECT t.pupil_id, p.school_id, t.expires_at, t.superseded, p.suspended "
        "FROM tokens t JOIN pupils p ON p.id = t.pupil_id WHERE t.digest = ?1");
    query.Bind(Sha256Hex(token));
    if (!query.Step()) throw ApiFailure(ErrorType::kTokenExpired, "unknown token");
    // Tested before expiry, so a token that is both superseded and expired is reported as
    // superseded.
    if (query.Int(3) != 0)
        throw ApiFailure(ErrorType::kTokenExpired, "token superseded by a newer login");
    if (query.Int(2) <= now) throw ApiFailure(ErrorType::kTokenExpired, "token expired");
    if (query.Int(4) != 0) throw ApiFailure(ErrorType::kUserSuspend, "account suspended");
    return {query.Int(0), query.Int(1)};
}

}  // namespace server
