/*
 * Drives the main scene's download panel against a test server, from the list of pending files to
 * the bytes on disk, and checks URL building and file replacement on their own. The shared state
 * is SysValue::UpdateList: a test fills it before the panel is opened, because the panel works out
 * its message and size then. SetUI and DoAction, or the buttons, open the panel and start the
 * download, and frames then run until the progress part is inactive. Files that arrive leave the
 * list, while files that cannot be written stay for another try.
 */
#include "app/content/file_download.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/scenes/scenes.h"
#include "engine/core/log.h"
#include "tests/app/login/login_fixture.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so the comparison sees the exact bytes. A missing file gives an empty result,
// the same as an empty file.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void SetUpdateList(std::vector<api::FileListData> data) {
    SysValue::UpdateList = api::FileList{};
    SysValue::UpdateList->data = std::move(data);
}

// The resource download panel of the main scene.
struct FileDownloadTest : logintest::LoginFixture {
    FileDownLoad* panel = nullptr;
    // A frame runs between loading the scene and looking up the panel, because the result of Find
    // is used without a check.
    void SetUp() override {
        OpenLogin();
        engine->LoadScene(kMainScene);
        Frames(1);
        panel = engine->Find("FileDownLoad")->GetComponent<FileDownLoad>();
    }
    // Every GET under the media folder answers with the file's name as its content.
    void ServeMediaByName() {
        server.Get("/public/orvela/.*",
                   [](const testsupport::ReceivedRequest& req, httplib::Response& res) {
                       // req.path is the decoded path, so the expected content holds the plain
                       // name; the escaped form is in the request's target.
                       res.set_content("content of " + req.path, "application/octet-stream");
                   });
    }
    // The progress part is active exactly while a download runs as far as these tests are
    // concerned, so they wait for it to go inactive.
    bool Downloading() const { return panel->FileCheckDownloading->activeSelf(); }
};

}  // namespace

// Sizes are divided by 1,048,576 and shown without a leading zero: 524,288 gives .50. A hundredth
// is rounded, and 5,243 bytes is the smallest size that reaches .01, since half a hundredth is
// 5,242.88 bytes.
TEST_F(FileDownloadTest, ThePanelShowsWhatIsLeftInMegabytesWithTwoDecimals) {
    struct Case {
        std::vector<api::FileListData> pending;
        std::string message;
        bool cancel;
    } cases[] = {
        {{{"half.mp4", 524'288}}, "需要下載更新資料\r\n檔案大小：.50MB", true},
        {{{"a.png", 3 * 1'048'576}, {"b.png", 524'288}},
         "需要下載更新資料\r\n檔案大小：3.50MB",
         true},
        {{{"c.png", 5'243}}, "需要下載更新資料\r\n檔案大小：.01MB", true},
        {{}, "已更新為最新資料", false},
    };
    ASSERT_TRUE(Press("TitleBtn"));  // the panel opens from the title menu
    for (const auto& c : cases) {
        // The list has to be set before the button is pressed, since opening the panel is what
        // brings its text up to date.
        SetUpdateList(c.pending);
        ASSERT_TRUE(Press("FileDownLoadOpenBtn"));
        EXPECT_EQ(TextOf("FileCheckMsg"), c.message);
        EXPECT_EQ(Active("FileCancelBtn"), c.cancel) << c.message;
        EXPECT_TRUE(Active("FileCheckBtn"));
        ASSERT_TRUE(Press(c.cancel ? "FileCancelBtn"
                                   : "FileCheckBtn"));  // with nothing left, confirm closes
        EXPECT_FALSE(Active("FileCheckRoot")) << c.message;
    }
    // Opening, cancelling and closing the panel must not start a transfer.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FileDownloadTest, AFailingDownloadIsRetriedWhileTheBarWaitsAndThePanelEndsWithTheListEmpty) {
    std::atomic<int> attempts{0};
    ServeMediaByName();
    // This route overlaps the general one registered just before; the test relies on the exact
    // path being answered here.
    server.Get("/public/orvela//first.bin", [&](const auto&, httplib::Response& res) {
        // The first three requests fail and the fourth succeeds, which is why the final count is
        // 4.
        if (++attempts <= 3)
            res.status = 503;
        else
            res.set_content("FIRST", "application/octet-stream");
    });
    // An older copy is in place, so the download has to replace it and not merely create a file.
    // The stream is a temporary and closes at the end of the statement, before the panel runs.
    std::ofstream(SysValue::locPath + "first.bin") << "old";
    SetUpdateList({{"first.bin", 5}, {"pics/sub/second 二.png", 9}});
    panel->SetUI();
    panel->DoAction();
    EXPECT_FALSE(Active("FileCheckBtn"));
    EXPECT_FALSE(Active("FileCancelBtn"));
    EXPECT_TRUE(Downloading());

    std::vector<float> barWhileFailing;
    bool sawFailureCard = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Sampled on each check until the fourth request arrives, to show that the bar does
            // not move for a file that keeps failing.
            if (attempts < 4) barWhileFailing.push_back(panel->FileCheckBar->fillAmount);
            // By the second request one failure has been dealt with, so the card should be visible
            // at some point before the third.
            if (attempts == 2) sawFailureCard = sawFailureCard || Active("FileErrorRoot");
            return !Downloading();
        },
        10));
    EXPECT_EQ(attempts, 4);
    // Compares with as many zeros as there are samples; the size check after it keeps an empty
    // series from passing unnoticed.
    EXPECT_EQ(barWhileFailing, std::vector<float>(barWhileFailing.size(), 0.0f));
    EXPECT_GE(barWhileFailing.size(), 3u);
    EXPECT_TRUE(sawFailureCard);
    EXPECT_FALSE(Active("FileErrorRoot"));  // gone once the file arrived

    EXPECT_EQ(ReadAll(SysValue::locPath + "first.bin"), "FIRST");
    // Folders inside the content folder are made as needed.
    EXPECT_EQ(ReadAll(SysValue::locPath + "pics/sub/second 二.png"),
              "content of /public/orvela//pics/sub/second 二.png");
    // The media folder, "/" and the name escaped byte by byte, as the media hosts receive it.
    EXPECT_EQ(server.lastRequest().target, "/public/orvela//pics/sub/second%20%E4%BA%8C.png");
    EXPECT_FALSE(fs::exists(SysValue::locPath + "first.bin.part"));
    EXPECT_EQ(panel->FileCheckBar->fillAmount, 1.0f);
    EXPECT_EQ(TextOf("FileCheckMsg"), "已更新為最新資料");
    EXPECT_TRUE(SysValue::UpdateList->data.empty());
    EXPECT_EQ(panel->UpdateSize, 0);
    ASSERT_TRUE(Press("FileCheckBtn"));  // now it only closes
    EXPECT_FALSE(Active("FileCheckRoot"));
}

TEST_F(FileDownloadTest, AFileThatCannotBeWrittenEndsInTheFailureMessageAndStaysListed) {
    ServeMediaByName();
    const std::string blocked = SysValue::locPath + "blocked.bin";
    struct Case {
        std::string what;
        std::function<void()> block;
    } cases[] = {
        // Its temporary file leads to a device that is always full: every write fails (ENOSPC).
        {"the disk is full", [&] { fs::create_symlink("/dev/full", blocked + ".part"); }},
        {"a folder in the way", [&] { fs::create_directories(blocked + "/in-the-way"); }},
    };
    ASSERT_TRUE(Press("TitleBtn"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left under the final name, as that file would otherwise
        // stand in the way of the new obstacle.
        fs::remove_all(blocked);
        c.block();
        // The writable file comes first, so the test can tell a finished file from the one left
        // over.
        SetUpdateList({{"ok.bin", 30}, {"blocked.bin", 1'048'576}});
        ASSERT_TRUE(Press("FileDownLoadOpenBtn"));
        ASSERT_TRUE(Press("FileCheckBtn"));
        ASSERT_TRUE(RunUntil([&] { return !Downloading(); }, 5));
        EXPECT_EQ(TextOf("FileCheckMsg"), FileDownLoad::WriteFailureText());
        EXPECT_TRUE(fs::exists(SysValue::locPath + "ok.bin"));
        ASSERT_EQ(SysValue::UpdateList->data.size(), 1u);  // what is left to fetch
        EXPECT_EQ(SysValue::UpdateList->data[0].file, "blocked.bin");
        // The remaining size is the listed size of blocked.bin alone; the 30 bytes of ok.bin have
        // been taken off.
        EXPECT_EQ(panel->UpdateSize, 1'048'576);
        EXPECT_TRUE(Active("FileCancelBtn"));
        EXPECT_TRUE(engine::Debug::Contains("could not write blocked.bin"));

        // The way cleared, the confirm button fetches what was left, and only that.
        fs::remove_all(blocked + ".part");
        // Both possible obstacles are cleared, whichever case set them up. Removing a symlink
        // deletes the link and not the device it leads to.
        fs::remove_all(blocked);
        const size_t requests = server.requestCount();
        ASSERT_TRUE(Press("FileCheckBtn"));
        ASSERT_TRUE(RunUntil([&] { return !Downloading(); }, 5));
        // One more request: ok.bin already arrived and must not be fetched again.
        EXPECT_EQ(server.requestCount(), requests + 1);
        EXPECT_EQ(TextOf("FileCheckMsg"), "已更新為最新資料");
        EXPECT_TRUE(fs::is_regular_file(blocked));
        EXPECT_TRUE(SysValue::UpdateList->data.empty());
        ASSERT_TRUE(Press("FileCheckBtn"));
        EXPECT_FALSE(Active("FileCheckRoot"));
    }
}

// The server never recovers, so the card's button is the way out. It must end the retries, not
// just hide the panel.
TEST_F(FileDownloadTest, TheFailureCardsButtonStopsTheDownloadAndClosesThePanel) {
    std::atomic<int> attempts{0};
    server.Get("/public/orvela//down.bin", [&](const auto&, httplib::Response& res) {
        ++attempts;
        res.status = 503;
    });
    SetUpdateList({{"down.bin", 5}});
    panel->SetUI();
    panel->DoAction();
    ASSERT_TRUE(RunUntil([&] { return Active("FileErrorRoot"); }, 5));
    ASSERT_TRUE(Press("FileErrorBtn"));
    EXPECT_FALSE(Active("FileCheckRoot"));
    const int stoppedAt = attempts;
    // Thirty frames give a retry that was not stopped the chance to show up in the counter.
    Frames(30);
    EXPECT_LE(attempts, stoppedAt + 1);                // at most the request in flight
    EXPECT_EQ(SysValue::UpdateList->data.size(), 1u);  // still listed for the next try
    // Opening again must clear the card and bring the confirm button back, although the last
    // download was broken off.
    panel->SetUI();
    EXPECT_FALSE(Active("FileErrorRoot"));
    EXPECT_TRUE(Active("FileCheckBtn"));
}

TEST_F(FileDownloadTest, NamesOutsideTheContentFolderAreNeverWritten) {
    ServeMediaByName();
    // Both "../escaped.txt" and "pics/../../escaped.txt" would end up at this path, one level
    // above the content folder.
    const fs::path outside = dataDir / "escaped.txt";
    const fs::path absolute = dataDir / "absolute.txt";
    // The acceptable name comes last, so its arrival shows that refused names are passed over
    // without ending the download.
    SetUpdateList({{"../escaped.txt", 1},
                   {absolute.string(), 1},
                   {"pics/../../escaped.txt", 1},
                   {"C:evil.txt", 1},
                   {"ok.txt", 1}});
    panel->SetUI();
    panel->DoAction();
    ASSERT_TRUE(RunUntil([&] { return !Downloading(); }, 5));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_TRUE(fs::exists(SysValue::locPath + "ok.txt"));
    ASSERT_EQ(server.requestCount(), 1u);  // the refused names are not even fetched
    EXPECT_EQ(server.lastRequest().path, "/public/orvela//ok.txt");
    EXPECT_TRUE(
        engine::Debug::Contains("refused a file name outside the content folder: ../escaped.txt"));
}

TEST(MediaFileUrl, TheMediaFolderASlashAndTheNameEscapedByteByByte) {
    // MediaDataApi is shared by the whole program, so it is put back at the end. The checks in
    // between use EXPECT, which does not leave the test early and skip that.
    const std::string saved = ApiLink::MediaDataApi;
    ApiLink::MediaDataApi = "http://school.test/public/orvela/";
    struct Case {
        const char* file;
        const char* url;
    } cases[] = {
        {"maps/campus.png", "http://school.test/public/orvela//maps/campus.png"},
        {"A-b_c.~1.mp4", "http://school.test/public/orvela//A-b_c.~1.mp4"},
        {"校園 1.png", "http://school.test/public/orvela//%E6%A0%A1%E5%9C%92%201.png"},
        // Characters that would end the path or change its meaning in a URL.
        {"a?b#c%d+e&f.png", "http://school.test/public/orvela//a%3Fb%23c%25d%2Be%26f.png"},
    };
    // Letters, digits and "-", "_", ".", "~" stay as they are, and so does a slash inside the
    // name. Other characters are escaped per UTF-8 byte, so one Chinese character becomes three
    // escapes.
    for (const auto& c : cases) EXPECT_EQ(MediaFileUrl(c.file), c.url) << c.file;
    ApiLink::MediaDataApi = saved;
}

TEST(ReplaceFile, ANewFileReplacesTheOldOneOnlyWhenItWasWrittenWhole) {
    const fs::path dir =
        fs::temp_directory_path() / ("sorvanta-replace-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The folder "sub" does not exist yet, so the first ReplaceFile has to create it.
    const std::string path = (dir / "sub" / "file.bin").string();
    ASSERT_TRUE(ReplaceFile(path, "first"));
    EXPECT_EQ(ReadAll(path), "first");
    ASSERT_TRUE(ReplaceFile(path, "second, longer"));
    EXPECT_EQ(ReadAll(path), "second, longer");
    // The temporary file cannot be made: the old file stays as it was.
    fs::create_directories(path + ".part");
    // A folder occupies the temporary name, so writing fails before the final file is touched.
    EXPECT_FALSE(ReplaceFile(path, "third"));
    EXPECT_EQ(ReadAll(path), "second, longer");
    fs::remove_all(dir);
}
