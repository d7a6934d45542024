// Cost of the 3D view: a 20,000-triangle textured, lit model covering a third of a 720 x 1280
// view, drawn on one core. Beside it the same picture from Mesa's llvmpipe through OSMesa (a
// public software renderer doing the same work), held to one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/view3d.h"

#ifdef SORVANTA_BENCH_OSMESA
#include <GL/gl.h>
#include <GL/osmesa.h>
#endif

using namespace engine;

namespace {

constexpr int kWidth = 720, kHeight = 1280;

// Both renderers draw this one scene, so their times can be compared. The camera keeps its default
// settings and the distance is worked out from them.
struct Scene {
    std::shared_ptr<Mesh> mesh = Mesh::Sphere({1, 1, 1}, 100, 100);  // 20,000 triangles
    MeshMaterial material;
    Camera3D camera;
    Matrix4x4 place;

    Scene() {
        auto tex = std::make_shared<Texture2D>(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                uint8_t* p = tex->pixels().data() + (static_cast<size_t>(y) * 256 + x) * 4;
                // Squares of 16 texels: x / 16 + y / 16 is odd at (16, 0) and even at (16, 16).
                // Green rises with x, so the texture also varies within a square, and alpha is 255
                // throughout, which CoveredPixels relies on.
                bool check = ((x / 16) + (y / 16)) % 2;
                p[0] = check ? 230 : 40, p[1] = static_cast<uint8_t>(x), p[2] = 120, p[3] = 255;
            }
        material.texture = tex;
        // A sphere of radius 0.5 covers pi r^2 = 1/3 of the view at this distance.
        const float focal = (kHeight / 2.0f) / std::tan(camera.fieldOfView / 2 * 3.14159265f / 180);
        // The radius in pixels of a circle with a third of the view's area: 720 * 1280 / 3 =
        // 307,200, divided by pi and rooted, gives about 313. A radius of 0.5 at depth z spans 0.5
        // * focal / z pixels, which is solved for z below. With a field of view of 60 degrees,
        // focal is about 1109 and z about 1.77.
        const float radiusPixels = std::sqrt(kWidth * kHeight / 3.0f / 3.14159265f);
        place = Matrix4x4::TRS({0, 0, 0.5f * focal / radiusPixels}, Quaternion::Euler(20, 30, 0),
                               {1, 1, 1});
    }
};

// Counts pixels whose alpha is not 0. This works because the frame is cleared to alpha 0 before
// the opaque model is drawn.
int CoveredPixels(const Frame& f) {
    int n = 0;
    for (size_t i = 0; i < f.pixels().size(); i += 4) n += f.pixels()[i + 3] != 0;
    return n;
}

void BM_DrawTexturedModel(benchmark::State& state) {
    Scene scene;
    Frame frame(kWidth, kHeight);
    RasterStats stats;
    for (auto _ : state) {
        // The clear is part of the timed work, as it is in the Mesa loop, while the frame's memory
        // is allocated once outside.
        frame.Clear({0, 0, 0, 0});
        Rasterizer raster(frame, frame.Bounds());
        raster.SetCamera(scene.camera);
        raster.DrawMesh(*scene.mesh, scene.place, scene.material);
        // Taken from this iteration's own Rasterizer, so the label gives the triangles of one
        // picture and not a running total.
        stats = raster.stats();
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.SetLabel(std::to_string(stats.trianglesIn) + " triangles, " +
                   std::to_string(CoveredPixels(frame) * 100 / (kWidth * kHeight)) +
                   "% of 720x1280 covered");
}
BENCHMARK(BM_DrawTexturedModel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

#ifdef SORVANTA_BENCH_OSMESA
// The same mesh, texture, light and view through fixed-function OpenGL.
void BM_DrawTexturedModelMesa(benchmark::State& state) {
    // Set before the context is created, since llvmpipe reads its thread count while it starts up.
    setenv("LP_NUM_THREADS", "1", 1);
    Scene scene;
    // A 24-bit depth buffer, with no stencil or accumulation buffer and no context to share with.
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Half the height of the near plane, from half the vertical field of view. Half the width
    // follows from the aspect: 720 / 1280 = 0.5625 of it.
    const double top =
        scene.camera.nearClip * std::tan(scene.camera.fieldOfView / 2 * 3.14159265 / 180);
    const double right = top * kWidth / kHeight;
    glFrustum(-right, right, -top, top, scene.camera.nearClip, scene.camera.farClip);
    glMatrixMode(GL_MODELVIEW);
    // Our camera looks along +z; OpenGL's along -z: mirror z, and with it the winding.
    float m[16];
    // OpenGL takes matrices column by column, so row r of column c goes to c * 4 + r. Negating row
    // 2 turns the sphere's depth of z into -z, in front of OpenGL's camera.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c * 4 + r] = (r == 2 ? -1 : 1) * scene.place.m[r][c];
    glLoadMatrixf(m);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_2D);
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps. Just level 0 is uploaded, so without this line
    // the texture would be incomplete and not be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 scene.material.texture->pixels().data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const auto& v = scene.mesh->vertices;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // These pointers lead straight into the mesh's vertex array, with the struct size as stride,
    // so the mesh must stay alive and unchanged until the last draw.
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), &v[0].position);
    glNormalPointer(GL_FLOAT, sizeof(MeshVertex), &v[0].normal);
    glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), &v[0].uv);
    const auto& indices = scene.mesh->indices;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                       indices.data());
        // Waits until the picture is really drawn. Without it an iteration could end with the work
        // merely queued and the time would come out too short.
        glFinish();
        benchmark::DoNotOptimize(pixels.data());
    }
    // Counts by colour and not by alpha: the clear colour is OpenGL's default black, and the
    // texture's blue of 120 stays above 0 even where just the default ambient light falls.
    int covered = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        covered += pixels[i] || pixels[i + 1] || pixels[i + 2];
    state.SetLabel(std::to_string(indices.size() / 3) + " triangles, " +
                   std::to_string(covered * 100 / (kWidth * kHeight)) +
                   "% covered, llvmpipe 1 thread");
    // Deleted while the context is still current, since the texture's name means nothing without
    // it.
    glDeleteTextures(1, &tex);
    OSMesaDestroyContext(context);
}
BENCHMARK(BM_DrawTexturedModelMesa)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
#endif

}  // namespace
