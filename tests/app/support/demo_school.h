// The reference school server in-process with the demo school (a fast password hash, so tests
// stay quick), and the app's own requests to sign its first pupil in and find its courses.
// Declare it before the engine of a fixture: the app's kept-alive connections close first.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/records.h"
#include "app/core/settings.h"
#include "app/net/net_center.h"
#include "server/demo.h"
#include "server/school_server.h"

namespace apptest {

class DemoSchool {
  public:
    // Data and media folders below `folder`; the server listens on a free loopback port. `log`
    // hears the server's refusals (none: they are dropped).
    explicit DemoSchool(const std::filesystem::path& folder,
                        std::function<void(const std::string&)> log = {});
    ~DemoSchool();

    // The base URL, ending with "/".
    std::string url() const;
    int port() const { return port_; }
    server::SchoolServer& server() { return *server_; }
    const std::vector<server::DemoPupil>& pupils() const { return pupils_; }
    const std::filesystem::path& media() const { return media_; }

  private:
    std::filesystem::path media_;
    std::unique_ptr<server::SchoolServer> server_;
    std::vector<server::DemoPupil> pupils_;
    int port_ = 0;
};

// A test fixture F (with dataDir, the engine and `net`) that talks to the demo school: the school
// starts before the app (StartSchool, before F's own set-up) and stops after it.
template <class F>
struct WithDemoSchool : F {
    std::unique_ptr<DemoSchool> school;

    void StartSchool() {
        school = std::make_unique<DemoSchool>(this->dataDir / "school");
        app::AppSettings::Current().SetServer(school->url());
    }
    void TearDown() override {
        // The app's kept-alive connections close before the server stops.
        this->backend.reset();
        this->engine.reset();
        school.reset();
        F::TearDown();
    }
    // Runs until no request is in flight.
    bool Settle() {
        return this->RunUntil([this] { return this->net->DefNum == 0; });
    }
};

// A course of the demo school, where the course menu would find it.
struct DemoCourse {
    api::MapListPoint point;
    int menuNum = 0;  // its index among the point's courses
    api::PointData course;
};

// Signs the pupil in with the app's login request, fetches the maps and every point's courses,
// and gives the first course of each type (1 to 5). `settle` runs frames until no request is in
// flight; false fails the sign-in. Stubs for the callbacks go onto `stubs`.
std::map<int, DemoCourse> SignInAndFindCourses(app::NetCenter& net, const server::DemoPupil& pupil,
                                               engine::GameObject& stubs,
                                               const std::function<bool()>& settle);

}  // namespace apptest
