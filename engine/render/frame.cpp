#include "engine/render/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// x * y / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Pixels as one 32-bit word: R in the low byte, A in the high one (the bytes R, G, B, A in
// memory on the little-endian machines we run on). Two channels at a time fit in one word's
// even and odd bytes, which is how the hot loops mix them.
inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
inline uint32_t Pack(Rgba8 c) {
    return c.r | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}
constexpr uint32_t kOpaque = 0xFF000000u;

// a + (b - a) * w / 256 on all four channels; w in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    uint32_t iw = 256 - w;
    uint32_t rb = (((a & 0x00FF00FF) * iw + (b & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    uint32_t ga = (((a >> 8) & 0x00FF00FF) * iw + ((b >> 8) & 0x00FF00FF) * w) & 0xFF00FF00;
    return rb | ga;
}

// A translucent destination: the general straight-alpha formula, channel by channel.
void BlendOverTranslucent(uint8_t* d, uint32_t s) {
    uint32_t a = s >> 24, inv = 255 - a, da = d[3];
    uint32_t outA = a + Mul255(da, inv);
    if (outA == 0) return;
    for (int k = 0; k < 3; ++k) {
        uint32_t sc = (s >> (8 * k)) & 0xFF;
        d[k] = static_cast<uint8_t>((sc * a + Mul255(d[k], da) * inv + outA / 2) / outA);
    }
    d[3] = static_cast<uint8_t>(outA);
}

// Source-over with straight alpha. The frame is normally opaque, so that case is one lerp.
inline void BlendOver(uint8_t* d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 0) return;
    if (a == 255) return Store(d, s);
    uint32_t dst = Load(d);
    if ((dst >> 24) != 255) return BlendOverTranslucent(d, s);
    Store(d, Lerp(dst, s, a + (a >> 7)) | kOpaque);
}

inline uint32_t Tint(uint32_t s, Rgba8 t) {
    return Mul255(s & 0xFF, t.r) | (Mul255((s >> 8) & 0xFF, t.g) << 8) |
           (Mul255((s >> 16) & 0xFF, t.b) << 16) | (Mul255(s >> 24, t.a) << 24);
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
    for (int p = p0; p < p1; ++p)
        taps.push_back(MakeTap(s0 + (p + 0.5f - d0) * scale - 0.5f, lo, hi));
    return taps;
}

// Bilinear texel at fixed-point taps, from two texture rows.
inline uint32_t Sample(const uint8_t* row0, const uint8_t* row1, const Tap& tx, uint32_t wy) {
    uint32_t top = Lerp(Load(row0 + tx.i0 * 4), Load(row0 + tx.i1 * 4), tx.w);
    if (wy == 0) return top;
    return Lerp(top, Lerp(Load(row1 + tx.i0 * 4), Load(row1 + tx.i1 * 4), tx.w), wy);
}

// Whether the taps take consecutive texels whole, one per pixel.
bool IsRun(const std::vector<Tap>& taps) {
    for (size_t k = 0; k < taps.size(); ++k)
        if (taps[k].w != 0 || taps[k].i0 != taps.front().i0 + static_cast<int>(k)) return false;
    return true;
}

// Runs of pixels, four at a time where the four are opaque (as the frame under the interface
// and most of what is drawn on it are); the others go through BlendOver one by one, so a run
// gives exactly what pixel-by-pixel drawing gives.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Wide16 = uint16_t __attribute__((vector_size(32)));

inline bool FourOpaque(const uint8_t* p) {
    uint32_t w[4];
    std::memcpy(w, p, 16);
    return ((w[0] & w[1] & w[2] & w[3]) >> 24) == 255;
}

void FillRun(uint8_t* d, int n, uint32_t v) {
    uint32_t* words = reinterpret_cast<uint32_t*>(d);
    for (int i = 0; i < n; ++i) std::memcpy(words + i, &v, 4);
}

// A flat translucent colour over opaque pixels: the lerp of BlendOver on sixteen channels at
// once, with the same rounding.
void BlendFlatRun(uint8_t* d, int n, uint32_t s) {
    const uint32_t a = s >> 24, w = a + (a >> 7), iw = 256 - w;
    Wide16 weighted, keep;
    for (int k = 0; k < 16; ++k) {
        weighted[k] = static_cast<uint16_t>(((s >> (8 * (k % 4))) & 0xFF) * w);
        keep[k] = static_cast<uint16_t>(iw);
    }
    Bytes16 opaque{};
    for (int k = 3; k < 16; k += 4) opaque[k] = 255;
    int i = 0;
    for (; i + 4 <= n; i += 4, d += 16) {
        if (!FourOpaque(d)) {
            for (int k = 0; k < 4; ++k) BlendOver(d + 4 * k, s);
            continue;
        }
        Bytes16 px;
        std::memcpy(&px, d, 16);
        Wide16 mixed = (__builtin_convertvector(px, Wide16) * keep + weighted) >> 8;
        px = __builtin_convertvector(mixed, Bytes16) | opaque;
        std::memcpy(d, &px, 16);
    }
    for (; i < n; ++i, d += 4) BlendOver(d, s);
}

// Texels taken as they are (tinted when the tint is not plain white) over a run of pixels.
void BlendRun(uint8_t* d, const uint8_t* s, int n, Rgba8 tint) {
    int i = 0;
    if (tint == Rgba8{255, 255, 255, 255})
        for (; i + 4 <= n; i += 4, d += 16, s += 16) {
            if (FourOpaque(s))
                std::memcpy(d, s, 16);
            else
                for (int k = 0; k < 4; ++k) BlendOver(d + 4 * k, Load(s + 4 * k));
        }
    for (; i < n; ++i, d += 4, s += 4) BlendOver(d, Tint(Load(s), tint));
}

}  // namespace

PixelBox PixelBox::Intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Rgba8 Rgba8::From(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Keep Keep::Radial(float amount) {
    Keep k;
    k.limit_ = std::max(0.0f, amount) * 2 * std::numbers::pi_v<float>;
    k.cosLimit_ = std::cos(k.limit_);
    k.sinLimit_ = std::sin(k.limit_);
    return k;
}

bool Keep::operator()(float u, float v) const {
    if (All()) return true;
    // The pixel's direction from the middle, measured from straight down and growing
    // clockwise on screen: kept while that angle is within the limit. Two sign tests decide
    // it away from the edges of the kept wedge; within a thousandth of a radian of them the
    // angle itself is worked out, so the edge falls exactly where the angle puts it.
    const float y = -(u - 0.5f), x = -(0.5f - v);
    const float margin = 1e-3f * (std::fabs(x) + std::fabs(y));
    const float past = cosLimit_ * y - sinLimit_ * x;  // > 0: turned further than the limit
    const bool decided = std::fabs(y) > margin && std::fabs(past) > margin;
    if (decided) {
        const bool firstHalf = y > 0;  // the angle is below half a turn
        if (limit_ <= std::numbers::pi_v<float>) return firstHalf && past < 0;
        return firstHalf || past < 0;
    }
    float angle = std::atan2(y, x);
    if (angle < 0) angle += 2 * std::numbers::pi_v<float>;
    return angle <= limit_;
}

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
    // Sixteen bytes a store, and ordinary stores: memset and memcpy write a frame this large
    // past the caches, and whatever is drawn next would have to fetch it back.
    uint8_t pattern[16];
    for (int i = 0; i < 16; i += 4) Store(pattern + i, Pack(c));
    uint8_t* p = pixels_.data();
    const size_t n = pixels_.size();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(p + i, pattern, 16);
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, pattern, 4);
}

void Frame::FillBox(PixelBox box, Rgba8 c) {
    box = box.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || c.a == 0) return;
    const uint32_t v = Pack(c);
    const int n = box.x1 - box.x0;
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* d = Row(y) + box.x0 * 4;
        if (c.a == 255)
            FillRun(d, n, v);
        else
            BlendFlatRun(d, n, v);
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
    const size_t pitch = static_cast<size_t>(tex.width()) * 4;
    const bool plain = tint == Rgba8{255, 255, 255, 255};
    // Drawn one texel to one pixel across (a picture at its own size): each row is a run of
    // texels taken as they are, with no filtering between them.
    const bool oneToOne = keep.All() && IsRun(xs);
    const int n = box.x1 - box.x0;
    for (int y = box.y0; y < box.y1; ++y) {
        const Tap& ty = ys[y - box.y0];
        const uint8_t* row0 = texels + ty.i0 * pitch;
        const uint8_t* row1 = texels + ty.i1 * pitch;
        uint8_t* d = Row(y) + box.x0 * 4;
        if (oneToOne && ty.w == 0) {
            BlendRun(d, row0 + static_cast<size_t>(xs.front().i0) * 4, n, tint);
            continue;
        }
        const Tap* tx = xs.data();
        const float v = (y + 0.5f - dest.y0) / dest.height();
        for (int x = box.x0; x < box.x1; ++x, d += 4, ++tx) {
            if (!keep.All() && !keep((x + 0.5f - dest.x0) / dest.width(), v)) continue;
            uint32_t s = Sample(row0, row1, *tx, ty.w);
            BlendOver(d, plain ? s : Tint(s, tint));
        }
    }
}

void Frame::DrawMapped(const Texture2D* tex, SourceRect src, PixelBox box, const InverseMap& m,
                       Rgba8 tint, const Keep& keep) {
    box = box.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || tint.a == 0) return;
    if (tex && (tex->width() <= 0 || tex->height() <= 0 || src.width <= 0 || src.height <= 0))
        return;
    int lo[2] = {0, 0}, hi[2] = {0, 0};
    if (tex) {
        TexelRange(src.x, src.width, lo[0], hi[0]);
        TexelRange(src.y, src.height, lo[1], hi[1]);
    }
    const uint32_t flat = Pack(tint);
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* d = Row(y) + box.x0 * 4;
        float py = y + 0.5f;
        for (int x = box.x0; x < box.x1; ++x, d += 4) {
            float px = x + 0.5f;
            float u = m.ux * px + m.uy * py + m.u0;
            float v = m.vx * px + m.vy * py + m.v0;
            if (u < 0 || u > 1 || v < 0 || v > 1 || (keep && !keep(u, v))) continue;
            if (!tex) {
                BlendOver(d, flat);
                continue;
            }
            Tap tx = MakeTap(src.x + u * src.width - 0.5f, lo[0], hi[0]);
            Tap ty = MakeTap(src.y + v * src.height - 0.5f, lo[1], hi[1]);
            const uint8_t* texels = tex->pixels().data();
            const size_t pitch = static_cast<size_t>(tex->width()) * 4;
            BlendOver(d,
                      Tint(Sample(texels + ty.i0 * pitch, texels + ty.i1 * pitch, tx, ty.w), tint));
        }
    }
}

void Frame::BlendMask(const uint8_t* mask, int mw, int mh, int pitch, int x, int y, Rgba8 c) {
    PixelBox box = PixelBox{x, y, x + mw, y + mh}.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || c.a == 0) return;
    const uint32_t rgb = Pack(c) & 0x00FFFFFF;
    for (int py = box.y0; py < box.y1; ++py) {
        const uint8_t* m = mask + static_cast<size_t>(py - y) * pitch + (box.x0 - x);
        uint8_t* d = Row(py) + box.x0 * 4;
        for (int px = box.x0; px < box.x1; ++px, d += 4, ++m)
            if (*m) BlendOver(d, rgb | (Mul255(*m, c.a) << 24));
    }
}

}  // namespace engine
