// Schools, pupils and what proves who a pupil is: the password at login, a one-time sign-on
// code, and from then on the API token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/db.h"
#include "server/secrets.h"

namespace server {

struct Pupil {
    int64_t id = 0;
    int64_t school_id = 0;
};

struct StoredLogin {
    Pupil pupil;
    bool suspended = false;
    PasswordHash hash;
};

// The school of that name, created when missing.
int64_t EnsureSchool(Database& db, std::string_view name);
// The first school, created under `fallback_name` when there is none.
int64_t FirstSchool(Database& db, std::string_view fallback_name);

// Throws std::runtime_error when the account exists already.
int64_t AddPupil(Database& db, int64_t school_id, std::string_view account,
                 const PasswordHash& hash, bool suspended);
void SetSuspended(Database& db, std::string_view account, bool suspended);
std::optional<StoredLogin> FindLogin(Database& db, std::string_view account);
std::optional<int64_t> FindPupilId(Database& db, std::string_view account);

class Store;

// The pupil whose account and password these are; throws ApiFailure LOGIN_FAILED or
// USER_SUSPEND. The slow hash runs without holding a database connection.
Pupil CheckPassword(Store& store, const std::string& account, const std::string& password);

// A new token for the pupil; every older token of the pupil is superseded from now on.
std::string IssueToken(Database& db, int64_t pupil_id, int64_t now, int64_t lifetime_seconds);

std::string IssueSignOnCode(Database& db, int64_t pupil_id, int64_t now, int64_t lifetime_seconds);
// Uses the code up: a code signs in once. The pupil it was issued to, if it was valid.
std::optional<int64_t> RedeemSignOnCode(Database& db, std::string_view code, int64_t now);

// The pupil the token belongs to; throws ApiFailure TOKEN_EXPIRED for an unknown, expired or
// superseded token, USER_SUSPEND when the pupil has been suspended since.
Pupil Authenticate(Database& db, std::string_view token, int64_t now);

bool IsSuspended(Database& db, int64_t pupil_id);
Pupil PupilOf(Database& db, int64_t pupil_id);

}  // namespace server
