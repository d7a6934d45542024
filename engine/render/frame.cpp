#include "engine/render/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/render/pixel_ops.h"

namespace engine {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

using namespace pixels;

// The loops over runs of pixels, also built for the wider vector units most machines have,
// picked when the program starts.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__SANITIZE_ADDRESS__)
#define RUN_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define RUN_LOOP
#endif

inline uint32_t Pack(Rgba8 c) {
    return c.r | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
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

// Sample for four pixels side by side, with the same rounding.
inline Four SampleFour(const uint8_t* row0, const uint8_t* row1, const Tap* tx, uint32_t wy) {
    auto texels = [&](const uint8_t* row, bool second) {
        auto at = [&](const Tap& t) { return Load(row + (second ? t.i1 : t.i0) * 4); };
        return Widen(FourOf(at(tx[0]), at(tx[1]), at(tx[2]), at(tx[3])));
    };
    WideFour wx;
    for (int k = 0; k < 16; ++k) wx[k] = static_cast<uint16_t>(tx[k / 4].w);
    WideFour top = MixFour(texels(row0, false), texels(row0, true), wx);
    if (wy == 0) return Narrow(top);
    WideFour bottom = MixFour(texels(row1, false), texels(row1, true), wx);
    WideFour wv = static_cast<uint16_t>(wy) + WideFour{};
    return Narrow(MixFour(top, bottom, wv));
}

// Whether the taps take consecutive texels whole, one per pixel.
bool IsRun(const std::vector<Tap>& taps) {
    for (size_t k = 0; k < taps.size(); ++k)
        if (taps[k].w != 0 || taps[k].i0 != taps.front().i0 + static_cast<int>(k)) return false;
    return true;
}

// One colour over a run of pixels, sixteen bytes a store.
RUN_LOOP void FillRun(uint8_t* d, size_t n, uint32_t v) {
    const Four four = FourOf(v, v, v, v);
    size_t i = 0;
    for (; i + 4 <= n; i += 4, d += 16) Store(d, four);
    for (; i < n; ++i, d += 4) Store(d, v);
}

// A flat translucent colour over a run of pixels.
RUN_LOOP void BlendFlatRun(uint8_t* d, int n, uint32_t s) {
    const Four four = FourOf(s, s, s, s);
    const WideFour weights = AlphaWeights(four);
    int i = 0;
    for (; i + 16 <= n; i += 16, d += 64) {
        const bool opaque = SixteenOpaque(d);  // as the frame under the interface is
        for (int k = 0; k < 64; k += 16)
            opaque ? BlendOverOpaqueFour(d + k, four, weights)
                   : BlendOverFour(d + k, four, weights);
    }
    for (; i + 4 <= n; i += 4, d += 16) BlendOverFour(d, four, weights);
    for (; i < n; ++i, d += 4) BlendOver(d, s);
}

// Texels taken as they are (tinted unless the tint is plain white) over a run of pixels.
RUN_LOOP void BlendRun(uint8_t* d, const uint8_t* s, int n, uint32_t tint) {
    const bool plain = tint == 0xFFFFFFFFu;
    const Four tints = FourOf(tint, tint, tint, tint);
    int i = 0;
    while (i + 4 <= n) {
        if (plain && i + 16 <= n && SixteenOpaque(s)) {  // as most pictures' texels are
            std::memcpy(d, s, 64);
            i += 16, d += 64, s += 64;
            continue;
        }
        Four four = plain ? LoadFour(s) : TintFour(LoadFour(s), tints);
        if (FourOpaque(four))
            Store(d, four);  // what BlendOver does with an opaque source
        else
            BlendOverFour(d, four);
        i += 4, d += 16, s += 16;
    }
    for (; i < n; ++i, d += 4, s += 4) BlendOver(d, plain ? Load(s) : Tint(Load(s), tint));
}

// Bilinear samples of a row of taps over a run of pixels.
RUN_LOOP void BlendSampledRun(uint8_t* d, const uint8_t* row0, const uint8_t* row1, const Tap* tx,
                              uint32_t wy, int n, uint32_t tint) {
    const bool plain = tint == 0xFFFFFFFFu;
    const Four tints = FourOf(tint, tint, tint, tint);
    int i = 0;
    for (; i + 4 <= n; i += 4, d += 16, tx += 4) {
        Four s = SampleFour(row0, row1, tx, wy);
        BlendOverFour(d, plain ? s : TintFour(s, tints));
    }
    for (; i < n; ++i, d += 4, ++tx) {
        uint32_t s = Sample(row0, row1, *tx, wy);
        BlendOver(d, plain ? s : Tint(s, tint));
    }
}

// Bilinear samples of a row of taps, as they are.
RUN_LOOP void SampleRun(uint8_t* out, const uint8_t* row0, const uint8_t* row1, const Tap* tx,
                        uint32_t wy, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4, out += 16, tx += 4) Store(out, SampleFour(row0, row1, tx, wy));
    for (; i < n; ++i, out += 4, ++tx) Store(out, Sample(row0, row1, *tx, wy));
}

// A colour through a run of coverage bytes (255: fully covered).
RUN_LOOP void BlendMaskRun(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
    const uint32_t rgb = colour & 0x00FFFFFF, alpha = colour >> 24;
    auto covered = [&](uint8_t k) { return rgb | (Mul255(k, alpha) << 24); };
    const Four colours = FourOf(rgb, rgb, rgb, rgb);
    int i = 0;
    for (; i + 4 <= n; i += 4, d += 16, m += 4) {
        uint32_t four;
        std::memcpy(&four, m, 4);
        if (four == 0) continue;  // the empty space around and between strokes
        if (FourOpaque(d)) {
            BlendOverFour(d, colours, CoveredWeights(four, alpha));
            continue;
        }
        for (int k = 0; k < 4; ++k)
            if (m[k]) BlendOver(d + 4 * k, covered(m[k]));
    }
    for (; i < n; ++i, d += 4, ++m)
        if (*m) BlendOver(d, covered(*m));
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

bool Keep::ByAngle(float y, float x) const {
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
    FillRun(pixels_.data(), pixels_.size() / 4, Pack(c));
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

namespace {
bool Drawable(const Texture2D& tex, SourceRect src, FrameRect dest, Rgba8 tint) {
    return tint.a != 0 && tex.width() > 0 && tex.height() > 0 && src.width > 0 && src.height > 0 &&
           dest.width() > 0 && dest.height() > 0;
}
bool SameBox(const PixelBox& a, const PixelBox& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
}  // namespace

bool Frame::PictureOverwrites(const Texture2D& tex, SourceRect src, FrameRect dest, Rgba8 tint,
                              const Keep& keep) const {
    // Bilinear samples of opaque texels are opaque, and an opaque sample replaces the pixel.
    const PixelBox all = Bounds();
    return !all.Empty() && keep.All() && tint.a == 255 && Drawable(tex, src, dest, tint) &&
           SameBox(clip.Intersect(all), all) && SameBox(ToPixelBox(dest).Intersect(all), all) &&
           tex.Opaque();
}

namespace {
// Scaled pictures kept at most, and the largest kept (pixels): icons, not backgrounds.
constexpr size_t kScaledPictures = 48;
constexpr int kMaxScaledPixels = 192 * 192;

bool SameRect(const SourceRect& a, const SourceRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool SameRect(const FrameRect& a, const FrameRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
}  // namespace

bool Frame::ScaledPicture::Same(uint64_t version, const SourceRect& s, const FrameRect& d,
                                const PixelBox& b) const {
    return texture == version && SameRect(src, s) && SameRect(dest, d) && SameBox(box, b);
}

const uint8_t* Frame::ScaledSamples(const Texture2D& tex, SourceRect src, FrameRect dest,
                                    PixelBox box) {
    const int n = box.x1 - box.x0, rows = box.y1 - box.y0;
    if (n * rows > kMaxScaledPixels) return nullptr;
    ++uses_;
    for (ScaledPicture& kept : scaled_) {
        if (!kept.Same(tex.version(), src, dest, box)) continue;
        kept.lastUse = uses_;
        if (kept.samples.empty()) {
            // Drawn the same way a second time: worth keeping.
            kept.samples.resize(static_cast<size_t>(n) * rows * 4);
            const std::vector<Tap> xs = Taps(box.x0, box.x1, dest.x0, dest.x1, src.x, src.width);
            const std::vector<Tap> ys = Taps(box.y0, box.y1, dest.y0, dest.y1, src.y, src.height);
            const uint8_t* texels = tex.pixels().data();
            const size_t pitch = static_cast<size_t>(tex.width()) * 4;
            for (int r = 0; r < rows; ++r)
                SampleRun(kept.samples.data() + static_cast<size_t>(r) * n * 4,
                          texels + ys[r].i0 * pitch, texels + ys[r].i1 * pitch, xs.data(), ys[r].w,
                          n);
        }
        return kept.samples.data();
    }
    // A first drawing: remembered in place of the one used longest ago.
    ScaledPicture fresh{tex.version(), src, dest, box, {}, uses_};
    if (scaled_.size() < kScaledPictures) {
        scaled_.push_back(std::move(fresh));
    } else {
        auto oldest =
            std::min_element(scaled_.begin(), scaled_.end(),
                             [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        *oldest = std::move(fresh);
    }
    return nullptr;
}

void Frame::DrawPicture(const Texture2D& tex, SourceRect src, FrameRect dest, Rgba8 tint,
                        const Keep& keep) {
    PixelBox box = ToPixelBox(dest).Intersect(clip).Intersect(Bounds());
    if (box.Empty() || !Drawable(tex, src, dest, tint)) return;
    std::vector<Tap> xs = Taps(box.x0, box.x1, dest.x0, dest.x1, src.x, src.width);
    std::vector<Tap> ys = Taps(box.y0, box.y1, dest.y0, dest.y1, src.y, src.height);
    const uint8_t* texels = tex.pixels().data();
    const size_t pitch = static_cast<size_t>(tex.width()) * 4;
    const uint32_t tints = Pack(tint);
    // Drawn one texel to one pixel across (a picture at its own size): each row is a run of
    // texels taken as they are, with no filtering between them.
    const bool oneToOne = IsRun(xs);
    const int n = box.x1 - box.x0;
    // A picture drawn scaled as it was before blends the samples it had then.
    const uint8_t* samples = oneToOne ? nullptr : ScaledSamples(tex, src, dest, box);
    std::vector<float> us;  // u across the picture of each column, for a cut
    if (!keep.All())
        for (int x = box.x0; x < box.x1; ++x) us.push_back((x + 0.5f - dest.x0) / dest.width());
    for (int y = box.y0; y < box.y1; ++y) {
        const Tap& ty = ys[y - box.y0];
        const uint8_t* row0 = texels + ty.i0 * pitch;
        const uint8_t* row1 = texels + ty.i1 * pitch;
        const uint8_t* sampled =
            samples ? samples + static_cast<size_t>(y - box.y0) * n * 4 : nullptr;
        uint8_t* d = Row(y) + box.x0 * 4;
        // Pixels [i, j) of the row.
        auto draw = [&](int i, int j) {
            if (sampled)
                BlendRun(d + i * 4, sampled + i * 4, j - i, tints);
            else if (oneToOne && ty.w == 0)
                BlendRun(d + i * 4, row0 + static_cast<size_t>(xs.front().i0 + i) * 4, j - i,
                         tints);
            else
                BlendSampledRun(d + i * 4, row0, row1, xs.data() + i, ty.w, j - i, tints);
        };
        if (keep.All()) {
            draw(0, n);
            continue;
        }
        // The kept pixels of the row, drawn a run at a time.
        const float v = (y + 0.5f - dest.y0) / dest.height();
        for (int i = 0; i < n;) {
            if (!keep(us[i], v)) {
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && keep(us[j], v)) ++j;
            draw(i, j);
            i = j;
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
                      Tint(Sample(texels + ty.i0 * pitch, texels + ty.i1 * pitch, tx, ty.w), flat));
        }
    }
}

void Frame::BlendMask(const uint8_t* mask, int mw, int mh, int pitch, int x, int y, Rgba8 c) {
    PixelBox box = PixelBox{x, y, x + mw, y + mh}.Intersect(clip).Intersect(Bounds());
    if (box.Empty() || c.a == 0) return;
    for (int py = box.y0; py < box.y1; ++py)
        BlendMaskRun(Row(py) + box.x0 * 4,
                     mask + static_cast<size_t>(py - y) * pitch + (box.x0 - x), box.x1 - box.x0,
                     Pack(c));
}

}  // namespace engine
