// The demo media generator: the agreed file list, the self-check, determinism, the target
// database format and the failure when an encoder is missing.
#include <gtest/gtest.h>

#include "tests/support/demo_media.h"
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tools/democontent/media.h"
#include "engine/ar/data_set_file.h"
#include "tools/democontent/package.h"
#include "tools/democontent/process.h"

namespace democontent {
namespace {
namespace fs = std::filesystem;

const std::set<std::string>& kAgreedFiles = testsupport::kDemoMediaFiles;

// A file that cannot be opened reads as empty Bytes, not as an error, so a missing file shows up
// only in the caller's comparison.
Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Paths are relative to root, so they compare directly with the agreed list; folders are left out,
// so an empty one goes unnoticed.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// Only the parent is created; the returned folder itself does not exist yet, which lets the
// missing-encoder test check that none was left behind. The process id in the path keeps test
// processes running side by side apart.
fs::path freshFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("democontent-test-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir.parent_path());
    return dir;
}

// One generated set shared by the tests; generation takes a few seconds.
class DemoContent : public ::testing::Test {
  protected:
    // Runs once before the suite's first test. TZ is set before generating, and tzset makes the C
    // library take it up, so local time is UTC for this set and for the second run that is
    // compared with it.
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
        first_ = freshFolder("first");
        std::ostringstream log;
        result_ = generateMedia(first_, log);
    }
    static void TearDownTestSuite() { fs::remove_all(first_.parent_path()); }

    static fs::path first_;
    static GenerationResult result_;
};
fs::path DemoContent::first_;
GenerationResult DemoContent::result_;

TEST_F(DemoContent, WritesExactlyTheAgreedFilesAndTheyPassTheSelfCheck) {
    // front() is reached only when the expectation fails, which is when skipped has an entry; on
    // an empty list the message is not evaluated.
    EXPECT_TRUE(result_.skipped.empty())
        << result_.skipped.front().first << ": " << result_.skipped.front().second;
    EXPECT_EQ(filesUnder(first_), kAgreedFiles);
    std::set<std::string> listed;
    for (const MediaEntry& e : mediaList()) listed.insert(e.path);
    EXPECT_EQ(listed, kAgreedFiles);

    std::uintmax_t total = 0;
    for (const std::string& path : kAgreedFiles) total += fs::file_size(first_ / path);
    EXPECT_LT(total, 10u * 1024 * 1024) << "the whole set must stay well under 10 MB";

    for (const Problem& p : checkMedia(first_)) ADD_FAILURE() << p.path << " " << p.what;
}

TEST_F(DemoContent, ASecondRunGivesTheSameBytes) {
    const fs::path second = freshFolder("second");
    std::ostringstream log;
    generateMedia(second, log);
    // Comparing inside EXPECT_TRUE makes a failure print the path instead of both files' bytes.
    for (const std::string& path : kAgreedFiles)
        EXPECT_TRUE(readBytes(first_ / path) == readBytes(second / path)) << path << " differs";
    fs::remove_all(second);
}

// Each case damages one file; the self-check must name that file, then the file is restored.
TEST_F(DemoContent, SelfCheckNamesTheDamagedFile) {
    struct Damage {
        std::string path;
        std::function<Bytes(Bytes)> apply;
    };
    const auto truncate = [](Bytes b) { return Bytes(b.begin(), b.begin() + b.size() / 2); };
    // XOR with a non-zero value changes all 16 bytes and keeps the length, so 100 bytes differ at
    // 50 to 65. The file needs at least 31 bytes for the range to fit.
    const auto flipMiddle = [](Bytes b) {
        for (size_t i = b.size() / 2; i < b.size() / 2 + 16; ++i) b[i] ^= 0x5A;
        return b;
    };
    // Same length as the original, so the size alone does not give the damage away.
    const auto garbage = [](Bytes b) { return Bytes(b.size(), 0x42); };
    const auto empty = [](Bytes) { return Bytes{}; };
    const std::vector<Damage> cases = {
        {"maps/campus_main.png", truncate}, {"targets/leaf.jpg", truncate},
        {"points/gym.png", flipMiddle},     {"pano/pano_hall.jpg", flipMiddle},
        {"dict/cat.mp3", garbage},          {"audio/right.mp3", empty},
        {"video/help.mp4", garbage},        {"argame.zip", flipMiddle},
        {"mission.zip", truncate},
    };
    // One checker serves all the cases, so it has to look at the files afresh on each call.
    const MediaChecker checker;
    for (const Damage& d : cases) {
        const fs::path file = first_ / d.path;
        const Bytes original = readBytes(file);
        writeBytes(file, d.apply(original));
        std::vector<Problem> problems = checker.check(first_);
        // Restored before the ASSERT, which leaves the test on failure and would otherwise hand a
        // damaged file to the tests that share first_.
        writeBytes(file, original);
        ASSERT_EQ(problems.size(), 1u) << d.path;
        EXPECT_EQ(problems[0].path, d.path);
    }

    const fs::path removed = first_ / "npc/owl.png";
    const Bytes owl = readBytes(removed);
    fs::remove(removed);
    const std::vector<Problem> problems = checker.check(first_);
    writeBytes(removed, owl);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "is missing");
}

TEST_F(DemoContent, PackageHoldsTheDataSetAndTheTargetDatabase) {
    std::string error;
    const auto entries = readZip(readBytes(first_ / "armedia.zip"), &error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    const Bytes& xml = entries->at("armedia.xml");
    tinyxml2::XMLDocument doc;
    // The length is passed because Bytes carries no terminating zero.
    ASSERT_EQ(doc.Parse(reinterpret_cast<const char*>(xml.data()), xml.size()),
              tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(doc.RootElement()->Attribute("database"), "armedia.dat");
    const tinyxml2::XMLElement* leaf = doc.RootElement()->FirstChildElement("ImageTarget");
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(leaf->Attribute("name"), "leaf");
    EXPECT_STREQ(leaf->Attribute("size"), "200 150");  // millimetres

    const auto targets = engine::ar::ReadTargetDatabase(entries->at("armedia.dat"), error);
    ASSERT_TRUE(targets) << error;
    ASSERT_EQ(targets->size(), 4u);
    EXPECT_EQ((*targets)[0].name, "leaf");
    EXPECT_EQ((*targets)[0].widthMillimetres, 200u);
    // The database is expected to keep the picture's encoded JPEG bytes unchanged, not decoded
    // pixels.
    EXPECT_TRUE((*targets)[0].image == readBytes(first_ / "targets/leaf.jpg"));
}

TEST(DemoContentTools, MissingEncoderFailsClearlyAndLeavesNoFolder) {
    const char* oldPath = std::getenv("PATH");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    const fs::path out = freshFolder("no-tools");
    setenv("PATH", "/nonexistent", 1);
    std::ostringstream log;
    try {
        generateMedia(out, log);
        ADD_FAILURE() << "generation without lame succeeded";
    } catch (const ToolError& e) {
        EXPECT_NE(std::string(e.what()).find("'lame'"), std::string::npos) << e.what();
    }
    // PATH comes back before the remaining checks, so later tests in this process find the tools
    // again.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(out.parent_path());
}

}  // namespace
}  // namespace democontent
