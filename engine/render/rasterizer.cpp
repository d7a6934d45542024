#include "engine/render/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/object.h"
#include "engine/render/view_projection.h"

namespace engine {
namespace {
// Four pixels side by side in a row, one per lane of the compiler's vector types: SSE2 on
// x86-64, the target's own SIMD or plain scalar code elsewhere, all from this one source.
// Comparisons give lanes of all ones (true) or zero.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
constexpr F4 kLaneOffsets = {0, 1, 2, 3};
constexpr I4 kLaneIndex = {0, 1, 2, 3};

// Bit k set when lane k of a comparison's result is true.
inline int LaneBits(I4 mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(mask)));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

inline I4 Select(I4 mask, I4 yes, I4 no) {
    return (yes & mask) | (no & ~mask);
}
inline F4 Select(I4 mask, F4 yes, F4 no) {
    return reinterpret_cast<F4>(Select(mask, reinterpret_cast<I4>(yes), reinterpret_cast<I4>(no)));
}
inline F4 Min(F4 a, F4 b) {
#if defined(__SSE2__)
    return _mm_min_ps(a, b);
#else
    return Select(a < b, a, b);
#endif
}
inline F4 Max(F4 a, F4 b) {
#if defined(__SSE2__)
    return _mm_max_ps(a, b);
#else
    return Select(a > b, a, b);
#endif
}
inline F4 Clamp(F4 f, float low, float high) {
    return Min(Max(f, F4{} + low), F4{} + high);
}
// Round down, faster than std::floor; f must lie within int's range.
inline int FloorToInt(float f) {
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i));
}
inline I4 FloorToInt(F4 f) {
    const I4 t = __builtin_convertvector(f, I4);
    return t + (__builtin_convertvector(t, F4) > f);  // true is -1: one less where truncation rose
}

template <typename T>
inline T Load4(const void* p) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 16);
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store4(void* p, auto v) {
    std::memcpy(p, &v, sizeof v);
}

// Triangles up to this many pixels across have their edges tested exactly in 28.4 fixed
// point with 32-bit integers: every difference of positions then stays below 2^15 sixteenths,
// and every edge value below 2^31. Larger ones (a wall filling the view) go row by row.
constexpr float kSmallTriangle = 1024;
constexpr int kSubpixel = 16;
}  // namespace

Camera3D Camera3D::At(const GameObject& obj) {
    Camera3D c;
    c.position = WorldPosition(obj);
    c.rotation = WorldRotation(obj);
    return c;
}

Matrix4x4 Camera3D::WorldToCamera() const {
    return Matrix4x4::TRS(position, rotation, {1, 1, 1}).InverseAffine();
}

Rasterizer::Rasterizer(uint8_t* rgba, int width, int height, PixelBox viewport, PixelBox clip)
    : rgba_(rgba),
      width_(width),
      height_(height),
      viewport_(viewport),
      clip_(clip.Intersect({0, 0, width, height})) {
    if (clip_.Empty()) clip_ = {};
    // Rows of the depth buffer start and end on whole blocks of four pixels, as blocks do.
    depthX0_ = clip_.x0 & ~3;
    depthStride_ = ((clip_.x1 + 3) & ~3) - depthX0_;
    // Left unset until a triangle first reaches a row: a view's 3D content often covers a
    // small part of it, and a row cleared just before its first use is still in the cache.
    depth_ = std::make_unique_for_overwrite<float[]>(static_cast<size_t>(depthStride_) *
                                                     (clip_.y1 - clip_.y0));
    depthRowReady_.assign(clip_.y1 - clip_.y0, 0);
    SetCamera({});
}

void Rasterizer::SetCamera(const Camera3D& camera) {
    worldToCamera_ = camera.WorldToCamera();
    // The panorama's projection: the same field of view shows the same on either view. It
    // measures rows upwards for touches; this one counts them down the frame.
    ViewProjection projection;
    projection.verticalFov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    projection.width = static_cast<float>(viewport_.x1 - viewport_.x0);
    projection.height = static_cast<float>(viewport_.y1 - viewport_.y0);
    focalY_ = projection.FocalLength();
    focalX_ = focalY_;
    centreX_ = (viewport_.x0 + viewport_.x1) * 0.5f;
    centreY_ = (viewport_.y0 + viewport_.y1) * 0.5f;
    near_ = std::max(camera.nearClip, 1e-5f);
    far_ = std::max(camera.farClip, near_ * 2);
}

Rasterizer::Corner Rasterizer::Project(const CameraVertex& v) const {
    float iz = 1 / v.p.z;
    return {centreX_ + v.p.x * iz * focalX_,
            centreY_ - v.p.y * iz * focalY_,
            iz,
            v.uv.x * iz,
            v.uv.y * iz,
            v.lum * iz};
}

// What stays the same for every pixel of a mesh with one material.
// What stays the same for every pixel of a mesh with one material, already in lanes: the
// pixel loop copies it, so nothing it writes could change these and they stay in registers.
struct Rasterizer::Shading {
    const uint8_t* texels = nullptr;  // none: white
    int tw = 1, th = 1;
    int rowShift = -1;           // log2(tw) when both sides are powers of two: wrapping is a mask
    F4 width = {}, height = {};  // of the texture
    I4 lastX = {}, lastY = {};   // its last column and row
    F4 r = {}, g = {}, b = {};   // material colour, 0..1
    I4 opaqueFrom = {};          // the least texel alpha drawn
    bool doubleSided = false;

    explicit Shading(const MeshMaterial& material) : doubleSided(material.doubleSided) {
        const Texture2D* tex = material.texture.get();
        if (tex && tex->width() > 0 && tex->height() > 0 &&
            tex->pixels().size() >= static_cast<size_t>(tex->width()) * tex->height() * 4) {
            texels = tex->pixels().data();
            tw = tex->width(), th = tex->height();
            if (std::has_single_bit(static_cast<unsigned>(tw)) &&
                std::has_single_bit(static_cast<unsigned>(th)))
                rowShift = std::countr_zero(static_cast<unsigned>(tw));
        }
        width = F4{} + static_cast<float>(tw), height = F4{} + static_cast<float>(th);
        lastX = I4{} + (tw - 1), lastY = I4{} + (th - 1);
        auto unit = [](float c) { return F4{} + std::clamp(c, 0.0f, 1.0f); };
        r = unit(material.color.r), g = unit(material.color.g), b = unit(material.color.b);
        // Drawn where the texel's alpha times the material's reaches one half.
        const float a = std::clamp(material.color.a, 0.0f, 1.0f);
        opaqueFrom = I4{} + (a > 0 ? static_cast<int>(std::ceil(127.5f / a)) : 256);
    }
};

// A value that is linear over the screen: at the centre of the bounding box's first pixel,
// and its steps per pixel across and down.
struct Plane {
    float dx, dy, at;
    // At four pixels of a row from column `col` of the bounding box.
    F4 Along(float row, float col) const { return (at + dy * row + dx * col) + dx * kLaneOffsets; }
};

struct Rasterizer::Triangle {
    Corner a, b, c;                      // clockwise on the screen
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box inside the clip box, x1, y1 past the end
    Plane edges[3] = {};  // each the weight of the corner opposite it, times the area
    Plane iz = {}, uz = {}, vz = {}, lz = {};
};

struct Rasterizer::Lanes {
    I4 mask;
};

// Four pixels side by side: 1 / z and the attributes divided by z, stepped along a row.
struct Rasterizer::PixelBlock {
    F4 iz, uz, vz, lz;
    PixelBlock(const Triangle& t, int x, int y) {
        const float row = static_cast<float>(y - t.y0), col = static_cast<float>(x - t.x0);
        iz = t.iz.Along(row, col), uz = t.uz.Along(row, col);
        vz = t.vz.Along(row, col), lz = t.lz.Along(row, col);
    }
    // From one block to the next, four pixels on, and from one row to the next.
    static PixelBlock Across(const Triangle& t) {
        return PixelBlock{F4{} + t.iz.dx * 4, F4{} + t.uz.dx * 4, F4{} + t.vz.dx * 4,
                          F4{} + t.lz.dx * 4};
    }
    static PixelBlock Down(const Triangle& t) {
        return PixelBlock{F4{} + t.iz.dy, F4{} + t.uz.dy, F4{} + t.vz.dy, F4{} + t.lz.dy};
    }
    void operator+=(const PixelBlock& step) {
        iz += step.iz, uz += step.uz, vz += step.vz, lz += step.lz;
    }
    // `times` steps on.
    PixelBlock Plus(const PixelBlock& step, float times) const {
        return PixelBlock{iz + step.iz * times, uz + step.uz * times, vz + step.vz * times,
                          lz + step.lz * times};
    }

  private:
    PixelBlock(F4 z, F4 u, F4 v, F4 l) : iz(z), uz(u), vz(v), lz(l) {}
};

void Rasterizer::DrawMesh(const Mesh& mesh, const Matrix4x4& localToWorld,
                          const MeshMaterial& material) {
    if (clip_.Empty() || mesh.vertices.empty()) return;
    const Matrix4x4 toCamera = worldToCamera_ * localToWorld;
    const Matrix4x4 normals = localToWorld.NormalMatrix();
    const Vec3 towardsLight = -light.direction.Normalized();
    scratch_.resize(mesh.vertices.size());
    projected_.resize(mesh.vertices.size());
    // Each vertex is shared by about six triangles: transformed, lit and projected once.
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshVertex& v = mesh.vertices[i];
        float lum = 1;
        if (material.lit) {
            float d = Vec3::Dot(normals.MultiplyVector(v.normal).Normalized(), towardsLight);
            // Kept within [0, 1] here, so whatever is interpolated from it inside a triangle is.
            lum = std::clamp(
                light.ambient +
                    light.diffuse * (material.doubleSided ? std::fabs(d) : std::max(d, 0.0f)),
                0.0f, 1.0f);
        }
        scratch_[i] = {toCamera.MultiplyPoint(v.position), v.uv, lum};
        if (scratch_[i].p.z >= near_) projected_[i] = Project(scratch_[i]);
    }
    // A mirroring placement (negative scale) turns clockwise corners anticlockwise.
    const auto& m = localToWorld.m;
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const bool mirrored = det < 0;
    const size_t count = mesh.vertices.size();
    const Shading shading(material);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t index[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (index[0] >= count || index[1] >= count || index[2] >= count) continue;
        ++stats_.trianglesIn;
        if (mirrored) std::swap(index[1], index[2]);
        DrawCameraTriangle(index, shading);
    }
}

void Rasterizer::DrawCameraTriangle(const uint32_t (&index)[3], const Shading& shading) {
    const CameraVertex* in[3] = {&scratch_[index[0]], &scratch_[index[1]], &scratch_[index[2]]};
    int behind = 0, beyond = 0;
    for (const CameraVertex* v : in) behind += v->p.z<near_, beyond += v->p.z> far_;
    if (behind == 3 || beyond == 3) {
        ++stats_.trianglesCulled;
        return;
    }
    if (behind == 0)
        return Fill(projected_[index[0]], projected_[index[1]], projected_[index[2]], shading);
    // Cut at the near plane: what is left is a triangle or a quad, drawn as a fan.
    CameraVertex kept[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const CameraVertex& p = *in[i];
        const CameraVertex& q = *in[(i + 1) % 3];
        bool pIn = p.p.z >= near_, qIn = q.p.z >= near_;
        if (pIn) kept[n++] = p;
        if (pIn != qIn) {
            float s = (near_ - p.p.z) / (q.p.z - p.p.z);
            kept[n++] = {p.p + (q.p - p.p) * s, p.uv + (q.uv - p.uv) * s,
                         p.lum + (q.lum - p.lum) * s};
        }
    }
    for (int i = 1; i + 1 < n; ++i)
        Fill(Project(kept[0]), Project(kept[i]), Project(kept[i + 1]), shading);
}

void Rasterizer::Fill(const Corner& a, const Corner& second, const Corner& third,
                      const Shading& shading) {
    const Corner* pb = &second;
    const Corner* pc = &third;
    float area = (pb->x - a.x) * (pc->y - a.y) - (pb->y - a.y) * (pc->x - a.x);
    if (!std::isfinite(area)) {  // corners from a placement far beyond any screen
        ++stats_.trianglesCulled;
        return;
    }
    if (!(area > 0)) {
        // Clockwise on the screen (y down) is a front face; anticlockwise shows its back.
        if (!shading.doubleSided || !(area < 0)) {
            ++stats_.trianglesCulled;
            return;
        }
        std::swap(pb, pc);
        area = -area;
    }
    const Corner& b = *pb;
    const Corner& c = *pc;
    // Clamped before the conversion, which is undefined for floats beyond int's range.
    auto pixel = [](float f) { return std::clamp(f, -1e8f, 1e8f); };
    const float left = pixel(std::min({a.x, b.x, c.x})), right = pixel(std::max({a.x, b.x, c.x}));
    const float top = pixel(std::min({a.y, b.y, c.y})), bottom = pixel(std::max({a.y, b.y, c.y}));
    Triangle t{a, b, c};
    t.x0 = std::max(clip_.x0, FloorToInt(left));
    t.x1 = std::min(clip_.x1, -FloorToInt(-right) + 1);
    t.y0 = std::max(clip_.y0, FloorToInt(top));
    t.y1 = std::min(clip_.y1, -FloorToInt(-bottom) + 1);
    if (t.x0 >= t.x1 || t.y0 >= t.y1) {
        ++stats_.trianglesCulled;
        return;
    }
    ++stats_.trianglesDrawn;

    // The attributes as planes over the screen, from the edge functions.
    const float inv = 1 / area;
    auto edge = [&](const Corner& p, const Corner& q) {
        float dx = p.y - q.y, dy = q.x - p.x;
        float at = (q.x - p.x) * (t.y0 + 0.5f - p.y) - (q.y - p.y) * (t.x0 + 0.5f - p.x);
        return Plane{dx, dy, at};
    };
    t.edges[0] = edge(b, c), t.edges[1] = edge(c, a), t.edges[2] = edge(a, b);
    const Plane& e0 = t.edges[0];
    const Plane& e1 = t.edges[1];
    const Plane& e2 = t.edges[2];
    auto attribute = [&](float va, float vb, float vc) {
        return Plane{(e0.dx * va + e1.dx * vb + e2.dx * vc) * inv,
                     (e0.dy * va + e1.dy * vb + e2.dy * vc) * inv,
                     (e0.at * va + e1.at * vb + e2.at * vc) * inv};
    };
    t.iz = attribute(a.iz, b.iz, c.iz), t.uz = attribute(a.u, b.u, c.u);
    t.vz = attribute(a.v, b.v, c.v), t.lz = attribute(a.lum, b.lum, c.lum);

    if (right - left < kSmallTriangle && bottom - top < kSmallTriangle)
        CoverSmall(t, shading);
    else
        CoverLarge(t, shading);
}

// Depth test, texture, light and colour for four pixels of a row, writing those covered,
// nearer than what is there and not cut out. Returns which it wrote.
[[gnu::always_inline]] inline Rasterizer::Lanes Rasterizer::ShadeBlock(const Shading& s,
                                                                       const PixelBlock& p,
                                                                       const Lanes& cover,
                                                                       float* depth, uint8_t* out) {
    const F4 stored = Load4<F4>(depth);
    const I4 nearer = cover.mask & (p.iz > stored);
    if (!LaneBits(nearer)) return {nearer};
    // Exact perspective at every pixel: one division for four. Lanes not drawn get z = 1, so
    // nothing below meets an infinity.
    const F4 z = 1.0f / Select(nearer, p.iz, F4{} + 1);
    const F4 lum = Min(p.lz * z, F4{} + 1);  // not above one where rounding would put it
    I4 texel = I4{} - 1;                     // white, opaque
    if (s.texels) {
        // Coordinates repeat the texture; 2^18 repeats either way is as far as they go, which
        // keeps them within int's range in texels of a side of up to 4,096.
        constexpr float kFarthest = 262144;
        const F4 u = Clamp(p.uz * z, -kFarthest, kFarthest);
        const F4 v = Clamp(p.vz * z, -kFarthest, kFarthest);
        I4 at;
        if (s.rowShift >= 0) {
            const I4 tx = FloorToInt(u * s.width) & s.lastX;
            const I4 ty = FloorToInt(v * s.height) & s.lastY;
            at = (ty << s.rowShift) | tx;
        } else {
            // The fraction of a repeat, and the texel under it (not past the last one, where
            // rounding would put a fraction just below one).
            I4 tx = __builtin_convertvector(
                (u - __builtin_convertvector(FloorToInt(u), F4)) * s.width, I4);
            I4 ty = __builtin_convertvector(
                (v - __builtin_convertvector(FloorToInt(v), F4)) * s.height, I4);
            tx = Select(tx > s.lastX, s.lastX, tx), ty = Select(ty > s.lastY, s.lastY, ty);
            at = ty * s.tw + tx;  // below 2^24: sides are at most 4,096
        }
        // Built from four scalars rather than stored lane by lane: a vector read of four
        // separate stores would stall the pipeline.
        auto fetch = [&](int k) {
            return Load4<int32_t>(s.texels + static_cast<uint32_t>(at[k]) * size_t{4});
        };
        texel = I4{fetch(0), fetch(1), fetch(2), fetch(3)};
    }
    auto channel = [&](int shift) { return (texel >> shift) & 255; };
    // Cut-out rather than blended: what is mostly transparent is not drawn at all.
    const I4 drawn = nearer & (channel(24) >= s.opaqueFrom);
    auto lit = [&](int shift, F4 colour) {
        return __builtin_convertvector(__builtin_convertvector(channel(shift), F4) * (lum * colour),
                                       I4)
               << shift;
    };
    const I4 colour = lit(0, s.r) | lit(8, s.g) | lit(16, s.b) | static_cast<int32_t>(0xFF000000u);
    Store4(depth, Select(drawn, p.iz, stored));
    Store4(out, Select(drawn, colour, Load4<I4>(out)));
    return {drawn};
}

Rasterizer::Row Rasterizer::RowsFrom(int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        if (depthRowReady_[y - clip_.y0]) continue;
        std::fill_n(depth_.get() + static_cast<size_t>(y - clip_.y0) * depthStride_, depthStride_,
                    0.0f);
        depthRowReady_[y - clip_.y0] = 1;
    }
    return {depth_.get() + static_cast<size_t>(y0 - clip_.y0) * depthStride_,
            rgba_ + static_cast<size_t>(y0) * width_ * 4, depthX0_};
}

void Rasterizer::Row::Next(const Rasterizer& r) {
    depth += r.depthStride_;
    out += static_cast<size_t>(r.width_) * 4;
}

// A block wholly inside the clip box is drawn as it is; one across its edge without the lanes
// outside it, which past the frame's right edge are not even read.
[[gnu::always_inline]] inline Rasterizer::Lanes Rasterizer::ShadeAt(const Shading& shading,
                                                                    const PixelBlock& block, int x,
                                                                    Row row, const Lanes& cover) {
    float* depth = row.Depth(x);
    uint8_t* out = row.Out(x);
    if (x >= clip_.x0 && x + 4 <= clip_.x1) return ShadeBlock(shading, block, cover, depth, out);
    const I4 column = x + kLaneIndex;
    const Lanes inside{cover.mask & (column >= clip_.x0) & (column < clip_.x1)};
    const int inFrame = width_ - x;
    if (inFrame >= 4) return ShadeBlock(shading, block, inside, depth, out);
    uint8_t outLanes[16] = {};
    std::memcpy(outLanes, out, inFrame * 4);
    const Lanes written = ShadeBlock(shading, block, inside, depth, outLanes);
    std::memcpy(out, outLanes, inFrame * 4);
    return written;
}

namespace {
// Written lanes are counted as -1 each, summed once a triangle is done.
int64_t Count(I4 written) {
    return -int64_t{written[0] + written[1] + written[2] + written[3]};
}
}  // namespace

// Over the bounding box four pixels at a time, each pixel inside when all three edge
// functions say so, exactly: corners are snapped to sixteenths of a pixel and the functions
// kept in integers, so of two triangles sharing an edge one draws each pixel on it (the
// usual top-left rule), never both or neither. The triangles of a fine mesh are a few
// pixels across, so what is done per row is kept to a few additions.
void Rasterizer::CoverSmall(const Triangle& t, const Shading& material) {
    const Shading shading = material;
    auto snap = [](float f) { return FloorToInt(f * kSubpixel + 0.5f); };
    const int32_t ax = snap(t.a.x), ay = snap(t.a.y), bx = snap(t.b.x), by = snap(t.b.y),
                  cx = snap(t.c.x), cy = snap(t.c.y);
    if (int64_t{bx - ax} * (cy - ay) - int64_t{by - ay} * (cx - ax) <= 0) return;  // snapped flat
    // Blocks start at multiples of four on the screen, so the blocks of two triangles meeting
    // there read and write the very same sixteen bytes: a read overlapping part of a write
    // just before it would wait for that write to reach the cache.
    const int first = t.x0 & ~3;  // the first block's column
    const int64_t px = int64_t{first} * kSubpixel + kSubpixel / 2;
    const int64_t py = int64_t{t.y0} * kSubpixel + kSubpixel / 2;
    // Each edge's values at the first row's four first pixels, and their steps from one block
    // to the next and from one row to the next.
    struct Edge {
        I4 at, across, down;
    };
    // From p to q; positive inside. Pixels exactly on an edge belong to the triangle whose
    // edge is a top one (flat, inside below) or a left one (inside to its right).
    auto edge = [&](int32_t xp, int32_t yp, int32_t xq, int32_t yq) {
        const int32_t dx = xq - xp, dy = yq - yp;
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        const int64_t at = int64_t{dx} * (py - yp) - int64_t{dy} * (px - xp) - (topLeft ? 0 : 1);
        const int32_t perPixel = -dy * kSubpixel;
        return Edge{static_cast<int32_t>(at) + perPixel * kLaneIndex, I4{} + perPixel * 4,
                    I4{} + dx * kSubpixel};
    };
    Edge e0 = edge(bx, by, cx, cy), e1 = edge(cx, cy, ax, ay), e2 = edge(ax, ay, bx, by);
    const PixelBlock across = PixelBlock::Across(t), down = PixelBlock::Down(t);
    PixelBlock rowStart(t, first, t.y0);
    const bool inside = first >= clip_.x0 && ((t.x1 + 3) & ~3) <= clip_.x1;
    I4 written{};
    Row row = RowsFrom(t.y0, t.y1);
    for (int y = t.y0; y < t.y1; ++y) {
        I4 w0 = e0.at, w1 = e1.at, w2 = e2.at;
        bool entered = false;
        for (int x = first; x < t.x1; x += 4) {
            const Lanes cover{(w0 | w1 | w2) >= 0};
            if (LaneBits(cover.mask)) {
                // Found only for blocks drawn: most of a small triangle's box is outside it.
                const PixelBlock block = rowStart.Plus(across, static_cast<float>((x - first) / 4));
                written += inside ? ShadeBlock(shading, block, cover, row.Depth(x), row.Out(x)).mask
                                  : ShadeAt(shading, block, x, row, cover).mask;
                entered = true;
            } else if (entered) {
                break;  // a row crosses a triangle once
            }
            w0 += e0.across, w1 += e1.across, w2 += e2.across;
        }
        e0.at += e0.down, e1.at += e1.down, e2.at += e2.down;
        rowStart += down;
        row.Next(*this);
    }
    stats_.pixelsWritten += Count(written);
}

// Row by row from where each edge crosses the row, in floating point: for triangles too
// large for exact integers, which are few and rarely share an edge on screen.
void Rasterizer::CoverLarge(const Triangle& t, const Shading& material) {
    const Shading shading = material;
    float crossing[3];  // -1 / dx: where an edge crosses a row, per unit of its value there
    for (int k = 0; k < 3; ++k) crossing[k] = t.edges[k].dx != 0 ? -1 / t.edges[k].dx : 0;
    const PixelBlock across = PixelBlock::Across(t);
    I4 written{};
    Row row = RowsFrom(t.y0, t.y1);
    for (int y = t.y0; y < t.y1; ++y, row.Next(*this)) {
        const float down = static_cast<float>(y - t.y0);
        float first = 0, last = static_cast<float>(t.x1 - 1 - t.x0);
        bool empty = false;
        for (int k = 0; k < 3; ++k) {
            const Plane& e = t.edges[k];
            const float w = e.at + e.dy * down;
            if (e.dx > 0)
                first = std::max(first, w * crossing[k] - 1e-4f);
            else if (e.dx < 0)
                last = std::min(last, w * crossing[k] + 1e-4f);
            else
                empty = empty || w < 0;
        }
        if (empty || !(first <= last)) continue;
        const int begin = t.x0 - FloorToInt(-first);
        const int end = t.x0 + FloorToInt(last) + 1;
        PixelBlock block(t, begin & ~3, y);
        for (int x = begin & ~3; x < end; x += 4, block += across) {
            const I4 column = x + kLaneIndex;
            written += ShadeAt(shading, block, x, row, {(column >= begin) & (column < end)}).mask;
        }
    }
    stats_.pixelsWritten += Count(written);
}

}  // namespace engine
