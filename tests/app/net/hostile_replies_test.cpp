// The app against servers that answer too much, too deep, too slowly or with the wrong names:
// each reply is held to its cap and fails as a request failure does, never as memory or a hang.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/content/file_download.h"
#include "app/core/sys_value.h"
#include "app/login/token_file.h"
#include "app/net/api_link.h"
#include "app/scenes/scenes.h"
#include "engine/automation/automation.h"
#include "engine/core/log.h"
#include "engine/web/web_system.h"
#include "tests/app/login/login_fixture.h"
#include "tests/support/raw_reply_server.h"

using namespace app;
using testsupport::RawReplyServer;
namespace fs = std::filesystem;

namespace {

long PeakMemoryKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct HostileRepliesTest : logintest::LoginFixture {
    void SetUp() override {
        OpenLogin();
        SysValue::myToken = "tok";
    }
    ApiLink& Api() { return *engine->Find("TopNetCtrl")->GetComponent<ApiLink>(); }
    bool Failed(const std::string& text) const {
        for (const auto& m : net->MyComErrorMsg)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(HostileRepliesTest, AHugeNestedReplyFailsAtItsCapAndIsRetried) {
    // 24 MB of nested arrays: read whole, it would cost gigabytes.
    Reply("media/all", 200, std::string(24 << 20, '['));
    const long before = PeakMemoryKilobytes();
    check->GetFileList();
    ASSERT_TRUE(RunUntil([&] { return RequestsTo("media/all").size() >= 2; }, 10));
    EXPECT_TRUE(Failed("NetFileList@&reply larger than 8388608 bytes"))
        << testing::PrintToString(net->MyComErrorMsg);
    EXPECT_TRUE(!SysValue::Myfile || SysValue::Myfile->result.empty());
    EXPECT_EQ(net->DefNum, 1);  // still in flight, as any failing request
    // The test server holds the reply twice itself; the app adds at most its cap per attempt.
    EXPECT_LT(PeakMemoryKilobytes() - before, 512 * 1024);
}

TEST_F(HostileRepliesTest, AStalledReplyFailsAfterTheStallTimeAndIsRetried) {
    RawReplyServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + std::string(30, '{'),
                           RawReplyServer::kHold);
    engine->Service<engine::WebSystem>().stallSeconds = 0.5;
    Api().MediaApi = stalled.url("/api/orvela/media/all");
    const auto start = std::chrono::steady_clock::now();
    check->GetFileList();
    ASSERT_TRUE(RunUntil([&] { return stalled.connections() >= 2; }, 10));
    EXPECT_TRUE(Failed("NetFileList@&no progress for 0.5 s"))
        << testing::PrintToString(net->MyComErrorMsg);
    EXPECT_TRUE(Active("DataLoadingRoot") || net->DefNum == 1);
    EXPECT_LT(SecondsSince(start), 5.0);  // two stalls of 0.5 s, a retry 3 s of game time later
}

TEST_F(HostileRepliesTest, ScriptTimeoutsComeWhileAServerStalls) {
    RawReplyServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n", RawReplyServer::kHold);
    backend->options().ioWaitCap = 0.5;  // the wall time frames wait in a row, then they keep pace
    Api().MediaApi = stalled.url("/api/orvela/media/all");
    check->GetFileList();
    engine::Automation automation(*engine, *backend);
    std::istringstream script("until active NoSuchThing 2\n");
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(automation.RunScript(script, out, err, false), 1);
    EXPECT_EQ(err.str(),
              "line 1: until active NoSuchThing 2: timed out after 2 s waiting for NoSuchThing to "
              "be active\n");
    EXPECT_LT(SecondsSince(start),
              6.0);  // half a second of waiting, then 2 s at the wall clock's pace
    EXPECT_EQ(stalled.connections(),
              1);  // the transfer is still under way, 30 s from its stall time
}

TEST_F(HostileRepliesTest, ADownloadBeyondItsListedSizeIsNeverWritten) {
    engine->LoadScene(kMainScene);
    Frames(1);
    auto* panel = engine->Find("FileDownLoad")->GetComponent<FileDownLoad>();
    // Listed at 10 bytes, served gzip-encoded expanding to 64 MB.
    RawReplyServer bomb(RawReplyServer::GzipBomb(64 << 20), RawReplyServer::kClose);
    ApiLink::MediaDataApi = bomb.url("/public/orvela/");
    SysValue::UpdateList = api::FileList{};
    SysValue::UpdateList->data = {{"clip.mp4", 10}};
    panel->SetUI();
    panel->DoAction();
    ASSERT_TRUE(RunUntil([&] { return bomb.connections() >= 3; }, 10));
    EXPECT_TRUE(panel->FileCheckDownloading->activeSelf());  // retried, as any failed download
    EXPECT_FALSE(fs::exists(SysValue::locPath + "clip.mp4"));
    EXPECT_FALSE(fs::exists(SysValue::locPath + "clip.mp4.part"));
    EXPECT_TRUE(engine::Debug::Contains("reply larger than 1048591 bytes"));
}

TEST_F(HostileRepliesTest, ServerNamesOfTheAppsOwnFilesAndAbsurdSizesAreRefused) {
    ASSERT_TRUE(token_file::Save(TokenPath(), "saved-token", Key(), Iv()));
    constexpr int64_t kNearMax = INT64_MAX - 5;
    ReplyFileList(R"({"result":"success","app_version":"1.0.0","data":[
        {"file":"userToken","byte_size":5}, {"file":"./userToken","byte_size":5},
        {"file":"USERTOKEN.part","byte_size":5}, {"file":"userToken/x","byte_size":5},
        {"file":"outbox/owner","byte_size":5}, {"file":"Outbox/x.entry","byte_size":5},
        {"file":"big1.bin","byte_size":)" +
                  std::to_string(kNearMax) + R"(},
        {"file":"big2.bin","byte_size":)" +
                  std::to_string(kNearMax) + R"(},
        {"file":"minus.bin","byte_size":-4}, {"file":"ok.bin","byte_size":7}]})");
    ReplyCatalogue();
    check->GetFileList();
    ASSERT_TRUE(RunUntil([&] { return SysValue::UpdateList.has_value(); }, 5));
    ASSERT_EQ(SysValue::UpdateList->data.size(), 1u);
    EXPECT_EQ(SysValue::UpdateList->data[0].file, "ok.bin");
    EXPECT_EQ(check->UpdateSize, 7);
    EXPECT_EQ(token_file::Load(TokenPath(), Key(), Iv()), "saved-token");
    for (const char* line :
         {"refused a file name that would replace the app's own file: userToken",
          "refused a file name that would replace the app's own file: ./userToken",
          "refused a file name that would replace the app's own file: outbox/owner",
          "refused a content entry of -4 bytes: minus.bin"})
        EXPECT_TRUE(engine::Debug::Contains(line)) << line;

    // Sums of sizes that reach past the int64 range stay at its top, never wrapping to "nothing
    // to fetch".
    ASSERT_TRUE(RunUntil([&] { return engine->activeScene() == kMainScene; }, 5));
    Frames(1);
    SysValue::UpdateList->data = {{"a.bin", kNearMax}, {"b.bin", kNearMax}};
    auto* panel = engine->Find("FileDownLoad")->GetComponent<FileDownLoad>();
    panel->SetUI();
    EXPECT_EQ(panel->UpdateSize, INT64_MAX);
    EXPECT_NE(TextOf("FileCheckMsg"), "已更新為最新資料");
}
