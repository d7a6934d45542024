/*
 * Limits password guessing by counting recent failures per account and per address in one table.
 * SignInBlocked reads the counts, CountFailedSignIn adds to both, and ClearFailedSignIns empties
 * the account's after a success.
 */
#include "server/teacher/sign_in_limit.h"

namespace server::teacher {

namespace {

// The prefixes keep an account named like an address from sharing that address's count.
std::string AccountSubject(const std::string& account) {
    return "account:" + account;
}
std::string AddressSubject(const std::string& address) {
    return "address:" + address;
}

int64_t FailuresSince(Database& db, const std::string& subject, int64_t since) {
    auto query = db.Prepare("SELECT COUNT(*) FROM sign_in_failures WHERE subject = ?1 AND at > ?2");
    query.Bind(subject, since);
    query.Step();
    return query.Int(0);
}

}  // namespace

// Either limit blocks by itself. With per_account 5, the fifth failure within the window blocks
// the next try.
bool SignInBlocked(Database& db, const SignInLimits& limits, const std::string& account,
                   const std::string& address, int64_t now) {
    int64_t since = now - limits.window_seconds;
    return FailuresSince(db, AccountSubject(account), since) >= limits.per_account ||
           FailuresSince(db, AddressSubject(address), since) >= limits.per_address;
}

void CountFailedSignIn(Database& db, const SignInLimits& limits, const std::string& account,
                       const std::string& address, int64_t now) {
    // Uses the same edge as the count: at now 10000 with a window of 900, a failure at 9100 is no
    // longer counted and is deleted.
    db.Prepare("DELETE FROM sign_in_failures WHERE at <= ?1")
        .Bind(now - limits.window_seconds)
        .Run();
    for (const auto& subject : {AccountSubject(account), AddressSubject(address)})
        db.Prepare("INSERT INTO sign_in_failures(subject, at) VALUES(?1, ?2)")
            .Bind(subject, now)
            .Run();
}

void ClearFailedSignIns(Database& db, const std::string& account) {
    db.Prepare("DELETE FROM sign_in_failures WHERE subject = ?1")
        .Bind(AccountSubject(account))
        .Run();
}

}  // namespace server::teacher
