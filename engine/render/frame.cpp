#include "engine/render/frame.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// x * y / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over with straight alpha; the frame is normally opaque, so the common case is cheap.
inline void BlendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    uint32_t inv = 255 - a;
    uint32_t da = d[3];
    if (da == 255) {
        d[0] = static_cast<uint8_t>(Mul255(r, a) + Mul255(d[0], inv));
        d[1] = static_cast<uint8_t>(Mul255(g, a) + Mul255(d[1], inv));
        d[2] = static_cast<uint8_t>(Mul255(b, a) + Mul255(d[2], inv));
        return;
    }
    // A translucent destination: the general straight-alpha formula.
    uint32_t outA = a + Mul255(da, inv);
    if (outA == 0) return;
    auto channel = [&](uint32_t s, uint32_t dc) {
        return static_cast<uint8_t>((s * a + Mul255(dc, da) * inv + outA / 2) / outA);
    };
    d[0] = channel(r, d[0]);
    d[1] = channel(g, d[1]);
    d[2] = channel(b, d[2]);
    d[3] = static_cast<uint8_t>(outA);
}

inline void BlendTinted(uint8_t* d, const uint8_t* texel, Rgba8 t) {
    BlendPixel(d, Mul255(texel[0], t.r), Mul255(texel[1], t.g), Mul255(texel[2], t.b),
               Mul255(texel[3], t.a));
}

// One axis of a bilinear lookup: two texel indices and the weight of the second (0..256).
struct Tap {
    int i0, i1;
    uint32_t w;
};

// The tap at source coordinate s (texel centres at i + 0.5, so s is already shifted by 0.5),
// clamped to the texels [lo, hi].
inline Tap MakeTap(float s, int lo, int hi) {
    float base = std::floor(s);
    int i0 = static_cast<int>(base);
    auto w = static_cast<uint32_t>(std::lround((s - base) * 256));
    if (w == 256) {
        ++i0;
        w = 0;
    }
    return {std::clamp(i0, lo, hi), std::clamp(i0 + 1, lo, hi), w};
}

// The texels a source span touches: a sprite cut from an atlas never bleeds its neighbours in.
inline void TexelRange(float s0, float sLen, int& lo, int& hi) {
    lo = static_cast<int>(std::floor(s0));
    hi = std::max(lo, static_cast<int>(std::ceil(s0 + sLen)) - 1);
}

// Taps for the destination pixels [p0, p1) of a placement [d0, d1) that shows texels
// [s0, s0 + sLen).
std::vector<Tap> Taps(int p0, int p1, float d0, float d1, float s0, float sLen) {
    std::vector<Tap> taps;
    taps.reserve(static_cast<size_t>(std::max(0, p1 - p0)));
    int lo, hi;
    TexelRange(s0, sLen, lo, hi);
    float scale = sLen / (d1 - d0);
    for (int p = p0; p < p1; ++p) taps.push_back(MakeTap(s0 + (p + 0.5f - d0) * scale - 0.5f, lo, hi));
    return taps;
}

inline uint32_t Lerp256(uint32_t a, uint32_t b, uint32_t w) { return (a * (256 - w) + b * w) >> 8; }

// Bilinear texel at fixed-point taps; four texels mixed channel by channel.
inline void Sample(const uint8_t* tex, int pitch, const Tap& tx, const Tap& ty, uint8_t out[4]) {
    const uint8_t* r0 = tex + static_cast<size_t>(ty.i0) * pitch;
    const uint8_t* r1 = tex + static_cast<size_t>(ty.i1) * pitch;
    const uint8_t* a = r0 + tx.i0 * 4;
    const uint8_t* b = r0 + tx.i1 * 4;
    const uint8_t* c = r1 + tx.i0 * 4;
    const uint8_t* d = r1 + tx.i1 * 4;
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>(Lerp256(Lerp256(a[k], b[k], tx.w), Lerp256(c[k], d[k], tx.w), ty.w));
}

}  // namespace

PixelBox PixelBox::Intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Rgba8 Rgba8::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

PixelBox ToPixelBox(const FrameRect& r) {
    // A pixel belongs to the rectangle when its centre does: round the edges half down.
    auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    return {edge(r.x0), edge(r.y0), edge(r.x1), edge(r.y1)};
}

void Frame::Resize(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    clip = Bounds();
}

Rgba8 Frame::At(int x, int y) const {
    const uint8_t* p = Row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Frame::Clear(Rgba8 c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

void Frame::FillBox(PixelBox box, Rgba8 c) {
    box = box.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || c.a == 0) return;
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* d = Row(y) + box.x0 * 4;
        for (int x = box.x0; x < box.x1; ++x, d += 4) BlendPixel(d, c.r, c.g, c.b, c.a);
    }
}

void Frame::DrawPicture(const Texture2D& tex, SourceRect src, FrameRect dest, Rgba8 tint,
                        const Keep& keep) {
    PixelBox box = ToPixelBox(dest).Intersect(clip).Intersect(Bounds());
    if (box.Empty() || tint.a == 0 || tex.width() <= 0 || tex.height() <= 0) return;
    if (src.width <= 0 || src.height <= 0 || dest.width() <= 0 || dest.height() <= 0) return;
    std::vector<Tap> xs = Taps(box.x0, box.x1, dest.x0, dest.x1, src.x, src.width);
    std::vector<Tap> ys = Taps(box.y0, box.y1, dest.y0, dest.y1, src.y, src.height);
    const uint8_t* texels = tex.pixels().data();
    int pitch = tex.width() * 4;
    bool plain = tint == Rgba8{255, 255, 255, 255};
    uint8_t s[4];
    for (int y = box.y0; y < box.y1; ++y) {
        const Tap& ty = ys[y - box.y0];
        uint8_t* d = Row(y) + box.x0 * 4;
        for (int x = box.x0; x < box.x1; ++x, d += 4) {
            if (keep && !keep((x + 0.5f - dest.x0) / dest.width(), (y + 0.5f - dest.y0) / dest.height()))
                continue;
            Sample(texels, pitch, xs[x - box.x0], ty, s);
            if (plain)
                BlendPixel(d, s[0], s[1], s[2], s[3]);
            else
                BlendTinted(d, s, tint);
        }
    }
}

void Frame::DrawMapped(const Texture2D* tex, SourceRect src, PixelBox box, const InverseMap& m,
                       Rgba8 tint, const Keep& keep) {
    box = box.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || tint.a == 0) return;
    if (tex && (tex->width() <= 0 || tex->height() <= 0 || src.width <= 0 || src.height <= 0)) return;
    int lo[2] = {0, 0}, hi[2] = {0, 0};
    if (tex) {
        TexelRange(src.x, src.width, lo[0], hi[0]);
        TexelRange(src.y, src.height, lo[1], hi[1]);
    }
    uint8_t s[4];
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* d = Row(y) + box.x0 * 4;
        float py = y + 0.5f;
        for (int x = box.x0; x < box.x1; ++x, d += 4) {
            float px = x + 0.5f;
            float u = m.ux * px + m.uy * py + m.u0;
            float v = m.vx * px + m.vy * py + m.v0;
            if (u < 0 || u > 1 || v < 0 || v > 1 || (keep && !keep(u, v))) continue;
            if (!tex) {
                BlendPixel(d, tint.r, tint.g, tint.b, tint.a);
                continue;
            }
            Sample(tex->pixels().data(), tex->width() * 4,
                   MakeTap(src.x + u * src.width - 0.5f, lo[0], hi[0]),
                   MakeTap(src.y + v * src.height - 0.5f, lo[1], hi[1]), s);
            BlendTinted(d, s, tint);
        }
    }
}

void Frame::BlendMask(const uint8_t* mask, int mw, int mh, int pitch, int x, int y, Rgba8 c) {
    PixelBox box = PixelBox{x, y, x + mw, y + mh}.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || c.a == 0) return;
    for (int py = box.y0; py < box.y1; ++py) {
        const uint8_t* m = mask + static_cast<size_t>(py - y) * pitch + (box.x0 - x);
        uint8_t* d = Row(py) + box.x0 * 4;
        for (int px = box.x0; px < box.x1; ++px, d += 4, ++m)
            if (*m) BlendPixel(d, c.r, c.g, c.b, Mul255(*m, c.a));
    }
}

}  // namespace engine
