// Importing a school file into the database and exporting it again (the format: school_format.h,
// docs/school-format.md). An import is checked whole first and stored in one transaction: with
// any problem nothing changes. Items keep their ids by their keys from one import to the next;
// an item a later file leaves out is hidden from the app, and the results that refer to it stay.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/db.h"
#include "server/roster.h"

namespace server {

struct SchoolFileError : std::runtime_error {
    explicit SchoolFileError(std::vector<Problem> problems)
        : std::runtime_error(DescribeProblems(problems)), problems(std::move(problems)) {}
    std::vector<Problem> problems;
};

struct ImportOptions {
    std::optional<std::filesystem::path>
        media;                     // the folder media names must be in; none: unchecked
    uint32_t hash_iterations = 0;  // for pupils new to the server
};

// Throws SchoolFileError listing every problem. Returns the pupils who were given a password.
std::vector<IssuedPassword> ImportSchool(Database& db, const std::string& text,
                                         const ImportOptions& options);

// The school as a school file (indented JSON, keys in the order of the format). Throws
// std::runtime_error when the database holds no school.
std::string ExportSchool(Database& db);

}  // namespace server
