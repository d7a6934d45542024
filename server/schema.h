#pragma once

#include "server/db.h"

namespace server {

// Creates the tables of the school database if they are missing.
void CreateSchema(Database& db);

}  // namespace server
