// Teachers' accounts and their sessions on the teacher page. A teacher belongs to one school and
// sees all of it, or only the classes given to them. The password is hashed as the pupils' are;
// a session is a random cookie of which only the digest is kept, and its CSRF token is derived
// from the cookie, so it needs no storage and dies with the session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/db.h"
#include "server/secrets.h"

namespace server {

class Store;

namespace teacher {

struct Teacher {
    int64_t id = 0;
    int64_t school_id = 0;
    std::string account;
    std::string name;
    std::vector<int64_t> class_ids;  // empty: the whole school
};

// Throws std::runtime_error when the account exists already or a class is not in the school.
int64_t AddTeacher(Database& db, int64_t school_id, std::string_view account, std::string_view name,
                   const PasswordHash& hash, const std::vector<std::string>& class_names);

// The teacher whose account and password these are; nullopt when either is wrong or the account
// is suspended. The slow hash runs without holding a database connection.
std::optional<Teacher> CheckTeacherPassword(Store& store, const std::string& account,
                                            const std::string& password);

// A new session's cookie value.
std::string OpenSession(Database& db, int64_t teacher_id, int64_t now, int64_t lifetime_seconds);
void CloseSession(Database& db, std::string_view cookie);
// The teacher of a live session; nullopt for an unknown or expired cookie or a suspended teacher.
std::optional<Teacher> SessionTeacher(Database& db, std::string_view cookie, int64_t now);
// The CSRF token that goes with the session.
std::string CsrfToken(std::string_view cookie);

}  // namespace teacher
}  // namespace server
