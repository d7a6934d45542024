// The demo school: one school with two pupils, two campus maps and courses of all five kinds,
// described in server/demo/school.json (built into the program) and loaded into a fresh data
// folder by `sorvanta-server --demo`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/db.h"

namespace server {

struct DemoPupil {
    std::string account;
    std::string password;  // generated at loading; only its hash is stored
};

// The text of server/demo/school.json as built in.
std::string_view BuiltInDemoSchool();

bool HasSchool(Database& db);

// Imports a school file (docs/school-format.md) in one transaction, without checking its media
// names against a folder. Throws std::runtime_error listing the problems of a faulty file.
std::vector<DemoPupil> LoadSchool(Database& db, std::string_view description,
                                  uint32_t hash_iterations);

// Every media file name the description refers to, in order of appearance, without repeats.
std::vector<std::string> ReferencedMedia(std::string_view description);

}  // namespace server
