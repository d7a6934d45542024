/*
 * Runs a real school server inside the test process and talks to it over HTTP on the local
 * machine. Each test gets its own temporary folder for data and media, and a build switch decides
 * whether the database is an SQLite file in that folder or a fresh one in a shared Postgres
 * cluster. Start brings the server up and loads the demo school if the database has none; only
 * then are the port and the pupils' passwords known that the request helpers and Login rely on.
 * Every HTTP answer passes through one conversion, which records a failed connection as a test
 * failure.
 */
#include "tests/server/server_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

#include "server/accounts.h"
#ifdef SORVANTA_SERVER_TESTS_ON_POSTGRES
#include "server/testing/temp_cluster.h"
#endif

namespace servertest {

namespace fs = std::filesystem;

// Gives an empty string when the body is no object or has no error, so a test can compare the type
// without looking at the body first.
std::string Reply::ErrorType() const {
    if (!body.is_object() || !body.contains("error")) return "";
    return body["error"].value("type", "");
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test programs apart, and the counter the folders within one
    // program: process 4711 gets names ending in 4711-0, 4711-1 and so on. Ids come round again,
    // so a folder left by an earlier run is removed first.
    path_ = fs::temp_directory_path() /
            ("sorvanta-server-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw when a file cannot be removed; an exception
    // leaving a destructor would end the program.
    fs::remove_all(path_, ignored);
}

#ifdef SORVANTA_SERVER_TESTS_ON_POSTGRES
bool OnPostgres() {
    return true;
}

std::string NewDatabaseLocation(const TempDir&) {
    // Started by the first call and shared by the later ones, which each get a database of their
    // own in it.
    static server::testing::TempCluster cluster;
    return cluster.NewDatabase();
}
#else
bool OnPostgres() {
    return false;
}

std::string NewDatabaseLocation(const TempDir& dir) {
    return server::DatabasePath(dir.path());
}
#endif

void FillDemoMedia(const fs::path& media) {
    // A zip archive without entries is just its end record: the 4-byte signature and 18 zero
    // bytes, 22 in all.
    const std::string empty_zip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    auto names = server::ReferencedMedia(server::BuiltInDemoSchool());
    const auto demo = nlohmann::json::parse(server::BuiltInDemoSchool());
    for (const auto& file : demo["content_files"]) names.push_back(file);
    for (const auto& name : names) {
        // A name may contain subfolders, and an ofstream does not create them.
        fs::create_directories((media / name).parent_path());
        std::ofstream(media / name, std::ios::binary) << (name.ends_with(".zip") ? empty_zip : "x");
    }
}

void ServerTest::SetUp() {
    media_ = dir_.path() / "media";
    fs::create_directories(media_ / "maps");
    std::ofstream(media_ / "maps/campus_main.png", std::ios::binary) << std::string(1234, 'm');
    std::ofstream(media_ / "packages_readme.txt") << "not listed";
    server::ServerOptions options;
    Start(options);
}

void ServerTest::Start(server::ServerOptions options) {
    // A test may call Start again. The old server has to be gone before a new one opens the same
    // data.
    server_.reset();
    options.data_dir = dir_.path() / "data";
    // Made once and kept, so a restarted server finds the data of the one before it.
    if (OnPostgres() && database_.empty()) database_ = NewDatabaseLocation(dir_);
    options.database = database_;
    options.media_dir = media_;
    // Port 0 lets the system pick a free one, so test programs can run side by side; the number
    // comes from StartInBackground.
    options.port = 0;
    options.threads = 8;
    options.log = [this](const std::string& line) {
        // The server may log from several threads, and Log reads the same list.
        std::lock_guard lock(log_mutex_);
        log_.push_back(line);
    };
    server_ = std::make_unique<server::SchoolServer>(options);
    {
        auto db = server_->store().WriteAlone();
        // After a restart the school is already there, and pupils_ keeps the passwords of the
        // first load.
        if (!server::HasSchool(*db))
            pupils_ = server::LoadSchool(*db, server::BuiltInDemoSchool(), kFastHash);
    }
    port_ = server_->StartInBackground();
}

void ServerTest::TearDown() {
    // Stops the server while the log list and its mutex still exist, as the log callback uses
    // both.
    server_.reset();
}

namespace {

Reply ToReply(const httplib::Result& result) {
    Reply reply;
    if (!result) {
        ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.raw = result->body;
    // Parses without exceptions: a body that is not JSON becomes null, while raw keeps its text
    // and status its code.
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

}  // namespace

Reply ServerTest::Post(const std::string& path, const httplib::Params& fields) {
    httplib::Client client("127.0.0.1", port_);
    return ToReply(client.Post(path.c_str(), fields));
}

Reply ServerTest::PostMultipart(const std::string& path,
                                const httplib::MultipartFormDataItems& items) {
    httplib::Client client("127.0.0.1", port_);
    return ToReply(client.Post(path.c_str(), items));
}

Reply ServerTest::Post(const std::string& path, const httplib::Params& fields,
                       const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port_);
    return ToReply(client.Post(path.c_str(), headers, fields));
}

Reply ServerTest::PostMultipart(const std::string& path,
                                const httplib::MultipartFormDataItems& items,
                                const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port_);
    return ToReply(client.Post(path.c_str(), headers, items));
}

Reply ServerTest::Get(const std::string& raw_path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_url_encode(false);  // the path goes out exactly as written
    return ToReply(client.Get(raw_path.c_str()));
}

std::string ServerTest::Login(const server::DemoPupil& pupil) {
    Reply reply =
        Post("/api/orvela/user/login", {{"account", pupil.account}, {"password", pupil.password}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
    if (reply.status != 200) return "";
    return reply.body["data"]["token"].get<std::string>();
}

void ServerTest::AddPupil(const std::string& account, const std::string& password, bool suspended,
                          const std::string& school) {
    auto db = server_->store().WriteAlone();
    // Without a school name the pupil joins the first school, where the demo pupils are.
    int64_t school_id =
        school.empty() ? server::FirstSchool(*db, "School") : server::EnsureSchool(*db, school);
    server::AddPupil(*db, school_id, account, server::HashPassword(password, kFastHash), suspended);
}

// Asks for the courses of one point after another and returns the first match with its point's id.
// If there is none, the test is marked as failed and the caller gets point 0 and an empty object.
std::pair<int, nlohmann::json> ServerTest::CourseOfType(const std::string& token, int type) {
    Reply maps = Post("/api/orvela/map/all", {{"token", token}});
    for (const auto& map : maps.body["data"])
        for (const auto& point : map["points"]) {
            int point_id = point["point_id"];
            Reply courses = Post("/api/orvela/exam/get_questions",
                                 {{"point_id", std::to_string(point_id)}, {"token", token}});
            for (const auto& course : courses.body["data"])
                if (course["type"] == type) return {point_id, course};
        }
    ADD_FAILURE() << "no course of type " << type;
    return {0, nlohmann::json::object()};
}

Reply ServerTest::PostSpokenWord(const std::string& token, int point_id, const nlohmann::json& word,
                                 double score, const std::string& extra_field) {
    // The score goes out twice, as a field and inside the JSON text, both written by to_string: 90
    // becomes 90.000000.
    httplib::MultipartFormDataItems items = {
        {"token", token, "", ""},
        {"point_id", std::to_string(point_id), "", ""},
        {"question_id", Id(word["question_id"]), "", ""},
        {"create_time", kTime, "", ""},
        {"score", std::to_string(score), "", ""},
        {"score_source_data",
         R"({"Id":"x","AudioUrl":"","ImageUrl":"","Score":)" + std::to_string(score) +
             R"(,"WordScores":[]})",
         "", ""},
        {"answer_recording_audio", ToneWav(0.5, 0.3), "myfile.wav", "audio/wav"},
    };
    // Lets a test add one more field of its choice to an otherwise complete request.
    if (!extra_field.empty()) items.push_back({extra_field, "1", "", ""});
    return PostMultipart(kSingle, items);
}

std::vector<std::string> ServerTest::Log() {
    std::lock_guard lock(log_mutex_);
    return log_;
}

}  // namespace servertest
