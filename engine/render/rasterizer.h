// The software 3D pipeline: meshes through a perspective camera into RGBA pixels, with a depth
// buffer, perspective-correct texturing, back-face culling and one directional light.
//
// Camera space is the engine's: x right, y up, z forward; a point is in front of the camera
// while its z exceeds the near distance. Triangles crossing the near plane are cut there.
// Depth is kept as 1 / z, which interpolates linearly across the screen; larger is nearer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/core/matrix.h"
#include "engine/render/frame.h"

namespace engine {

struct Camera3D {
    Vec3 position;
    Quaternion rotation;
    // Vertical, in degrees. 33 degrees shows 0.148 units of height at 0.25 units away, the
    // view the photo capture's finger positions are measured in.
    float fieldOfView = 33.0f;
    float nearClip = 0.01f;
    float farClip = 100000.0f;  // the data sets measure in millimetres: 100 m

    // At the object's world position, looking along its forward (+z).
    static Camera3D At(const GameObject& obj);
    // World space to camera space.
    Matrix4x4 WorldToCamera() const;
};

// Light travelling along `direction` (world space), plus an even ambient part.
struct Light3D {
    Vec3 direction{0.35f, -0.8f, 0.5f};
    float ambient = 0.45f;
    float diffuse = 0.65f;
};

// Counts of one rendering, for tests and benchmarks.
struct RasterStats {
    int trianglesIn = 0;
    int trianglesCulled = 0;  // facing away, or outside the near/far range
    int trianglesDrawn = 0;
    int64_t pixelsWritten = 0;
};

class Rasterizer {
  public:
    // Draws into rgba (width x height, rows from the top) inside the viewport, which is also
    // where the camera's picture lands; `clip` narrows where pixels may be written.
    Rasterizer(uint8_t* rgba, int width, int height, PixelBox viewport, PixelBox clip);
    // Frames and textures are drawn into the same way.
    Rasterizer(Frame& frame, PixelBox viewport)
        : Rasterizer(frame.pixels().data(), frame.width(), frame.height(), viewport,
                     frame.clip.Intersect(viewport)) {}

    void SetCamera(const Camera3D& camera);
    Light3D light;

    void DrawMesh(const Mesh& mesh, const Matrix4x4& localToWorld, const MeshMaterial& material);
    const RasterStats& stats() const { return stats_; }

  private:
    struct Corner {
        float x, y;       // pixels
        float iz;         // 1 / camera z
        float u, v, lum;  // divided by z for perspective-correct interpolation
    };
    struct CameraVertex {
        Vec3 p;
        Vec2 uv;
        float lum;
    };
    // Defined with the pixel loop: a material's constants, one triangle's set-up, which of
    // four pixels side by side a triangle covers, those pixels' attributes.
    struct Shading;
    struct Triangle;
    struct Lanes;
    struct PixelBlock;
    void DrawCameraTriangle(const uint32_t (&index)[3], const Shading& shading);
    Corner Project(const CameraVertex& v) const;
    void Fill(const Corner& a, const Corner& b, const Corner& c, const Shading& shading);
    void CoverSmall(const Triangle& t, const Shading& shading);
    void CoverLarge(const Triangle& t, const Shading& shading);
    // One row of the depth buffer and of the frame.
    struct Row {
        float* depth;
        uint8_t* out;
        int depthX0;
        float* Depth(int x) const { return depth + (x - depthX0); }
        uint8_t* Out(int x) const { return out + static_cast<size_t>(x) * 4; }
        void Next(const Rasterizer& r);
    };
    // Rows y0 to y1 of the depth buffer cleared if they were not yet; the first of them.
    Row RowsFrom(int y0, int y1);
    Lanes ShadeAt(const Shading& shading, const PixelBlock& block, int x, Row row,
                  const Lanes& cover);
    static Lanes ShadeBlock(const Shading& s, const PixelBlock& p, const Lanes& cover, float* depth,
                            uint8_t* out);

    uint8_t* rgba_;
    int width_, height_;
    PixelBox viewport_, clip_;
    std::unique_ptr<float[]> depth_;  // over the clip box, in whole blocks of four
    std::vector<uint8_t> depthRowReady_;
    int depthX0_ = 0, depthStride_ = 0;
    Matrix4x4 worldToCamera_;
    float focalX_ = 1, focalY_ = 1, centreX_ = 0, centreY_ = 0;
    float near_ = 0.01f, far_ = 1000;
    std::vector<CameraVertex> scratch_;
    std::vector<Corner> projected_;  // of the vertices in front of the near plane
    RasterStats stats_;
};

}  // namespace engine
