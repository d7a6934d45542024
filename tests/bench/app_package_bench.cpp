// Unpacking a course package of 50 MB with 200 entries, and the same file unpacked by
// `unzip -qq` beside it: half the entries are stored pictures, half deflated text and data.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/content/course_package.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 200;
constexpr size_t kStoredSize = 256 * 1024;    // a picture: does not shrink
constexpr size_t kDeflatedSize = 640 * 1024;  // text and tables: about a third of it stays

struct Package {
    fs::path folder = fs::temp_directory_path() / ("sorvanta-bench-" + std::to_string(getpid()));
    fs::path file = folder / "package.zip";
    size_t bytes = 0;

    Package() {
        fs::create_directories(folder);
        std::mt19937 random(14);
        std::vector<std::vector<uint8_t>> data(kEntries);
        int status = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &status);
        for (int i = 0; i < kEntries; ++i) {
            const bool stored = i % 2 == 0;
            auto& bytes = data[i];
            bytes.resize(stored ? kStoredSize : kDeflatedSize);
            for (size_t j = 0; j < bytes.size(); ++j)
                bytes[j] = stored ? uint8_t(random()) : uint8_t('a' + random() % 8);
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            const std::string name = "entry" + std::to_string(i) + (stored ? ".jpg" : ".xml");
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
            zip_set_file_compression(archive, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 6);
        }
        zip_close(archive);
        bytes = fs::file_size(file);
    }
    ~Package() { fs::remove_all(folder); }
};

Package& ThePackage() {
    static Package package;
    return package;
}

// The read-back of the content folder's package, as a local "file://" request makes it.
std::vector<uint8_t> ReadBack(const fs::path& file) {
    std::vector<uint8_t> bytes;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    char chunk[64 * 1024];
    for (size_t n; in && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (in) std::fclose(in);
    return bytes;
}

// As an activity does: the package read back from the content folder, then unpacked from memory.
void BM_ExtractPackage(benchmark::State& state) {
    Package& package = ThePackage();
    const std::string out = (package.folder / "ours").string() + "/";
    for (auto _ : state) {
        const std::vector<uint8_t> buffer = ReadBack(package.file);
        const app::UnpackResult result = app::UnpackPackage(buffer, out);
        if (!result.ok() || result.written != kEntries) state.SkipWithError(result.error.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(package.bytes));
    state.SetLabel(std::to_string(package.bytes >> 20) + " MB, 200 entries");
}
BENCHMARK(BM_ExtractPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_UnzipTool(benchmark::State& state) {
    Package& package = ThePackage();
    const std::string command = "unzip -qq -o '" + package.file.string() + "' -d '" +
                                (package.folder / "peer").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("unzip failed (is it installed?)");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(package.bytes));
}
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
