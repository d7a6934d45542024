#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/object.h"

namespace engine {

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
    if (!(area > 0)) {
        // Clockwise on the screen (y down) is a front face; anticlockwise shows its back.
        if (!material.doubleSided || !(area < 0)) {
            ++stats_.trianglesCulled;
            return;
        }
        std::swap(b, c);
        area = -area;
    }
    int x0 = std::max(clip_.x0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(clip_.x1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))) + 1);
    int y0 = std::max(clip_.y0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(clip_.y1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))) + 1);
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
    const uint8_t* texels = textured ? tex->pixels().data() : nullptr;
    const int tw = textured ? tex->width() : 1, th = textured ? tex->height() : 1;
    const float cr = material.color.r, cg = material.color.g, cb = material.color.b,
                ca = material.color.a;
    const int clipWidth = clip_.x1 - clip_.x0;

    for (int y = y0; y < y1; ++y) {
        const float row = static_cast<float>(y - y0);
        float w0 = e0.at + e0.dy * row, w1 = e1.at + e1.dy * row, w2 = e2.at + e2.dy * row;
        float z = iz.at + iz.dy * row, u = uz.at + uz.dy * row, v = vz.at + vz.dy * row,
              l = lz.at + lz.dy * row;
        float* depth = depth_.data() + static_cast<size_t>(y - clip_.y0) * clipWidth - clip_.x0;
        uint8_t* out = rgba_ + (static_cast<size_t>(y) * width_) * 4;
        for (int x = x0; x < x1; ++x, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx, z += iz.dx, u += uz.dx,
                 v += vz.dx, l += lz.dx) {
            if (w0 < 0 || w1 < 0 || w2 < 0 || z <= depth[x]) continue;
            const float cz = 1 / z;
            const float lum = std::min(l * cz, 1.0f);
            float r = cr * lum, g = cg * lum, b = cb * lum, alpha = ca;
            if (texels) {
                float fu = u * cz, fv = v * cz;
                fu -= std::floor(fu);
                fv -= std::floor(fv);
                int tx = std::min(static_cast<int>(fu * tw), tw - 1);
                int ty = std::min(static_cast<int>(fv * th), th - 1);
                const uint8_t* t = texels + (static_cast<size_t>(ty) * tw + tx) * 4;
                constexpr float k = 1.0f / 255;
                r *= t[0] * k;
                g *= t[1] * k;
                b *= t[2] * k;
                alpha *= t[3] * k;
            }
            // Cut-out rather than blended: what is mostly transparent is not drawn at all.
            if (alpha < 0.5f) continue;
            depth[x] = z;
            uint8_t* p = out + static_cast<size_t>(x) * 4;
            p[0] = static_cast<uint8_t>(std::min(r, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(std::min(g, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(std::min(b, 1.0f) * 255 + 0.5f);
            p[3] = 255;
            ++stats_.pixelsWritten;
        }
    }
}

}  // namespace engine
