// How many refused sign-ins the teacher page takes before it stops checking passwords for a
// while: per account (someone guessing one teacher's password) and per address (someone trying
// many accounts). Failures are kept in the database, so every server process sharing it counts
// them together; each one counts for `window_seconds`.
#pragma once

#include <cstdint>
#include <string>

#include "server/db.h"

namespace server::teacher {

struct SignInLimits {
    int per_account = 5;
    int per_address = 20;
    int64_t window_seconds = 15 * 60;
};

// True while the account or the address has used up its failures.
bool SignInBlocked(Database& db, const SignInLimits& limits, const std::string& account,
                   const std::string& address, int64_t now);
void CountFailedSignIn(Database& db, const SignInLimits& limits, const std::string& account,
                       const std::string& address, int64_t now);
// A correct password clears the account's failures (not the address's).
void ClearFailedSignIns(Database& db, const std::string& account);

}  // namespace server::teacher
