// The speech endpoint's scorer on one core: a 3-second take of a demo sentence said by
// espeak-ng at 8000 Hz, scored against it (resampling, the sentence's search and the phone
// loop). The take is made once, before the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/pronunciation.h"

namespace {

constexpr const char* kSentence = "Plants need water and sunlight.";

server::Pcm ThreeSecondTake() {
    auto file = std::filesystem::temp_directory_path() / "sorvanta-bench-take.wav";
    std::string command = std::string("espeak-ng -v en-us -s 150 --stdout '") + kSentence +
                          "' | sox -q -t wav - -r 8000 -c 1 -b 16 '" + file.string() +
                          "' gain -n -3 pad 0.3 3 trim 0 3";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    auto pcm = server::ReadWav(bytes);
    return pcm ? *pcm : server::Pcm{};
}

void BM_ScoreThreeSecondTake(benchmark::State& state) {
    static const server::Pcm take = ThreeSecondTake();
    server::PronunciationScorer scorer(server::DefaultSpeechModelDir(), 1);
    if (take.samples.empty() || !scorer.Available()) {
        state.SkipWithError("no take or no speech model");
        return;
    }
    scorer.Score(take, kSentence);  // loads the model outside the timing
    double score = 0;
    for (auto _ : state) {
        auto scored = scorer.Score(take, kSentence);
        score = scored.score.score;
        benchmark::DoNotOptimize(scored);
    }
    state.counters["take_seconds"] = static_cast<double>(take.samples.size()) / take.rate;
    state.counters["score"] = score;
}
BENCHMARK(BM_ScoreThreeSecondTake)->Unit(benchmark::kMillisecond);

}  // namespace
