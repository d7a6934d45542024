// The physical limits the engine's frame benchmarks stand beside in scripts/bench: the least
// work a frame of the same size could do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One virtual call per object, through a list of pointers: what calling Update on 2,000
// components costs with no engine around it.
struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};
struct Counter final : Updatable {
    int updates = 0;
    void Update() override { ++updates; }
};

void BM_LimitVirtualUpdates(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<Counter>());
    for (auto _ : state)
        for (auto& o : objects) o->Update();
    benchmark::DoNotOptimize(objects.data());
    state.SetLabel(std::to_string(state.range(0)) + " virtual calls");
}
BENCHMARK(BM_LimitVirtualUpdates)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Bare coroutines that suspend forever: resuming each waiting one once, with no scheduler.
struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare Loop() {
    for (;;) co_await std::suspend_always{};
}

void BM_LimitBareCoroutineResumes(benchmark::State& state) {
    std::vector<Bare> tasks;
    for (int i = 0; i < state.range(0); ++i) tasks.push_back(Loop());
    for (auto _ : state)
        for (auto& t : tasks) t.handle.resume();
    for (auto& t : tasks) t.handle.destroy();
    state.SetLabel(std::to_string(state.range(0)) + " resumes");
}
BENCHMARK(BM_LimitBareCoroutineResumes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Writing every byte of a 720 x 1280 RGBA frame once: no picture can be drawn faster.
void BM_LimitFillFrameBytes(benchmark::State& state) {
    std::vector<uint32_t> frame(720 * 1280);
    uint32_t colour = 0xFF204060u;
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), colour++);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("720x1280 RGBA");
}
BENCHMARK(BM_LimitFillFrameBytes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Copying a 720 x 1280 RGBA frame with memcpy: the speed of moving a whole picture's bytes.
void BM_LimitCopyFrameBytes(benchmark::State& state) {
    std::vector<uint32_t> from(720 * 1280, 0xFF204060u), to(720 * 1280);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("720x1280 RGBA");
}
BENCHMARK(BM_LimitCopyFrameBytes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
