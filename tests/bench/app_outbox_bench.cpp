// The outbox with 10, 1,000 and 100,000 waiting results (every other one with a recording beside
// it): listing them at a sign-in beside a plain listing of the same folder that reads every file
// of it (what the listing cannot do without), and removing one beside unlinking its files and
// flushing the folder. The folder is on a memory file system so that the disk's flushes do not
// hide the work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/net/outbox_store.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchRoot() {
    const fs::path shm = "/dev/shm";
    return (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
           ("sorvanta-outbox-bench-" + std::to_string(getpid()));
}

struct Outbox {
    fs::path folder;
    app::OutboxStore store;

    explicit Outbox(int64_t entries)
        : folder(BenchRoot() / std::to_string(entries)), store(folder.string()) {
        for (int64_t i = 0; i < entries; ++i) Add(i);
    }
    ~Outbox() { fs::remove_all(folder); }

    // A spoken answer's upload (with its recording) or a game's (fields only).
    std::string Add(int64_t i) {
        app::OutboxEntry entry;
        entry.key = app::NewIdempotencyKey();
        entry.owner = "account:0123456789abcdef";
        entry.request = i % 2 ? "NetSendSingle" : "NetSendCourse";
        entry.form.AddField("token", "");
        entry.form.AddField("point_id", std::to_string(i));
        entry.form.AddField("create_time", "2026-02-01 09:00:00Z");
        if (i % 2)
            entry.form.AddBinaryData("file", std::vector<uint8_t>(256, 7), "recording.wav",
                                     "audio/wav");
        store.Keep(entry);
        return entry.name;
    }
};

Outbox& OutboxOf(int64_t entries) {
    static std::map<int64_t, std::unique_ptr<Outbox>> made;
    auto& outbox = made[entries];
    if (!outbox) outbox = std::make_unique<Outbox>(entries);
    return *outbox;
}

void BM_OutboxList(benchmark::State& state) {
    Outbox& outbox = OutboxOf(state.range(0));
    for (auto _ : state) {
        auto entries = outbox.store.List();
        if (entries.size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("the listing lost entries");
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_OutboxList)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peer: every file of the folder listed and read whole, nothing parsed.
void BM_FolderRead(benchmark::State& state) {
    Outbox& outbox = OutboxOf(state.range(0));
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& file : fs::directory_iterator(outbox.folder)) {
            if (!file.is_regular_file()) continue;
            std::ifstream in(file.path(), std::ios::binary);
            bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FolderRead)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Removing one entry of a full outbox (a recording beside it), which is then kept again untimed.
void BM_OutboxRemove(benchmark::State& state) {
    Outbox& outbox = OutboxOf(state.range(0));
    std::string name = outbox.Add(1);
    for (auto _ : state) {
        outbox.store.Remove(name);
        state.PauseTiming();
        name = outbox.Add(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OutboxRemove)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The peer: unlinking the same two files by their known names and flushing the folder.
void BM_UnlinkFiles(benchmark::State& state) {
    Outbox& outbox = OutboxOf(state.range(0));
    const fs::path entry = outbox.folder / "bench-entry.json", part = outbox.folder / "bench-6.wav";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(entry) << "{}";
        std::ofstream(part) << "RIFF";
        state.ResumeTiming();
        ::unlink(entry.c_str());
        ::unlink(part.c_str());
        const int fd = ::open(outbox.folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_UnlinkFiles)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
