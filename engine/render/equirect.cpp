#include "engine/render/equirect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kInvTwoPi = 0.5f / kPi;
constexpr float kInvPi = 1.0f / kPi;
constexpr uint32_t kLowBytes = 0x00FF00FFu;
// Pixels between exact picture coordinates along a row.
constexpr int kSpan = 32;
// Pixels across one strip of the view drawn top to bottom.
constexpr int kStrip = 64;
// Runs this short are drawn exactly rather than halved again.
constexpr int kMinSpan = 4;
// Rows of the picture this close to the top or bottom (about 11 degrees from a pole) are drawn
// exactly.
constexpr float kPolarV = 0.06f;
// How far, in texels, a span's exact middle may lie off the straight line between its ends.
constexpr float kMidTexelLimit = 0.4f;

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

// Bilinear blend of four texels with weights that add up to 256, two channels at a time.
inline uint32_t Blend4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx,
                       uint32_t wy) {
    const uint32_t w11 = (wx * wy) >> 8, w10 = wx - w11, w01 = wy - w11;
    const uint32_t w00 = 256 - wx - wy + w11;
    const uint32_t rb = ((p00 & kLowBytes) * w00 + (p10 & kLowBytes) * w10 +
                         (p01 & kLowBytes) * w01 + (p11 & kLowBytes) * w11) >>
                        8;
    const uint32_t ag = ((p00 >> 8 & kLowBytes) * w00 + (p10 >> 8 & kLowBytes) * w10 +
                         (p01 >> 8 & kLowBytes) * w01 + (p11 >> 8 & kLowBytes) * w11) >>
                        8;
    return (rb & kLowBytes) | ((ag & kLowBytes) << 8);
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

    EquirectTap TapAt(int x0, int y0, uint32_t wx, uint32_t wy, bool inside) const {
        return {
            static_cast<uint32_t>(y0) * static_cast<uint32_t>(width) + static_cast<uint32_t>(x0),
            static_cast<uint8_t>(wx), static_cast<uint8_t>(wy), static_cast<uint8_t>(inside)};
    }

    // Texel coordinates in 16.16 fixed point (texel centres at whole numbers): x wraps, y is
    // already within the rows.
    EquirectTap TapFixed(int32_t fx, int32_t fy) const {
        int x0 = fx >> 16;
        while (x0 < 0) x0 += width;
        while (x0 >= width) x0 -= width;
        return TapAt(x0, fy >> 16, static_cast<uint32_t>(fx >> 8) & 255,
                     static_cast<uint32_t>(fy >> 8) & 255, false);
    }
    // u may stray up to a turn either side of [0, 1) (spans across the seam are interpolated
    // unwrapped); columns wrap, rows stop at the poles.
    EquirectTap TapUV(float u, float v) const {
        // Shifted by a whole turn so the value stays positive and truncation floors it.
        int tx = static_cast<int>((u * fw + (fw - 0.5f)) * 256.0f);
        if (tx < 0) tx = 0;
        int x0 = tx >> 8;
        while (x0 >= width) x0 -= width;
        const float fy = std::clamp(v * fh - 0.5f, 0.0f, fh - 1.0f);
        const int ty = static_cast<int>(fy * 256.0f);
        return TapAt(x0, ty >> 8, static_cast<uint32_t>(tx & 255), static_cast<uint32_t>(ty & 255),
                     false);
    }
    // A tap whose neighbours may wrap (the right one) or stop at the last row (the lower one).
    uint32_t AtEdge(EquirectTap tap) const {
        const int x0 = static_cast<int>(tap.texel % static_cast<uint32_t>(width));
        const int y0 = static_cast<int>(tap.texel / static_cast<uint32_t>(width));
        const int x1 = x0 + 1 == width ? 0 : x0 + 1;
        const int y1 = std::min(y0 + 1, height - 1);
        const uint8_t* r0 = texels + static_cast<size_t>(y0) * width * 4;
        const uint8_t* r1 = texels + static_cast<size_t>(y1) * width * 4;
        const uint32_t top = LerpPixel(Load(r0 + x0 * 4), Load(r0 + x1 * 4), tap.wx);
        const uint32_t bottom = LerpPixel(Load(r1 + x0 * 4), Load(r1 + x1 * 4), tap.wx);
        return LerpPixel(top, bottom, tap.wy);
    }
    uint32_t SampleFixed(int32_t fx, int32_t fy) const { return AtEdge(TapFixed(fx, fy)); }
    uint32_t Sample(float u, float v) const { return AtEdge(TapUV(u, v)); }

#if defined(__SSE2__)
    // The first step of Inside's blend: the top row's pair (texel and right neighbour) and the
    // bottom row's, each across by a 7-bit weight, as 16-bit lanes (top in the low half).
    [[gnu::always_inline]] __m128i Across(const uint8_t* r0, uint32_t wx) const {
        const size_t pitch = static_cast<size_t>(width) * 4;
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
        const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + pitch));
        const __m128i lanes = _mm_unpacklo_epi32(top, bottom);  // p00 p01 p10 p11
        const __m128i left = _mm_unpacklo_epi8(lanes, zero);    // p00, p01
        const __m128i right = _mm_unpackhi_epi8(lanes, zero);   // p10, p11
        const __m128i wx7 = _mm_set1_epi16(static_cast<short>(wx >> 1));
        return _mm_add_epi16(left,
                             _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, left), wx7), 7));
    }
    // The second step: upper lanes towards lower ones by a 7-bit weight.
    static __m128i Down(__m128i upper, __m128i lower, __m128i wy7) {
        return _mm_add_epi16(upper,
                             _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(lower, upper), wy7), 7));
    }
#endif

    // The texel at r0 blended with its right and lower neighbours, all inside the picture.
    [[gnu::always_inline]] uint32_t Inside(const uint8_t* r0, uint32_t wx, uint32_t wy) const {
#if defined(__SSE2__)
        // One pixel's four channels at once, in two steps of 16-bit lanes: across (the left
        // texels of both rows against the right ones), then down (the top half against the
        // bottom), each by a 7-bit weight so the signed products fit.
        const __m128i across = Across(r0, wx);
        const __m128i down =
            Down(across, _mm_srli_si128(across, 8), _mm_set1_epi16(static_cast<short>(wy >> 1)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
#else
        const size_t pitch = static_cast<size_t>(width) * 4;
        return Blend4(Load(r0), Load(r0 + 4), Load(r0 + pitch), Load(r0 + pitch + 4), wx, wy);
#endif
    }
#if defined(__SSE2__)
    // Inside for four taps at once (all inside), their pixels in one register: two pixels share
    // each down step.
    [[gnu::always_inline]] __m128i InsideFour(const EquirectTap* t) const {
        auto across = [&](const EquirectTap& tap) {
            return Across(texels + static_cast<size_t>(tap.texel) * 4, tap.wx);
        };
        auto down = [&](const EquirectTap& a, const EquirectTap& b) {
            const __m128i pa = across(a), pb = across(b);
            const __m128i wy7 = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(a.wy >> 1)),
                                                   _mm_set1_epi16(static_cast<short>(b.wy >> 1)));
            return Down(_mm_unpacklo_epi64(pa, pb), _mm_unpackhi_epi64(pa, pb), wy7);
        };
        return _mm_packus_epi16(down(t[0], t[1]), down(t[2], t[3]));
    }
#endif
    uint32_t Gather(EquirectTap tap) const {
        return tap.inside ? Inside(texels + static_cast<size_t>(tap.texel) * 4, tap.wx, tap.wy)
                          : AtEdge(tap);
    }

    // The same for a run of n pixels whose texels and right and lower neighbours all lie inside
    // the picture (no wrap, no clamp).
    void RunInside(uint8_t* out, int n, int32_t fx, int32_t fy, int32_t stepX,
                   int32_t stepY) const {
        const size_t pitch = static_cast<size_t>(width) * 4;
        for (int i = 0; i < n; ++i, out += 4, fx += stepX, fy += stepY) {
            const uint8_t* r0 = texels + static_cast<size_t>(fy >> 16) * pitch + (fx >> 16) * 4;
            const uint32_t texel = Inside(r0, static_cast<uint32_t>(fx >> 8) & 255,
                                          static_cast<uint32_t>(fy >> 8) & 255);
            std::memcpy(out, &texel, 4);
        }
    }
    void TapsInside(EquirectTap* out, int n, int32_t fx, int32_t fy, int32_t stepX,
                    int32_t stepY) const {
        for (int i = 0; i < n; ++i, ++out, fx += stepX, fy += stepY)
            *out = TapAt(fx >> 16, fy >> 16, static_cast<uint32_t>(fx >> 8) & 255,
                         static_cast<uint32_t>(fy >> 8) & 255, true);
    }
    bool Inside(int32_t fx, int32_t fy) const {
        return fx >= 0 && (fx >> 16) < width - 1 && fy >= 0 && (fy >> 16) < height - 1;
    }

    int32_t FixedX(float u) const {
        return static_cast<int32_t>(std::lround((u * fw - 0.5f) * 65536.0f));
    }
    int32_t FixedY(float v) const {
        return static_cast<int32_t>(std::clamp(v * fh - 0.5f, 0.0f, fh - 1.0f) * 65536.0f);
    }
};

// What a reprojection pass does with each pixel's sampling: draws the pixel into the frame...
struct Painter {
    using Out = uint8_t*;
    const Sampler& sampler;
    static Out Advance(Out out, int n) { return out + static_cast<size_t>(n) * 4; }
    void Exact(Out out, float u, float v) const { Put(out, sampler.Sample(u, v)); }
    void Fixed(Out out, int32_t fx, int32_t fy) const { Put(out, sampler.SampleFixed(fx, fy)); }
    void RunInside(Out out, int n, int32_t fx, int32_t fy, int32_t sx, int32_t sy) const {
        sampler.RunInside(out, n, fx, fy, sx, sy);
    }
    static void Put(Out out, uint32_t texel) { std::memcpy(out, &texel, 4); }
};

// ...or keeps it, so that the same view is drawn again by gathering alone.
struct Recorder {
    using Out = EquirectTap*;
    const Sampler& sampler;
    static Out Advance(Out out, int n) { return out + n; }
    void Exact(Out out, float u, float v) const { *out = sampler.TapUV(u, v); }
    void Fixed(Out out, int32_t fx, int32_t fy) const { *out = sampler.TapFixed(fx, fy); }
    void RunInside(Out out, int n, int32_t fx, int32_t fy, int32_t sx, int32_t sy) const {
        sampler.TapsInside(out, n, fx, fy, sx, sy);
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

namespace {

// Draws runs of one row: linear in picture coordinates where that stays within kMidTexelLimit of
// the exact mapping (checked at the run's middle), halved where it does not, exact per pixel for
// short runs and near the poles.
template <class Sink>
struct RowDrawer {
    using Out = typename Sink::Out;
    const Sink& sink;
    const Sampler& sampler;
    Vec3 step;  // the ray's change from one pixel to the next

    void Exact(Out out, Vec3 ray, int n) const {
        for (int i = 0; i < n; ++i, out = Sink::Advance(out, 1), ray = ray + step) {
            const Vec2 p = EquirectUV(ray);
            sink.Exact(out, p.x, p.y);
        }
    }

    void Linear(Out out, int n, Vec2 uv, float du, float dv) const {
        int32_t fx = sampler.FixedX(uv.x), fy = sampler.FixedY(uv.y);
        const int32_t stepX = (sampler.FixedX(uv.x + du) - fx) / n;
        const int32_t stepY = (sampler.FixedY(uv.y + dv) - fy) / n;
        const int32_t lastX = fx + stepX * (n - 1), lastY = fy + stepY * (n - 1);
        if (sampler.Inside(fx, fy) && sampler.Inside(lastX, lastY)) {
            sink.RunInside(out, n, fx, fy, stepX, stepY);
            return;
        }
        for (int i = 0; i < n; ++i, out = Sink::Advance(out, 1), fx += stepX, fy += stepY)
            sink.Fixed(out, fx, fy);
    }

    // n pixels from `ray`, whose picture coordinates are uv; `end` those of ray + n * step.
    void Run(Out out, Vec3 ray, int n, Vec2 uv, Vec2 end) const {
        const bool polar =
            uv.y < kPolarV || uv.y > 1 - kPolarV || end.y < kPolarV || end.y > 1 - kPolarV;
        if (polar || n <= kMinSpan) return Exact(out, ray, n);
        float du = end.x - uv.x;
        du -= std::round(du);  // across the seam the short way
        const int half = n / 2;
        const Vec2 mid = EquirectUV(ray + step * static_cast<float>(half));
        const float t = static_cast<float>(half) / static_cast<float>(n);
        float offU = mid.x - (uv.x + du * t);
        offU -= std::round(offU);
        const float offV = mid.y - (uv.y + (end.y - uv.y) * t);
        if (std::fabs(offU) * sampler.fw <= kMidTexelLimit &&
            std::fabs(offV) * sampler.fh <= kMidTexelLimit)
            return Linear(out, n, uv, du, end.y - uv.y);
        Run(out, ray, half, uv, mid);
        Run(Sink::Advance(out, half), ray + step * static_cast<float>(half), n - half, mid, end);
    }
};

// The pixels of the frame the viewport covers inside the clip.
PixelBox ViewportBox(const Frame& frame, const Rect& viewport) {
    const float frameHeight = static_cast<float>(frame.height());
    const PixelBox box{static_cast<int>(std::floor(viewport.x)),
                       static_cast<int>(std::floor(frameHeight - viewport.y - viewport.height)),
                       static_cast<int>(std::ceil(viewport.x + viewport.width)),
                       static_cast<int>(std::ceil(frameHeight - viewport.y))};
    return box.Intersect(frame.clip).Intersect(frame.Bounds());
}

// One pass over the box; outAt(row, column) is where the sink puts that pixel's sampling.
template <class Sink, class OutAt>
void Reproject(const Sink& sink, const Sampler& sampler, const PixelBox& box, float frameHeight,
               const Rect& viewport, const ViewProjection& projection, OutAt outAt) {
    // The ray through a pixel centre is linear in the pixel's column and row, so a row starts
    // from one rotated vector and steps by another; the picture coordinates are exact at every
    // kSpan-th pixel and, where that is close enough, linear in between.
    const RowDrawer<Sink> rows{sink, sampler, projection.rotation * Vec3{1, 0, 0}};
    // Column strips of kStrip pixels, each top to bottom: the texels one strip reads stay in the
    // cache from row to row, where whole rows of a turned view would sweep the picture.
    for (int x0 = box.x0; x0 < box.x1; x0 += kStrip) {
        const int x1 = std::min(x0 + kStrip, box.x1);
        for (int row = box.y0; row < box.y1; ++row) {
            const Vec2 first{x0 + 0.5f - viewport.x, frameHeight - (row + 0.5f) - viewport.y};
            Vec3 ray = projection.RayThrough(first);
            auto out = outAt(row, x0);
            Vec2 uv = EquirectUV(ray);
            for (int col = x0; col < x1;) {
                const int n = std::min(kSpan, x1 - col);
                const Vec3 end = ray + rows.step * static_cast<float>(n);
                const Vec2 next = EquirectUV(end);
                rows.Run(out, ray, n, uv, next);
                out = Sink::Advance(out, n);
                col += n;
                ray = end;
                uv = next;
            }
        }
    }
}

// A row of kept taps into the frame. The view is as large as the frame, far past the caches, so
// its pixels are streamed to memory four at a time (where aligned) instead of being fetched first.
void GatherRow(const Sampler& sampler, const EquirectTap* tap, uint8_t* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i < n && reinterpret_cast<uintptr_t>(out) % 16 != 0; ++i, ++tap, out += 4)
        Painter::Put(out, sampler.Gather(*tap));
    for (; i + 4 <= n; i += 4, tap += 4, out += 16) {
        const __m128i four = tap[0].inside & tap[1].inside & tap[2].inside & tap[3].inside
                                 ? sampler.InsideFour(tap)
                                 : _mm_setr_epi32(static_cast<int>(sampler.Gather(tap[0])),
                                                  static_cast<int>(sampler.Gather(tap[1])),
                                                  static_cast<int>(sampler.Gather(tap[2])),
                                                  static_cast<int>(sampler.Gather(tap[3])));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), four);
    }
#endif
    for (; i < n; ++i, ++tap, out += 4) Painter::Put(out, sampler.Gather(*tap));
}

}  // namespace

void DrawEquirect(Frame& frame, const Rect& viewport, const Texture2D& picture,
                  const ViewProjection& projection) {
    if (picture.width() <= 0 || picture.height() <= 0) return;
    const PixelBox box = ViewportBox(frame, viewport);
    if (box.Empty()) return;
    const Sampler sampler(picture);
    Reproject(
        Painter{sampler}, sampler, box, static_cast<float>(frame.height()), viewport, projection,
        [&frame](int row, int column) { return frame.Row(row) + static_cast<size_t>(column) * 4; });
}

bool EquirectDrawer::View::operator==(const View& o) const {
    const auto& a = projection.rotation;
    const auto& b = o.projection.rotation;
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w &&
           projection.verticalFov == o.projection.verticalFov &&
           projection.width == o.projection.width && projection.height == o.projection.height &&
           viewport.x == o.viewport.x && viewport.y == o.viewport.y &&
           viewport.width == o.viewport.width && viewport.height == o.viewport.height &&
           box.x0 == o.box.x0 && box.y0 == o.box.y0 && box.x1 == o.box.x1 && box.y1 == o.box.y1 &&
           frameHeight == o.frameHeight && pictureWidth == o.pictureWidth &&
           pictureHeight == o.pictureHeight;
}

void EquirectDrawer::Draw(Frame& frame, const Rect& viewport, const Texture2D& picture,
                          const ViewProjection& projection) {
    if (picture.width() <= 0 || picture.height() <= 0) return;
    const PixelBox box = ViewportBox(frame, viewport);
    if (box.Empty()) return;
    const View view{projection, viewport, box, frame.height(), picture.width(), picture.height()};
    const Sampler sampler(picture);
    if (!(view == last_)) {
        // A view that moves is drawn directly: keeping its sampling would cost more than it saves.
        last_ = view;
        taps_.clear();
        Reproject(Painter{sampler}, sampler, box, static_cast<float>(frame.height()), viewport,
                  projection, [&frame](int row, int column) {
                      return frame.Row(row) + static_cast<size_t>(column) * 4;
                  });
        return;
    }
    const int columns = box.x1 - box.x0;
    if (taps_.empty()) {
        taps_.resize(static_cast<size_t>(columns) * static_cast<size_t>(box.y1 - box.y0));
        Reproject(Recorder{sampler}, sampler, box, static_cast<float>(frame.height()), viewport,
                  projection, [this, &box, columns](int row, int column) {
                      return taps_.data() + static_cast<size_t>(row - box.y0) * columns +
                             (column - box.x0);
                  });
    }
    const EquirectTap* tap = taps_.data();
    for (int row = box.y0; row < box.y1; ++row)
        GatherRow(sampler, tap + static_cast<size_t>(row - box.y0) * columns,
                  frame.Row(row) + static_cast<size_t>(box.x0) * 4, columns);
#if defined(__SSE2__)
    _mm_sfence();  // the streamed rows reach memory before anyone reads them
#endif
}

}  // namespace engine
