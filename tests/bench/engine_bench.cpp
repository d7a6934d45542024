// Cost of a frame: many active objects with a component each, many tasks waiting.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Its Update does next to nothing, so the time measured is mostly the engine's own.
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

void BM_FrameOfActiveObjects(benchmark::State& state) {
    Engine engine;
    auto& root = engine.CreateObject("Root");
    for (int i = 0; i < state.range(0); ++i) root.AddChild("Item" + std::to_string(i)).AddComponent<Counter>();
    // One frame outside the timed loop, so work done once for new components is not counted.
    engine.Tick(1.0f / 30);
    for (auto _ : state) engine.Tick(1.0f / 30);
    state.SetLabel(std::to_string(state.range(0)) + " objects");
}
BENCHMARK(BM_FrameOfActiveObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Never finishes, so the number of waiting tasks stays the same however many iterations run. At 30
// frames a second a half-second wait spans about 15 ticks, so in most frames such a task is still
// waiting, while the others resume each frame.
Task WaitForever(bool seconds) {
    for (;;) {
        if (seconds)
            co_await WaitForSeconds(0.5f);
        else
            co_await WaitNextFrame{};
    }
}

void BM_FrameOfWaitingTasks(benchmark::State& state) {
    Engine engine;
    auto& owner = engine.CreateObject("Owner").AddComponent<Counter>();
    for (int i = 0; i < state.range(0); ++i) owner.StartTask(WaitForever(i % 2 == 0));
    for (auto _ : state) engine.Tick(1.0f / 30);
    state.SetLabel(std::to_string(state.range(0)) + " tasks, half on frames, half on seconds");
}
BENCHMARK(BM_FrameOfWaitingTasks)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace
