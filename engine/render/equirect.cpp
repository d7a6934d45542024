#include "engine/render/equirect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kInvTwoPi = 0.5f / kPi;
constexpr float kInvPi = 1.0f / kPi;
constexpr uint32_t kLowBytes = 0x00FF00FFu;

// Two channels at once (bytes 0 and 2 of each word): a + (b - a) * w / 256, w in 0..256.
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t w) {
    return ((a * (256 - w) + b * w) >> 8) & kLowBytes;
}

inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t w) {
    return Lerp2(a & kLowBytes, b & kLowBytes, w) |
           (Lerp2((a >> 8) & kLowBytes, (b >> 8) & kLowBytes, w) << 8);
}

// Pixels are read and written as 32-bit words through memcpy, which compiles to plain moves.
inline uint32_t Load(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The picture's texels, and its sampling of a (u, v).
struct Sampler {
    const uint8_t* texels;
    int width, height;
    float fw, fh;

    explicit Sampler(const Texture2D& t)
        : texels(t.pixels().data()),
          width(t.width()),
          height(t.height()),
          fw(static_cast<float>(t.width())),
          fh(static_cast<float>(t.height())) {}

    uint32_t Sample(float u, float v) const {
        // Shifted by a whole turn so the value stays positive and truncation floors it; the
        // column left of 0 is the last one.
        int tx = static_cast<int>((u * fw + (fw - 0.5f)) * 256.0f);
        int x0 = tx >> 8;
        uint32_t wx = static_cast<uint32_t>(tx & 255);
        x0 = x0 >= width ? x0 - width : width - 1;
        if (x0 >= width) x0 = width - 1;  // u a hair above 1 from rounding
        int x1 = x0 + 1 == width ? 0 : x0 + 1;
        float fy = std::clamp(v * fh - 0.5f, 0.0f, fh - 1.0f);
        int ty = static_cast<int>(fy * 256.0f);
        int y0 = ty >> 8;
        uint32_t wy = static_cast<uint32_t>(ty & 255);
        int y1 = std::min(y0 + 1, height - 1);
        const uint8_t* r0 = texels + static_cast<size_t>(y0) * width * 4;
        const uint8_t* r1 = texels + static_cast<size_t>(y1) * width * 4;
        uint32_t top = LerpPixel(Load(r0 + x0 * 4), Load(r0 + x1 * 4), wx);
        uint32_t bottom = LerpPixel(Load(r1 + x0 * 4), Load(r1 + x1 * 4), wx);
        return LerpPixel(top, bottom, wy);
    }
};
}  // namespace

float FastAtan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float big = std::max(ax, ay);
    if (big == 0) return 0;
    const float a = std::min(ax, ay) / big;
    const float s = a * a;
    // Minimax polynomial for atan on [0, 1].
    float r = ((((-0.0117212f * s + 0.05265332f) * s - 0.11643287f) * s + 0.19354346f) * s -
               0.33262347f) *
                  s * a +
              0.99997726f * a;
    if (ay > ax) r = kPi * 0.5f - r;
    if (x < 0) r = kPi - r;
    return y < 0 ? -r : r;
}

Vec2 EquirectUV(Vec3 d) {
    const float heading = FastAtan2(d.x, d.z);
    const float elevation = FastAtan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return {0.5f + heading * kInvTwoPi, 0.5f - elevation * kInvPi};
}

Vec3 EquirectDirection(Vec2 uv) {
    const float heading = (uv.x - 0.5f) * 2 * kPi;
    const float elevation = (0.5f - uv.y) * kPi;
    const float c = std::cos(elevation);
    return {c * std::sin(heading), std::sin(elevation), c * std::cos(heading)};
}

void DrawEquirect(Frame& frame, const Rect& viewport, const Texture2D& picture,
                  const PerspectiveProjection& projection) {
    if (picture.width() <= 0 || picture.height() <= 0) return;
    const float frameHeight = static_cast<float>(frame.height());
    PixelBox box{static_cast<int>(std::floor(viewport.x)),
                 static_cast<int>(std::floor(frameHeight - viewport.y - viewport.height)),
                 static_cast<int>(std::ceil(viewport.x + viewport.width)),
                 static_cast<int>(std::ceil(frameHeight - viewport.y))};
    box = box.Intersect(frame.clip).Intersect(frame.Bounds());
    if (box.Empty()) return;
    const Sampler sampler(picture);
    // The ray through a pixel centre is linear in the pixel's column and row, so a row starts
    // from one rotated vector and steps by another.
    const Vec3 step = projection.rotation * Vec3{1, 0, 0};
    for (int row = box.y0; row < box.y1; ++row) {
        const Vec2 first{box.x0 + 0.5f - viewport.x, frameHeight - (row + 0.5f) - viewport.y};
        Vec3 ray = projection.RayThrough(first);
        uint8_t* out = frame.Row(row) + static_cast<size_t>(box.x0) * 4;
        for (int col = box.x0; col < box.x1; ++col, out += 4) {
            const Vec2 uv = EquirectUV(ray);
            const uint32_t texel = sampler.Sample(uv.x, uv.y);
            std::memcpy(out, &texel, 4);
            ray = ray + step;
        }
    }
}

}  // namespace engine
