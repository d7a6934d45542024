// Unpacking a course package of 50 MB with 200 entries, and the same file unpacked by
// `unzip -qq` beside it: half the entries are stored pictures, half deflated text and data.
// Also, when SORVANTA_BENCH_PACKAGE names one, a package as `zip -r` makes it from real media
// (scripts/bench.d/40-unzip makes it from the demo school's pictures, sounds, clips and XML).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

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
void Extract(benchmark::State& state, const fs::path& file, const fs::path& folder, int entries) {
    const std::string out = (folder / "ours").string() + "/";
    for (auto _ : state) {
        const std::vector<uint8_t> buffer = ReadBack(file);
        const app::UnpackResult result = app::UnpackPackage(buffer, out);
        if (!result.ok() || result.written != entries)
            state.SkipWithError(result.ok() ? "not every entry was written" : result.error.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(file)));
    state.SetLabel(std::to_string(fs::file_size(file) >> 20) + " MB in " + std::to_string(entries) +
                   " entries");
}

void Unzip(benchmark::State& state, const fs::path& file, const fs::path& folder) {
    const std::string command =
        "unzip -qq -o '" + file.string() + "' -d '" + (folder / "peer").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("unzip failed (is it installed?)");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(file)));
}

void BM_ExtractPackage(benchmark::State& state) {
    Package& package = ThePackage();
    Extract(state, package.file, package.folder, kEntries);
}
BENCHMARK(BM_ExtractPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_UnzipTool(benchmark::State& state) {
    Package& package = ThePackage();
    Unzip(state, package.file, package.folder);
}
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The package SORVANTA_BENCH_PACKAGE names, unpacked into a folder of its own.
struct GivenPackage {
    fs::path file;
    fs::path folder =
        fs::temp_directory_path() / ("sorvanta-bench-given-" + std::to_string(getpid()));
    int entries = -1;  // files in it; -1 when there is no package to read
    GivenPackage() {
        const char* path = std::getenv("SORVANTA_BENCH_PACKAGE");
        if (!path) return;
        file = path;
        int status = 0;
        zip_t* archive = zip_open(path, ZIP_RDONLY, &status);
        if (!archive) return;
        entries = 0;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            const std::string name = zip_get_name(archive, i, 0);
            if (!name.empty() && name.back() != '/') ++entries;
        }
        zip_close(archive);
        fs::create_directories(folder);
    }
    ~GivenPackage() { fs::remove_all(folder); }
};

GivenPackage* TheGivenPackage(benchmark::State& state) {
    static GivenPackage package;
    if (package.entries >= 0) return &package;
    state.SkipWithError("SORVANTA_BENCH_PACKAGE names no readable zip");
    return nullptr;
}

void BM_ExtractMediaPackage(benchmark::State& state) {
    if (GivenPackage* package = TheGivenPackage(state))
        Extract(state, package->file, package->folder, package->entries);
}
BENCHMARK(BM_ExtractMediaPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_UnzipToolMediaPackage(benchmark::State& state) {
    if (GivenPackage* package = TheGivenPackage(state))
        Unzip(state, package->file, package->folder);
}
BENCHMARK(BM_UnzipToolMediaPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
