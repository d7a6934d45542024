// The video player layer at 720p: decoding and converting every picture of a clip on one
// thread (as fast as it goes), and a whole frame (tick and render at the design size) while
// a 720p video plays. The clip is $SORVANTA_BENCH_CLIP, or a 10-second one made here with the
// ffmpeg command-line tool.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"

using namespace engine;

namespace {

// Gives both benchmarks the same clip, taken from the environment or made once per process; a
// failed attempt is remembered as an empty path, on which both skip with an error. One opens a new
// decoder for each pass and drains it. The other builds a scene with a single video, ticks until
// it plays, then times a tick and a render together.
std::string Clip720p() {
    if (const char* given = std::getenv("SORVANTA_BENCH_CLIP"); given && *given) return given;
    static const std::string made = [] {
        auto file = std::filesystem::temp_directory_path() /
                    ("sorvanta-bench-720p-" + std::to_string(::getpid()) + ".mp4");
        // 30 pictures a second for 10 seconds make 300 pictures, with a tone as the sound track.
        // The -nostdin and -y options keep ffmpeg from waiting for an answer.
        std::string cmd =
            "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
            "testsrc2=size=1280x720:rate=30:duration=10 -f lavfi -i "
            "sine=frequency=440:sample_rate=44100:duration=10 -c:v libx264 -preset veryfast "
            "-pix_fmt yuv420p -c:a aac -shortest '" +
            file.string() + "'";
        return std::system(cmd.c_str()) == 0 ? file.string() : std::string();
    }();
    return made;
}

void BM_DecodeAndConvert720p(benchmark::State& state) {
    const std::string clip = Clip720p();
    if (clip.empty()) {
        state.SkipWithError("no 720p clip (is ffmpeg installed?)");
        return;
    }
    int64_t pictures = 0;
    double clipSeconds = 0;
    for (auto _ : state) {
        // Made inside the loop so every pass starts at the first picture; opening the file is
        // therefore part of the time.
        VideoDecoder decoder;
        std::string error;
        if (!decoder.Open(clip, 1, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        clipSeconds = static_cast<double>(decoder.info().durationMs) / 1000;
        DecodedPicture picture;
        while (decoder.Next(picture)) ++pictures;
        benchmark::DoNotOptimize(picture.rgba.data());
    }
    // Pictures add up over all passes and are divided by the elapsed time: 300 in 1.5 seconds
    // would show as 200.
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
    state.counters["clip_s"] = clipSeconds;
    state.SetLabel("1280x720 to RGBA, one thread");
}
BENCHMARK(BM_DecodeAndConvert720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

double CpuMilliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_FrameWithPlaying720pVideo(benchmark::State& state) {
    const std::string clip = Clip720p();
    if (clip.empty()) {
        state.SkipWithError("no 720p clip (is ffmpeg installed?)");
        return;
    }
    Engine engine;
    auto& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& screen = canvas.AddChild("VideoScreen");
    screen.rect.SetFixed({0.5f, 0.5f}, {0, 0}, {720, 405});
    auto& picture = screen.AddComponent<RawImage>();
    auto& player = screen.AddComponent<VideoPlayer>();
    player.targetImage = &picture;
    player.Load("file://" + clip);
    Frame frame(720, 1280);
    while (player.state() != VideoState::Playing) engine.Tick(1.0f / 30);
    // The decoder works on threads of its own: the process's CPU time counts them all, beside
    // what the frame's own thread spends.
    const double processBefore = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double mainBefore = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        engine.Tick(1.0f / 30);
        Renderer::Get().Render(frame);
        if (player.state() == VideoState::Ended) player.Play();
    }
    using benchmark::Counter;
    state.counters["process_cpu_ms"] =
        Counter(CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore, Counter::kAvgIterations);
    state.counters["main_cpu_ms"] =
        Counter(CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore, Counter::kAvgIterations);
    state.SetLabel("tick and render 720x1280; budget 33 ms");
}
BENCHMARK(BM_FrameWithPlaying720pVideo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
