// A school server for one test: a fresh data folder holding the demo school (with a fast
// password hash, so tests stay quick), a media folder with a few small files, and the server
// running in-process on a free loopback port.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/demo.h"
#include "server/school_server.h"
#include "server/tone_wav.h"

namespace servertest {

struct Reply {
    int status = 0;
    nlohmann::json body;  // null when the body is not JSON
    std::string raw;
    std::string ErrorType() const;
};

// A folder below the system's temporary folder, removed with its contents at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

using server::ToneWav;

// A media folder holding every file the demo school names (stand-ins: one byte each; packages
// are empty zip archives).
void FillDemoMedia(const std::filesystem::path& media);

// Where a test's database lives: the SQLite file in `dir`, or, in the build of these tests for
// the PostgreSQL store, a new database in the throwaway cluster that the test executable shares
// (started on first use, stopped at exit; a cluster that cannot start fails the test).
std::string NewDatabaseLocation(const TempDir& dir);
bool OnPostgres();

// The result endpoints, and a create_time as the app sends it.
inline constexpr const char* kSingle = "/api/orvela/exam/send_single_test_result";
inline constexpr const char* kCourse = "/api/orvela/exam/send_course_test_result";
inline constexpr const char* kCount = "/api/orvela/exam/keep_counting";
inline constexpr const char* kTime = "2024-09-02 10:11:12";

// An id of a reply as a form field.
inline std::string Id(const nlohmann::json& value) {
    return std::to_string(value.get<int>());
}

class ServerTest : public ::testing::Test {
  protected:
    static constexpr uint32_t kFastHash = 1000;

    void SetUp() override;
    void TearDown() override;

    // Loads the demo school and starts the server; SetUp calls it with the default options.
    void Start(server::ServerOptions options);

    Reply Post(const std::string& path, const httplib::Params& fields);
    Reply PostMultipart(const std::string& path, const httplib::MultipartFormDataItems& items);
    // The same with extra request headers.
    Reply Post(const std::string& path, const httplib::Params& fields,
               const httplib::Headers& headers);
    Reply PostMultipart(const std::string& path, const httplib::MultipartFormDataItems& items,
                        const httplib::Headers& headers);
    Reply Get(const std::string& raw_path);

    // Logs the pupil in and returns the token (the test fails when that does not work).
    std::string Login(const server::DemoPupil& pupil);
    std::string Login() { return Login(pupils_[0]); }
    // Adds a pupil straight into the database.
    void AddPupil(const std::string& account, const std::string& password, bool suspended,
                  const std::string& school = "");

    // The first course of that type in the demo school, with its point: {point_id, course}.
    std::pair<int, nlohmann::json> CourseOfType(const std::string& token, int type);

    // A dictionary word spoken (a short tone as its recording), with an extra field when given.
    Reply PostSpokenWord(const std::string& token, int point_id, const nlohmann::json& word,
                         double score, const std::string& extra_field = "");

    std::vector<std::string> Log();

    TempDir dir_;
    std::string database_;  // empty: the SQLite file in the data folder
    std::filesystem::path media_;
    std::vector<server::DemoPupil> pupils_;
    std::unique_ptr<server::SchoolServer> server_;
    int port_ = 0;
    std::mutex log_mutex_;
    std::vector<std::string> log_;
};

}  // namespace servertest
