/*
 * Runs the school server inside the test process and sends the app's own requests to it. The
 * constructor makes the folders, fills the store and then starts listening, so the pupils exist
 * before the first request can arrive. SignInAndFindCourses goes through the sign-in, the map list
 * and each point's course list in turn, waiting for one to settle before it sends the next. It
 * reads the maps and courses from the shared SysValue fields, because the stubs keep nothing but
 * the sign-in flag.
 */
#include "tests/app/support/demo_school.h"

#include <stdexcept>

#include "app/core/sys_value.h"

namespace apptest {

namespace {

constexpr uint32_t kFastHash = 1000;

// A refusal leaves signedIn false, so the caller can tell it from a sign-in even though the
// request itself has settled.
struct LoginStub : engine::Component, app::UserLoginCaller {
    bool signedIn = false;
    void LoginSuccess() override { signedIn = true; }
    void LoginFaild(const std::string&) override {}
};
struct MapStub : engine::Component, app::FileCheckCaller {
    void GetFileListSuccess() override {}
    void GetOtherDataSuccess() override {}
};
struct PointStub : engine::Component, app::PointListCaller {
    void GetSuccess() override {}
};

}  // namespace

DemoSchool::DemoSchool(const std::filesystem::path& folder,
                       std::function<void(const std::string&)> log)
    : media_(folder / "media") {
    std::filesystem::create_directories(media_);
    server::ServerOptions options;
    options.data_dir = folder / "data";
    options.media_dir = media_;
    options.port = 0;
    options.threads = 8;
    options.log = log ? std::move(log) : [](const std::string&) {};
    server_ = std::make_unique<server::SchoolServer>(options);
    {
        // The inner block ends the life of db before the server starts.
        auto db = server_->store().WriteAlone();
        pupils_ = server::LoadSchool(*db, server::BuiltInDemoSchool(), kFastHash);
    }
    port_ = server_->StartInBackground();
}

DemoSchool::~DemoSchool() = default;

std::string DemoSchool::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::map<int, DemoCourse> SignInAndFindCourses(app::NetCenter& net, const server::DemoPupil& pupil,
                                               engine::GameObject& stubs,
                                               const std::function<bool()>& settle) {
    using app::SysValue;
    auto& login = stubs.AddComponent<LoginStub>();
    net.DoLogin(pupil.account, pupil.password, "", &login, nullptr);
    if (!settle() || !login.signedIn) throw std::runtime_error("the demo pupil cannot sign in");
    net.GetMapList(&stubs.AddComponent<MapStub>());
    if (!settle() || !SysValue::Mymap) throw std::runtime_error("no maps");
    auto& points = stubs.AddComponent<PointStub>();
    std::map<int, DemoCourse> byType;
    for (const auto& map : SysValue::Mymap->data)
        for (const auto& point : map.points) {
            net.GetPointList(point.point_id, &points);
            if (!settle() || !SysValue::Mypoint) throw std::runtime_error("no courses");
            const auto& courses = SysValue::Mypoint->data;
            // try_emplace keeps an entry that is already there: of courses with types 1, 2, 1 the
            // third is dropped. The entry holds copies of the point and the course, so the result
            // does not depend on the SysValue lists.
            for (size_t i = 0; i < courses.size(); ++i)
                byType.try_emplace(courses[i].type,
                                   DemoCourse{point, static_cast<int>(i), courses[i]});
        }
    return byType;
}

}  // namespace apptest
