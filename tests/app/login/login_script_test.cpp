// Plays tests/scripts/login_to_main.txt through the automation against the app in this process
// and a loopback school server with canned replies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/sys_value.h"
#include "app/entry/platform.h"
#include "app/login/token_file.h"
#include "app/scenes/scenes.h"
#include "engine/automation/automation.h"
#include "tests/app/login/login_fixture.h"

using namespace app;

namespace {

// Built from this source file's location, so it leads to tests/scripts rather than to a folder
// under the working directory.
const std::filesystem::path kScript =
    std::filesystem::path(__FILE__).parent_path() / "../../scripts/login_to_main.txt";

struct LoginScriptTest : logintest::LoginFixture {
    // Sets up every reply the script needs: login, file list, catalogue and one media file. It has
    // to run before the start scene loads, so that no request finds its route missing.
    void ServeSchool() {
        server.Post("/api/orvela/user/login", [](const testsupport::ReceivedRequest& req,
                                                 httplib::Response& res) {
            // Only one account and password pair gets the token, so the token check at the end
            // also proves that the typed fields arrived intact.
            if (req.fieldValue("account") == "pupil01" &&
                req.fieldValue("password") == "secret01") {
                res.set_content(
                    R"({"result":"success","data":{"school_id":1,"token":"script-token"}})",
                    "application/json");
            } else {
                res.status = 400;
                res.set_content(R"({"result":"fail","error":{"type":"LOGIN_FAILED"}})",
                                "application/json");
            }
        });
        // The listed byte_size, 524288, equals the length of the body served below, so the list
        // and the download agree.
        ReplyFileList(R"({"result":"success","app_version":"1.0.0",
                          "data":[{"file":"media/half.bin","byte_size":524288}]})");
        ReplyCatalogue();
        // The double slash belongs to the path being requested; a route written with one slash
        // would not match it.
        server.Get("/public/orvela//media/half.bin", [](const auto&, httplib::Response& res) {
            res.set_content(std::string(524'288, 'h'), "application/octet-stream");
        });
    }
};

}  // namespace

TEST_F(LoginScriptTest, StartLoginContentCheckAndMainEndToEnd) {
    ServeSchool();
    engine->LoadSceneNow(kStartScene);
    engine::Automation automation(*engine, *backend);
    // The app's own commands must be added before the script runs, or its lines that use them
    // would be unknown.
    AddAppCommands(automation, *engine, *backend);
    std::ifstream script(kScript);
    ASSERT_TRUE(script) << kScript;
    std::ostringstream out, err;
    EXPECT_EQ(automation.RunScript(script, out, err, false), 0) << err.str();

    EXPECT_EQ(RequestsTo("user/login").size(), 1u);  // the empty form sent nothing
    // Reading the file back with the app's key and iv shows that the token from the reply was
    // saved in a form that can be loaded again.
    EXPECT_EQ(token_file::Load(TokenPath(), Key(), Iv()), "script-token");
    EXPECT_EQ(std::filesystem::file_size(SysValue::locPath + "media/half.bin"), 524'288u);
}
