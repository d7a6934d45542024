// The panorama view's reprojection: a 4096 x 2048 equirectangular picture drawn for a 1280 x 720
// view at the reset field of view (89 degrees vertical), bilinear, on one thread. The picture is
// the file named by SORVANTA_BENCH_PANO (raw RGBA, 4096 x 2048: what scripts/bench.d hands
// ffmpeg too), else a generated one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/render/equirect.h"

using namespace engine;

namespace {

constexpr int kPanoWidth = 4096, kPanoHeight = 2048;

Texture2D BenchPicture() {
    Texture2D t(kPanoWidth, kPanoHeight);
    auto& px = t.pixels();
    if (const char* path = std::getenv("SORVANTA_BENCH_PANO")) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.size() == px.size()) {
            px = std::move(bytes);
            return t;
        }
    }
    for (size_t i = 0; i < px.size(); i += 4) {
        const size_t x = (i / 4) % kPanoWidth, y = (i / 4) / kPanoWidth;
        px[i] = static_cast<uint8_t>(x * 7);
        px[i + 1] = static_cast<uint8_t>(y * 3 + x);
        px[i + 2] = static_cast<uint8_t>((x ^ y) & 255);
        px[i + 3] = 255;
    }
    return t;
}

ViewProjection View() {
    ViewProjection projection;
    projection.width = 1280;
    projection.height = 720;
    projection.verticalFov = 89;
    return projection;
}

// A view that turns a degree every frame, as a drag gives.
void BM_PanoramaReproject720p(benchmark::State& state) {
    const Texture2D picture = BenchPicture();
    Frame frame(1280, 720);
    ViewProjection projection = View();
    float heading = 0;
    EquirectDrawer drawer;
    for (auto _ : state) {
        projection.rotation = Quaternion::Euler(10, heading, 0);
        heading += 1;
        drawer.Draw(frame, {0, 0, 1280, 720}, picture, projection);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_PanoramaReproject720p)->Unit(benchmark::kMillisecond);

// A view held still, 10 degrees down and 30 to the right; SORVANTA_BENCH_PANO_VIEW names a file
// that then receives the view (raw RGBA), for a comparison with another program's picture.
void BM_PanoramaReproject720pFixed(benchmark::State& state) {
    const Texture2D picture = BenchPicture();
    Frame frame(1280, 720);
    ViewProjection projection = View();
    projection.rotation = Quaternion::Euler(10, 30, 0);
    EquirectDrawer drawer;
    for (auto _ : state) {
        drawer.Draw(frame, {0, 0, 1280, 720}, picture, projection);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 720);
    if (const char* path = std::getenv("SORVANTA_BENCH_PANO_VIEW"))
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(frame.pixels().data()),
                   static_cast<std::streamsize>(frame.pixels().size()));
}
BENCHMARK(BM_PanoramaReproject720pFixed)->Unit(benchmark::kMillisecond);

}  // namespace
