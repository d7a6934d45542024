// The reference school server in the test's own process, holding the demo school (with fast
// password hashes) and serving on a free loopback port.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/demo.h"
#include "server/school_server.h"

namespace apptest {

struct DemoSchool {
    std::unique_ptr<server::SchoolServer> server;
    std::vector<server::DemoPupil> pupils;
    int port = 0;
};

// Its database and media folder go below `dir`; `log` hears its refusals.
DemoSchool StartDemoSchool(const std::filesystem::path& dir,
                           std::function<void(const std::string&)> log = {});

}  // namespace apptest
