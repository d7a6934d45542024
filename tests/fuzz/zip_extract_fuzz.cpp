// The zip extractor of course packages: any archive unpacks or stops with a reason, nothing it
// holds lands outside the content folder, as a link, or as a left-over temporary, it never
// writes more than the package's allowance, and a refused package leaves no file behind.
#include <filesystem>
#include <span>
#include <string>

#include "app/content/course_package.h"
#include "tests/fuzz/fuzz_check.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder holding the content folder and a neighbour that must stay empty.
const fs::path& Scratch() {
    return fuzz::ScratchFolder();
}

struct Files {
    size_t count = 0;
    uintmax_t bytes = 0;
};

// Regular files directly in the folder; aborts on anything else (a link, a folder).
Files PlainFilesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        FUZZ_CHECK(!entry.is_symlink());
        FUZZ_CHECK(entry.is_regular_file());
        FUZZ_CHECK(entry.path().extension() != ".part");
        ++files.count;
        files.bytes += entry.file_size();
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path content = Scratch() / "content";
    const fs::path neighbour = Scratch() / "neighbour";
    fs::remove_all(Scratch());
    fs::create_directories(content);
    fs::create_directories(neighbour);
    const auto result = app::UnpackPackage(std::span(data, size), content.string() + "/");
    FUZZ_CHECK(result.ok() || !result.error.empty());
    FUZZ_CHECK(fs::is_directory(content));
    const Files files = PlainFilesIn(content);
    // Two entries of one name give one file.
    FUZZ_CHECK(files.count <= static_cast<size_t>(result.written));
    FUZZ_CHECK(result.ok() || files.count == 0);
    const uint64_t allowance = app::UnpackLimits{}.Allowance(size);
    FUZZ_CHECK(result.bytesWritten <= allowance);
    FUZZ_CHECK(files.bytes <= result.bytesWritten);
    FUZZ_CHECK(fs::is_empty(neighbour));
    size_t inScratch = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Scratch())) ++inScratch;
    FUZZ_CHECK(inScratch == 2);
    return 0;
}
