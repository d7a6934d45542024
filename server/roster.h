// Classes and the pupils in them, from a class list: a CSV file with the columns
// account,name,class and an optional fourth, password. A pupil the list names for the first time
// gets the password of the list, or a new one that is shown once (only its hash is kept); a pupil
// already there keeps their password unless the list gives one, and takes the list's name and
// class. Pupils the list does not name stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/db.h"

namespace server {

struct RosterPupil {
    std::string account;
    std::string name;
    std::string class_name;               // empty: in no class
    std::optional<std::string> password;  // given by the list
    std::optional<bool> suspended;        // none: a new pupil is not, a known one stays as is
    std::string where;                    // its line, or its path in a school file
};

// One problem of a class list or school file, with where it is (a line, or a JSON path).
struct Problem {
    std::string where;
    std::string what;
};

struct Roster {
    std::vector<RosterPupil> pupils;
    std::vector<Problem> problems;  // every one found; the roster is used only without any
};

// Reads RFC 4180 CSV (quoted fields, CRLF, a UTF-8 byte-order mark). A first line whose first
// field is "account" is the header.
Roster ParseRoster(std::string_view csv);

// A CSV field as written: quoted, with its quotes doubled, when it holds a comma, a quote or a
// line break; as it is otherwise.
std::string CsvField(const std::string& text);

// A pupil who was given a new password, to be shown once.
struct IssuedPassword {
    std::string account;
    std::string name;
    std::string class_name;
    std::string password;
};

// The problems that stop the pupils from going into that school: an account of another school.
std::vector<Problem> CheckRosterAgainst(Database& db, int64_t school_id,
                                        const std::vector<RosterPupil>& pupils);

// Adds or updates the pupils and the classes they name, inside the caller's transaction.
std::vector<IssuedPassword> StoreRoster(Database& db, int64_t school_id,
                                        const std::vector<RosterPupil>& pupils,
                                        uint32_t hash_iterations);

// The class of that name in the school, created when missing.
int64_t EnsureClass(Database& db, int64_t school_id, std::string_view name);

// "where: what" lines, one per problem.
std::string DescribeProblems(const std::vector<Problem>& problems);

}  // namespace server
