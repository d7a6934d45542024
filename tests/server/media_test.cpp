// Media files and course packages under "public/orvela/": served from the media folder, and
// from nowhere else.
#include "server/media.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Adds to the fixture's media folder one file of known bytes and two links that lead out of it.
class MediaTest : public ServerTest {
  protected:
    // The base runs first, because the lines after it write into its media_ and dir_.
    void SetUp() override {
        ServerTest::SetUp();
        fs::create_directories(media_ / "packages");
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // before a test asks for it.
        std::ofstream(media_ / "packages/argame.zip", std::ios::binary) << zip_bytes_;
        // A secret next to the media folder, and a link from inside the folder to it.
        std::ofstream(dir_.path() / "secret.txt") << "outside";
        fs::create_symlink(dir_.path() / "secret.txt", media_ / "link.txt");
        // This link leads to the parent of the media folder, so "up/secret.txt" reaches the same
        // secret through a folder, where "link.txt" names it directly.
        fs::create_directory_symlink(dir_.path(), media_ / "up");
    }
    // 4 + 500 = 504 bytes, the size written out in the range cases below; changing the length here
    // means changing those too. The bytes are not valid text, so any conversion on the way would
    // show.
    const std::string zip_bytes_ = std::string("PK\x03\x04", 4) + std::string(500, '\xff');
};

TEST_F(MediaTest, FilesAreServedWithTheirBytesAndType) {
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Get("/public/orvela/packages/argame.zip");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, zip_bytes_);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/zip");
    // The app joins the folder URL (ending in "/") and the file name with another "/".
    Reply doubled = Get("/public/orvela//maps/campus_main.png");
    EXPECT_EQ(doubled.status, 200);
    EXPECT_EQ(doubled.raw.size(), 1234u);
    // An encoded slash is decoded before the name is looked up, so this is the same file.
    EXPECT_EQ(Get("/public/orvela/maps%2Fcampus_main.png").status, 200);
}

TEST_F(MediaTest, RangesInsideTheFileAreServedAndOthersRefused) {
    const size_t size = zip_bytes_.size();
    const std::string all = "bytes */" + std::to_string(size);
    // Both ends of a range count, so "0-9" is ten bytes and the last valid position is 503. "500-"
    // leaves 504 - 500 = 4 bytes, and an end beyond the file is cut to 503. "-1000" asks for more
    // than there is and gets all 504, still as 206. "504-" starts just past the end and is
    // refused.
    struct Case {
        const char* range;
        int status;
        size_t first, length;  // the bytes of the file in the reply
        std::string contentRange;
    } cases[] = {
        {"bytes=0-9", 206, 0, 10, "bytes 0-9/504"},
        {"bytes=500-", 206, 500, 4, "bytes 500-503/504"},
        {"bytes=500-99999", 206, 500, 4, "bytes 500-503/504"},
        {"bytes=-4", 206, 500, 4, "bytes 500-503/504"},
        {"bytes=-1000", 206, 0, size, "bytes 0-503/504"},
        {"bytes=99999999-", 416, 0, 0, all},
        {"bytes=504-", 416, 0, 0, all},
        {"bytes=0-1,5-6", 200, 0, size, ""},  // several ranges: the whole file
    };
    httplib::Client client("127.0.0.1", port_);
    for (const auto& c : cases) {
        auto result = client.Get("/public/orvela/packages/argame.zip", {{"Range", c.range}});
        ASSERT_TRUE(result) << c.range;
        EXPECT_EQ(result->status, c.status) << c.range;
        // A missing header reads as an empty string, so the "" of the last case means that no
        // Content-Range was sent.
        EXPECT_EQ(result->get_header_value("Content-Range"), c.contentRange) << c.range;
        // A refused range carries an error body in place of file bytes, so the length and content
        // checks do not apply.
        if (c.status == 416) {
            EXPECT_NE(result->body.find("MISSING_PARAM"), std::string::npos) << result->body;
            continue;
        }
        EXPECT_EQ(result->get_header_value("Content-Length"), std::to_string(c.length)) << c.range;
        EXPECT_EQ(result->body, zip_bytes_.substr(c.first, c.length)) << c.range;
    }
}

TEST_F(MediaTest, NoNameReachesOutsideTheMediaFolder) {
    // A name that is malformed (a dot part, a backslash, a NUL byte or nothing at all) gives 400.
    // A well-formed name that leads to no servable file gives 404, the same for a link out of the
    // folder as for a missing file.
    struct Case {
        const char* path;
        int status;
        const char* type;
    } cases[] = {
        {"/public/orvela/../secret.txt", 400, "MISSING_PARAM"},
        {"/public/orvela/maps/../../secret.txt", 400, "MISSING_PARAM"},
        {"/public/orvela/%2e%2e/secret.txt", 400, "MISSING_PARAM"},
        {"/public/orvela/%2E%2E%2Fsecret.txt", 400, "MISSING_PARAM"},
        {"/public/orvela/..%5csecret.txt", 400, "MISSING_PARAM"},
        {"/public/orvela/maps/./campus_main.png", 400, "MISSING_PARAM"},
        {"/public/orvela/maps/campus_main.png%00.txt", 400, "MISSING_PARAM"},
        {"/public/orvela/%252e%252e/secret.txt", 404, "DATA_NOT_FOUND"},  // a literal "%2e%2e"
        {"/public/orvela//etc/passwd", 404, "DATA_NOT_FOUND"},  // taken as etc/passwd inside
        {"/public/orvela/%2Fetc%2Fpasswd", 404, "DATA_NOT_FOUND"},
        {"/public/orvela/link.txt", 404, "DATA_NOT_FOUND"},       // symbolic link out
        {"/public/orvela/up/secret.txt", 404, "DATA_NOT_FOUND"},  // linked folder out
        {"/public/orvela/maps", 404, "DATA_NOT_FOUND"},           // a folder
        {"/public/orvela/", 400, "MISSING_PARAM"},
        {"/public/orvela/maps/missing.png", 404, "DATA_NOT_FOUND"},
    };
    for (const auto& c : cases) {
        Reply reply = Get(c.path);
        EXPECT_EQ(reply.status, c.status) << c.path;
        EXPECT_EQ(reply.ErrorType(), c.type) << c.path;
        // "outside" is the whole content of secret.txt, so this catches a leak whatever the status
        // says.
        EXPECT_EQ(reply.raw.find("outside"), std::string::npos) << c.path;
    }
}

TEST_F(MediaTest, TheContentListLeavesOutWhatCannotBeServed) {
    // Asks the folder class directly, without a server in between. The link, the name with ".."
    // and the folder all give no size, just as none of them is served over HTTP.
    server::MediaFolder folder(media_);
    EXPECT_EQ(folder.SizeOf("maps/campus_main.png"), 1234);
    EXPECT_EQ(folder.SizeOf("link.txt"), std::nullopt);
    EXPECT_EQ(folder.SizeOf("../secret.txt"), std::nullopt);
    EXPECT_EQ(folder.SizeOf("maps"), std::nullopt);
}

}  // namespace
}  // namespace servertest
