/*
 * Drives the content check that runs between login and the main scene: it compares version
 * numbers, compares listed files with the local folder, downloads what differs and then requests
 * three catalogues, whose success opens "Main". A test enters either at GetFileList, with the list
 * coming from the test server, or at CheckUpdate or DoUpdate after filling the SysValue records by
 * hand. The stages hand over through SysValue::UpdateList and UpdateSize, while net->DefNum counts
 * the requests still outstanding. Server replies have to be registered before the stage that asks
 * for them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/content/file_check.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "tests/app/login/login_fixture.h"

using namespace app;
using engine::Application;

namespace {

// Builds a list as a successful reply would leave it. Tests that are not about versions rely on
// the default "1.0.0" raising no update prompt.
api::FileList ListOf(std::vector<api::FileListData> data, std::string version = "1.0.0") {
    api::FileList list;
    list.result = "success";
    list.app_version = std::move(version);
    list.data = std::move(data);
    return list;
}

struct ContentCheckTest : logintest::LoginFixture {
    void SetUp() override { OpenLogin(); }
    // The name is appended directly to locPath, which therefore has to end in a separator. Only
    // the byte count matters to the check, so the content is filler; the stream closes at the end
    // of its statement, which puts the full size on disk before the check looks.
    void WriteLocal(const std::string& name, size_t bytes) {
        std::filesystem::path p = SysValue::locPath + name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'z');
    }
    // Keeps the order of the list, so comparisons with it also test the order.
    std::vector<std::string> UpdateNames() const {
        std::vector<std::string> names;
        for (const auto& e : SysValue::UpdateList->data) names.push_back(e.file);
        return names;
    }
};

}  // namespace

// Versions compare as one number with the dots dropped: 1.10 against 1.9 is 110 against 19, no
// prompt, and 1.0.0 against 1.0.1 is 100 against 101, a prompt.
TEST_F(ContentCheckTest, TheVersionCheckPromptsOnlyForAnOlderApp) {
    struct Case {
        const char* installed;
        const char* newest;
        bool prompt;
    } cases[] = {
        {"1.0.0", "1.0.0", false},
        {"v1-beta", "v1-beta", false},  // equal strings pass whatever
                                        // their form
        {"2.0", "1.10", true},          // 20 against 110
        {"1.10", "1.9", false},
        {"1.0.0", "1.0.1", true},
        {"1.0.1", "1.0.0", false},
        {"1.0.0", "", false},  // no number to compare with: no prompt
        {"1.0.0", "1.0-rc", false},
    };
    for (const auto& c : cases) {
        Application::State().version = c.installed;
        SysValue::Myfile = ListOf({}, c.newest);
        check->UpdateHint->SetActive(false);
        check->CheckUpdate();
        EXPECT_EQ(check->UpdateHint->activeSelf(), c.prompt) << c.installed << " / " << c.newest;
        // Past a prompt the check goes no further.
        EXPECT_EQ(net->DefNum, c.prompt ? 0 : 3) << c.installed << " / " << c.newest;
        // The outstanding count must be back at zero for the next round: the second case ends with
        // 3 requests, and the third expects 0.
        net->CleanComponent();
        Frames(1);
    }
    AppSettings::Current().storeLink = "https://store.example.test/sorvanta";
    // The last case left the prompt hidden, so it is shown by hand before its button is pressed.
    check->UpdateHint->SetActive(true);
    ASSERT_TRUE(Press("UpdateHintMsgBtn"));
    EXPECT_EQ(Application::State().openedUrls.back(), "https://store.example.test/sorvanta");
}

TEST_F(ContentCheckTest, MissingAndWrongSizedFilesAreListedInTheServersOrder) {
    WriteLocal("right.png", 5);  // right size, other content: kept
    WriteLocal("wrong.png", 3);
    WriteLocal("pics/old.mp3", 7);
    SysValue::Myfile = ListOf({{"right.png", 5},
                               {"wrong.png", 10},
                               {"missing.mp4", 2000},
                               {"../outside.png", 1},
                               {"/etc/abs.png", 1},
                               {"pics/old.mp3", 8},
                               {"pics/new/deep.png", 30}});
    check->CheckUpdate();
    EXPECT_EQ(UpdateNames(), (std::vector<std::string>{"wrong.png", "missing.mp4", "pics/old.mp3",
                                                       "pics/new/deep.png"}));
    // The total adds the sizes the server gives, 2048 here, not the difference from what is on
    // disk. The two refused names add nothing.
    EXPECT_EQ(check->UpdateSize, 10 + 2000 + 8 + 30);
    EXPECT_TRUE(
        engine::Debug::Contains("refused a file name outside the content folder: ../outside.png"));
    EXPECT_EQ(check->FileCheckBar->fillAmount, 1.0f);
    EXPECT_EQ(TextOf("FileCheckMsg"), "取得課程資訊中...");
}

TEST_F(ContentCheckTest, TheFileListOpensThePanelAndAllThreeSuccessesOpenMain) {
    ReplyFileList(
        R"({"result":"success","app_version":"1.0.0","data":[{"file":"a.png","byte_size":4}]})");
    ReplyCatalogue();
    check->GetFileList();
    ASSERT_TRUE(RunUntil([&] { return Active("FileCheckRoot"); }, 5));
    EXPECT_EQ(TextOf("FileCheckMsg"), "取得課程資訊中...");
    ASSERT_TRUE(RunUntil([&] { return engine->activeScene() == kMainScene; }, 5));
    // The missing file is still listed when "Main" opens: the check only records it, and fetching
    // is left to DoUpdate.
    EXPECT_EQ(UpdateNames(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(RequestsTo("news/all").size(), 1u);
    EXPECT_EQ(RequestsTo("extention/all").size(), 1u);
    EXPECT_EQ(RequestsTo("map/all").size(), 1u);
}

TEST_F(ContentCheckTest, AReplyThatIsNotSuccessKeepsTheLoginScene) {
    ReplyFileList();
    ReplyCatalogue();
    Reply("map/all", 200, R"({"result":"fail","data":[]})");
    check->GetFileList();
    // A "fail" reply still ends its request, so the count reaches zero; the result text is what
    // keeps "Main" closed. The extra half second gives a wrong scene change time to show.
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 5));
    RunFor(0.5f);
    EXPECT_EQ(engine->activeScene(), kLoginScene);
}

// The records keep an earlier login's replies: "Main" waits for this check's own.
TEST_F(ContentCheckTest, ALaterLoginWaitsForItsOwnReplies) {
    SysValue::Mynews->result = SysValue::Myext->result = SysValue::Mymap->result = "success";
    // Atomic because the server's handler reads it on another thread while the test sets it.
    std::atomic<bool> mapsUp{false};
    server.Post("/api/orvela/map/all", [&](const auto&, httplib::Response& res) {
        // The body says "success" even with status 500, so the status alone has to keep this
        // request outstanding. It is asked again until the flag lets a 200 through.
        if (!mapsUp) res.status = 500;
        res.set_content(R"({"result":"success","product_id":"p2","data":[]})", "application/json");
    });
    Reply("news/all", 200, R"({"result":"success","data":[]})");
    Reply("extention/all", 200, R"({"result":"success","data":[]})");
    SysValue::Myfile = ListOf({});
    check->CheckUpdate();
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 1; }, 5));
    RunFor(1);
    EXPECT_EQ(engine->activeScene(), kLoginScene);
    mapsUp = true;
    ASSERT_TRUE(RunUntil([&] { return engine->activeScene() == kMainScene; }, 5));
    // The value comes from this run's reply, which the "success" planted at the start could not
    // supply.
    EXPECT_EQ(SysValue::Mymap->product_id, "p2");
}

TEST_F(ContentCheckTest, TheCheckDownloadShowsWholeMegabytesThenGoesOn) {
    server.Get("/public/orvela//half.bin", [](const auto&, httplib::Response& res) {
        res.set_content(std::string(524'288, 'h'), "application/octet-stream");
    });
    ReplyCatalogue();
    SysValue::UpdateList = ListOf({{"half.bin", 524'288}});
    check->UpdateSize = 524'288;
    check->FileCheckRoot->SetActive(true);
    check->DoUpdate();
    // Half of 1,048,576 bytes is 0.5 MB, which is cut to 0 rather than rounded up.
    EXPECT_EQ(TextOf("FileCheckMsg"), "正在下載更新資料\r\n檔案大小：0MB");
    EXPECT_FALSE(check->FileCheckBtn->activeSelf());
    EXPECT_TRUE(check->FileCheckDownloading->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !check->FileCheckDownloading->activeSelf(); }, 5));
    EXPECT_EQ(std::filesystem::file_size(SysValue::locPath + "half.bin"), 524'288u);
    EXPECT_EQ(TextOf("FileCheckMsg"), "取得課程資訊中...");
    ASSERT_TRUE(RunUntil([&] { return engine->activeScene() == kMainScene; }, 5));
}

TEST_F(ContentCheckTest, AFileThatCannotBeWrittenStopsTheCheckWithTheFailureMessage) {
    for (const char* name : {"ok.bin", "blocked.bin"}) {
        server.Get(std::string("/public/orvela//") + name, [](const auto&, httplib::Response& res) {
            res.set_content(std::string(40, 'b'), "application/octet-stream");
        });
    }
    ReplyCatalogue();
    const std::string blocked = SysValue::locPath + "blocked.bin";
    // Its temporary file leads to a device that is always full: the write fails (ENOSPC).
    std::filesystem::create_symlink("/dev/full", blocked + ".part");
    // The good file comes first, so one download has finished by the time the other fails.
    SysValue::UpdateList = ListOf({{"ok.bin", 40}, {"blocked.bin", 40}});
    check->UpdateSize = 80;
    check->FileCheckRoot->SetActive(true);
    check->DoUpdate();
    ASSERT_TRUE(RunUntil([&] { return !check->FileCheckDownloading->activeSelf(); }, 5));
    EXPECT_EQ(TextOf("FileCheckMsg"), FileDownLoad::WriteFailureText());
    EXPECT_TRUE(check->FileCheckBtn->activeSelf());
    EXPECT_EQ(std::filesystem::file_size(SysValue::locPath + "ok.bin"), 40u);  // kept
    EXPECT_EQ(UpdateNames(), std::vector<std::string>{"blocked.bin"});
    // The finished file leaves both the list and the total: 80 - 40 = 40. A retry then asks only
    // for the remainder.
    EXPECT_EQ(check->UpdateSize, 40);
    EXPECT_TRUE(engine::Debug::Contains("could not write blocked.bin"));
    // The catalogue requests do not go out (their text would replace the message), and the
    // login scene stays.
    Frames(10);
    EXPECT_EQ(TextOf("FileCheckMsg"), FileDownLoad::WriteFailureText());
    EXPECT_NE(engine->activeScene(), kMainScene);

    // With room again, the confirm button fetches what was left and the check goes on.
    std::filesystem::remove(blocked + ".part");
    // Works from the shortened list and total as the failure left them; nothing is refilled in
    // between.
    check->DoUpdate();
    ASSERT_TRUE(RunUntil([&] { return engine->activeScene() == kMainScene; }, 5));
    EXPECT_EQ(std::filesystem::file_size(blocked), 40u);
}
