#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/object.h"

namespace engine {
namespace {
// Rounds down for the values texturing meets, faster than std::floor.
inline int FloorToInt(float f) {
    int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i));
}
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
    depth_.assign(static_cast<size_t>(clip_.x1 - clip_.x0) * (clip_.y1 - clip_.y0), 0.0f);
    SetCamera({});
}

void Rasterizer::SetCamera(const Camera3D& camera) {
    worldToCamera_ = camera.WorldToCamera();
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 180;
    focalY_ = (viewport_.y1 - viewport_.y0) * 0.5f / std::tan(fov / 2);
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

void Rasterizer::DrawMesh(const Mesh& mesh, const Matrix4x4& localToWorld,
                          const MeshMaterial& material) {
    if (clip_.Empty() || mesh.vertices.empty()) return;
    const Matrix4x4 toCamera = worldToCamera_ * localToWorld;
    const Matrix4x4 normals = localToWorld.NormalMatrix();
    const Vec3 towardsLight = -light.direction.Normalized();
    scratch_.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshVertex& v = mesh.vertices[i];
        float lum = 1;
        if (material.lit) {
            float d = Vec3::Dot(normals.MultiplyVector(v.normal).Normalized(), towardsLight);
            lum = light.ambient +
                  light.diffuse * (material.doubleSided ? std::fabs(d) : std::max(d, 0.0f));
        }
        scratch_[i] = {toCamera.MultiplyPoint(v.position), v.uv, lum};
    }
    // A mirroring placement (negative scale) turns clockwise corners anticlockwise.
    const auto& m = localToWorld.m;
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const bool mirrored = det < 0;
    const size_t count = mesh.vertices.size();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count) continue;
        ++stats_.trianglesIn;
        if (mirrored) std::swap(i1, i2);
        DrawCameraTriangle(scratch_[i0], scratch_[i1], scratch_[i2], material);
    }
}

void Rasterizer::DrawCameraTriangle(const CameraVertex& a, const CameraVertex& b,
                                    const CameraVertex& c, const MeshMaterial& material) {
    const CameraVertex* in[3] = {&a, &b, &c};
    int behind = 0;
    for (const CameraVertex* v : in) behind += v->p.z < near_;
    if (behind == 3 || (a.p.z > far_ && b.p.z > far_ && c.p.z > far_)) {
        ++stats_.trianglesCulled;
        return;
    }
    if (behind == 0) return Fill(Project(a), Project(b), Project(c), material);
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
        Fill(Project(kept[0]), Project(kept[i]), Project(kept[i + 1]), material);
}

void Rasterizer::Fill(Corner a, Corner b, Corner c, const MeshMaterial& material) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!std::isfinite(area)) {  // corners from a placement far beyond any screen
        ++stats_.trianglesCulled;
        return;
    }
    if (!(area > 0)) {
        // Clockwise on the screen (y down) is a front face; anticlockwise shows its back.
        if (!material.doubleSided || !(area < 0)) {
            ++stats_.trianglesCulled;
            return;
        }
        std::swap(b, c);
        area = -area;
    }
    // Clamped before the conversion, which is undefined for floats beyond int's range.
    auto pixel = [](float f) { return std::clamp(f, -1e8f, 1e8f); };
    int x0 = std::max(clip_.x0, static_cast<int>(std::floor(pixel(std::min({a.x, b.x, c.x})))));
    int x1 = std::min(clip_.x1, static_cast<int>(std::ceil(pixel(std::max({a.x, b.x, c.x})))) + 1);
    int y0 = std::max(clip_.y0, static_cast<int>(std::floor(pixel(std::min({a.y, b.y, c.y})))));
    int y1 = std::min(clip_.y1, static_cast<int>(std::ceil(pixel(std::max({a.y, b.y, c.y})))) + 1);
    if (x0 >= x1 || y0 >= y1) {
        ++stats_.trianglesCulled;
        return;
    }
    ++stats_.trianglesDrawn;

    // Edge functions (each the weight of the corner opposite it, times the area) and the
    // attributes as planes over the screen, all stepped per pixel.
    const float inv = 1 / area;
    struct Plane {
        float dx, dy, at;  // value at the centre of pixel (x0, y0)
    };
    auto edge = [&](const Corner& p, const Corner& q) {
        float dx = p.y - q.y, dy = q.x - p.x;
        float at = (q.x - p.x) * (y0 + 0.5f - p.y) - (q.y - p.y) * (x0 + 0.5f - p.x);
        return Plane{dx, dy, at};
    };
    const Plane e0 = edge(b, c), e1 = edge(c, a), e2 = edge(a, b);
    auto attribute = [&](float va, float vb, float vc) {
        return Plane{(e0.dx * va + e1.dx * vb + e2.dx * vc) * inv,
                     (e0.dy * va + e1.dy * vb + e2.dy * vc) * inv,
                     (e0.at * va + e1.at * vb + e2.at * vc) * inv};
    };
    const Plane iz = attribute(a.iz, b.iz, c.iz), uz = attribute(a.u, b.u, c.u),
                vz = attribute(a.v, b.v, c.v), lz = attribute(a.lum, b.lum, c.lum);

    const Texture2D* tex = material.texture.get();
    const bool textured =
        tex && tex->width() > 0 && tex->height() > 0 &&
        tex->pixels().size() >= static_cast<size_t>(tex->width()) * tex->height() * 4;
    Span span;
    span.texels = textured ? tex->pixels().data() : nullptr;
    span.tw = textured ? tex->width() : 1;
    span.th = textured ? tex->height() : 1;
    span.invTw = 1.0f / span.tw, span.invTh = 1.0f / span.th;
    span.powerOfTwo = (span.tw & (span.tw - 1)) == 0 && (span.th & (span.th - 1)) == 0;
    auto fixed = [](float c) { return static_cast<int>(std::clamp(c, 0.0f, 1.0f) * 256 + 0.5f); };
    span.r = fixed(material.color.r), span.g = fixed(material.color.g),
    span.b = fixed(material.color.b), span.a = fixed(material.color.a);
    const int clipWidth = clip_.x1 - clip_.x0;

    const Plane* edges[3] = {&e0, &e1, &e2};
    float crossing[3];  // -1 / dx: where an edge crosses a row, per unit of its value there
    for (int k = 0; k < 3; ++k) crossing[k] = edges[k]->dx != 0 ? -1 / edges[k]->dx : 0;
    for (int y = y0; y < y1; ++y) {
        const float row = static_cast<float>(y - y0);
        // The span of this row inside all three edges, from where each edge crosses it.
        float first = 0, last = static_cast<float>(x1 - 1 - x0);
        bool empty = false;
        for (int k = 0; k < 3; ++k) {
            const Plane& e = *edges[k];
            const float w = e.at + e.dy * row;
            if (e.dx > 0)
                first = std::max(first, w * crossing[k] - 1e-4f);
            else if (e.dx < 0)
                last = std::min(last, w * crossing[k] + 1e-4f);
            else
                empty = empty || w < 0;
        }
        if (empty || first > last) continue;
        const int i0 = -FloorToInt(-first), i1 = FloorToInt(last);
        if (i0 > i1) continue;
        const float start = static_cast<float>(i0);
        span.z = iz.at + iz.dy * row + iz.dx * start;
        span.u = uz.at + uz.dy * row + uz.dx * start;
        span.v = vz.at + vz.dy * row + vz.dx * start;
        span.l = lz.at + lz.dy * row + lz.dx * start;
        span.dz = iz.dx, span.du = uz.dx, span.dv = vz.dx, span.dl = lz.dx;
        span.depth =
            depth_.data() + static_cast<size_t>(y - clip_.y0) * clipWidth + (x0 - clip_.x0) + i0;
        span.out = rgba_ + (static_cast<size_t>(y) * width_ + x0 + i0) * 4;
        stats_.pixelsWritten += DrawSpan(span, i1 - i0 + 1);
    }
}

// Exact perspective every few pixels and straight lines between: the division and the
// conversions per pixel are what a software renderer's time goes to.
int64_t Rasterizer::DrawSpan(const Span& s, int count) {
    constexpr int kSegment = 8;
    int64_t written = 0;
    float z = s.z, u = s.u, v = s.v, l = s.l;
    float* depth = s.depth;
    uint8_t* out = s.out;
    float czStart = 1 / z;
    for (int done = 0; done < count;) {
        const int n = std::min(kSegment, count - done);
        const float zEnd = z + s.dz * n, uEnd = u + s.du * n, vEnd = v + s.dv * n,
                    lEnd = l + s.dl * n;
        const float czEnd = 1 / zEnd;
        // Texel units, the whole part of the start moved into [0, size), 16.16 fixed point.
        // Coordinates repeat the texture; a million repeats either way is as far as they go.
        auto repeat = [](float c) { return std::clamp(c, -1e6f, 1e6f); };
        float ta = repeat(u * czStart) * s.tw, tb = repeat(uEnd * czEnd) * s.tw;
        float va = repeat(v * czStart) * s.th, vb = repeat(vEnd * czEnd) * s.th;
        const float shiftU = static_cast<float>(FloorToInt(ta * s.invTw) * s.tw);
        const float shiftV = static_cast<float>(FloorToInt(va * s.invTh) * s.th);
        ta -= shiftU, tb -= shiftU, va -= shiftV, vb -= shiftV;
        static constexpr float kInverse[kSegment + 1] = {
            0, 1, 1 / 2.0f, 1 / 3.0f, 1 / 4.0f, 1 / 5.0f, 1 / 6.0f, 1 / 7.0f, 1 / 8.0f};
        const float inv = kInverse[n];
        int fu = static_cast<int>(ta * 65536), fv = static_cast<int>(va * 65536);
        auto step = [](float d) { return static_cast<int>(std::clamp(d * 65536, -1e9f, 1e9f)); };
        const int dfu = step((tb - ta) * inv), dfv = step((vb - va) * inv);
        const float la = std::min(l * czStart, 1.0f), lb = std::min(lEnd * czEnd, 1.0f);
        int fl = static_cast<int>(la * 65536);
        const int dfl = static_cast<int>((lb - la) * inv * 65536);
        const int tw16 = s.tw << 16, th16 = s.th << 16;
        for (int k = 0; k < n; ++k, z += s.dz, fu += dfu, fv += dfv, fl += dfl) {
            if (z <= depth[k]) continue;
            // Colours come out as 255 x 65536 at full strength: colour x light x texel.
            const int lum = fl >> 8;  // 0..256
            int r = s.r * lum, g = s.g * lum, b = s.b * lum, a;
            if (s.texels) {
                if (s.powerOfTwo) {
                    fu &= tw16 - 1;
                    fv &= th16 - 1;
                } else {
                    while (fu >= tw16) fu -= tw16;
                    while (fu < 0) fu += tw16;
                    while (fv >= th16) fv -= th16;
                    while (fv < 0) fv += th16;
                }
                const uint8_t* t =
                    s.texels + (static_cast<size_t>(fv >> 16) * s.tw + (fu >> 16)) * 4;
                r *= t[0], g *= t[1], b *= t[2], a = s.a * t[3];
            } else {
                r *= 255, g *= 255, b *= 255, a = s.a * 255;
            }
            // Cut-out rather than blended: what is mostly transparent is not drawn at all.
            if (a < (128 << 8)) continue;
            depth[k] = z;
            // Each channel is at most 256 x 256 x 255 here, so its top byte is at most 255.
            const uint8_t px[4] = {static_cast<uint8_t>(r >> 16), static_cast<uint8_t>(g >> 16),
                                   static_cast<uint8_t>(b >> 16), 255};
            std::memcpy(out + static_cast<size_t>(k) * 4, px, 4);
            ++written;
        }
        depth += n;
        out += static_cast<size_t>(n) * 4;
        done += n;
        z = zEnd, u = uEnd, v = vEnd, l = lEnd;
        czStart = czEnd;
    }
    return written;
}

}  // namespace engine
