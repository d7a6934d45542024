// The app killed while it writes a download or unpacks a package: whenever the process dies,
// a file under its final name is whole (the old or the new version), never cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "app/content/course_package.h"
#include "app/content/file_download.h"
#include "tests/support/ar_test_data.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileSize = 8 << 20;  // large enough that a write takes a few milliseconds

std::string Version(char fill) {
    return std::string(kFileSize, fill);
}

struct InterruptedWriteTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sorvanta-interrupted-" + std::to_string(getpid()));
    std::string path = (dir / "media.bin").string();
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `write` over and over in a child process, alternating versions 'A' and 'B', and kills
    // it with SIGKILL after the delay.
    static void KillWhileWriting(const std::function<void(char)>& write,
                                 std::chrono::microseconds delay) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (int i = 0;; ++i) write(i % 2 ? 'B' : 'A');
        }
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    // Missing (killed before the first rename) or one whole version.
    void ExpectWholeOrMissing(const std::string& what) const {
        if (!fs::exists(path)) return;
        std::ifstream in(path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(content == Version('A') || content == Version('B'))
            << what << ": " << content.size() << " bytes under the final name";
    }
};

}  // namespace

TEST_F(InterruptedWriteTest, AKilledDownloadWriteLeavesNoTruncatedFile) {
    for (int round = 0; round < 12; ++round) {
        const auto delay = std::chrono::microseconds(500 + 2300 * round);
        KillWhileWriting([&](char fill) { app::ReplaceFile(path, Version(fill)); }, delay);
        ExpectWholeOrMissing("killed after " + std::to_string(delay.count()) + " us");
    }
}

TEST_F(InterruptedWriteTest, AKilledUnpackingLeavesNoTruncatedFile) {
    std::vector<uint8_t> packages[2];
    for (char fill : {'A', 'B'}) {
        const std::string data = Version(fill);
        packages[fill - 'A'] =
            testsupport::ZipOf({{"media.bin", {data.begin(), data.end()}, {}, true}});
    }
    for (int round = 0; round < 12; ++round) {
        const auto delay = std::chrono::microseconds(500 + 2300 * round);
        KillWhileWriting(
            [&](char fill) { app::UnpackPackage(packages[fill - 'A'], dir.string() + "/"); },
            delay);
        ExpectWholeOrMissing("killed after " + std::to_string(delay.count()) + " us");
    }
}
