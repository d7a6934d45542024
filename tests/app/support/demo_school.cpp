#include "tests/app/support/demo_school.h"

namespace apptest {

DemoSchool StartDemoSchool(const std::filesystem::path& dir,
                           std::function<void(const std::string&)> log) {
    server::ServerOptions options;
    options.data_dir = dir / "school";
    options.media_dir = dir / "school-media";
    std::filesystem::create_directories(options.media_dir);
    options.port = 0;
    options.threads = 8;
    options.log = log ? std::move(log) : [](const std::string&) {};
    DemoSchool school;
    school.server = std::make_unique<server::SchoolServer>(options);
    {
        auto db = school.server->store().WriteAlone();
        school.pupils = server::LoadSchool(*db, server::BuiltInDemoSchool(), 1000);
    }
    school.port = school.server->StartInBackground();
    return school;
}

}  // namespace apptest
