// The pixel arithmetic under Frame's drawing: straight-alpha source-over on RGBA8, one pixel at
// a time and four at a time. The four-pixel forms give exactly what the one-pixel forms give;
// they only do the work of four in one go where the frame under them is opaque, as it is under
// the interface.
#pragma once
#include <cstdint>
#include <cstring>

namespace engine::pixels {

// x * y / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Pixels as one 32-bit word: R in the low byte, A in the high one (the bytes R, G, B, A in
// memory on the little-endian machines we run on). Two channels at a time fit in one word's
// even and odd bytes, which is how the one-pixel forms mix them.
// Unaligned loads and stores of one pixel (a uint32_t) or four (a Four, below).
template <typename T = uint32_t>
inline T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
inline void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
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

// How much of the source a pixel of this alpha takes over an opaque one, out of 256.
inline uint32_t AlphaWeight(uint32_t a) {
    return a + (a >> 7);
}

// A translucent destination: the general straight-alpha formula, channel by channel.
inline void BlendOverTranslucent(uint8_t* d, uint32_t s) {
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
    Store(d, Lerp(dst, s, AlphaWeight(a)) | kOpaque);
}

inline uint32_t Tint(uint32_t s, uint32_t t) {
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8) out |= Mul255((s >> k) & 0xFF, (t >> k) & 0xFF) << k;
    return out;
}

// --- four pixels at a time ---

// Sixteen channels: four pixels as bytes, and widened for arithmetic (every sum below stays
// under 65,536).
using Four = uint8_t __attribute__((vector_size(16)));
using WideFour = uint16_t __attribute__((vector_size(32)));
using FourWords = uint32_t __attribute__((vector_size(16)));
using WidePixels = uint64_t __attribute__((vector_size(32)));  // a widened pixel a lane

inline Four LoadFour(const uint8_t* p) {
    return Load<Four>(p);
}
inline WideFour Widen(Four v) {
    return __builtin_convertvector(v, WideFour);
}
inline Four Narrow(WideFour v) {
    return __builtin_convertvector(v, Four);
}
inline Four FourOf(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Two 64-bit halves: put together in registers, where four 32-bit parts tend to go
    // through memory.
    using Halves = uint64_t __attribute__((vector_size(16)));
    return reinterpret_cast<Four>(Halves{a | (uint64_t(b) << 32), c | (uint64_t(d) << 32)});
}
inline uint32_t Pixel(Four v, int i) {
    return reinterpret_cast<FourWords>(v)[i];
}

inline bool FourOpaque(const uint8_t* p) {
    return (Load(p) & Load(p + 4) & Load(p + 8) & Load(p + 12)) >= kOpaque;
}
inline bool FourOpaque(Four v) {
    FourWords w = reinterpret_cast<FourWords>(v);
    w &= __builtin_shufflevector(w, w, 2, 3, 0, 1);
    w &= __builtin_shufflevector(w, w, 1, 0, 3, 2);
    return w[0] >= kOpaque;
}

inline bool SixteenOpaque(const uint8_t* p) {
    return FourOpaque(LoadFour(p) & LoadFour(p + 16) & LoadFour(p + 32) & LoadFour(p + 48));
}

// Lerp of each pixel with its own weight (0..256, given on each of its four channels).
inline WideFour MixFour(WideFour a, WideFour b, WideFour w) {
    // Lerp keeps a as is at weight 0, which the formula gives as well.
    return (a * (256 - w) + b * w) >> 8;
}

// Each pixel's AlphaWeight on its four channels.
inline WideFour AlphaWeights(Four v) {
    WideFour a = Widen(
        __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
    return a + (a >> 7);
}

inline Four TintFour(Four s, Four tint) {
    WideFour t = Widen(s) * Widen(tint) + 128;
    return Narrow((t + (t >> 8)) >> 8);
}

// AlphaWeights of four pixels of one colour whose alpha is scaled by coverage (0..255 each):
// Mul255(coverage, alpha) a pixel, as text glyphs are drawn.
inline WideFour CoveredWeights(uint32_t coverage, uint32_t alpha) {
    constexpr uint64_t spread = 0x0001000100010001ull;  // a 16-bit value on four lanes
    WideFour m = reinterpret_cast<WideFour>(
        WidePixels{(coverage & 0xFF) * spread, ((coverage >> 8) & 0xFF) * spread,
                   ((coverage >> 16) & 0xFF) * spread, (coverage >> 24) * spread});
    WideFour t = m * static_cast<uint16_t>(alpha) + 128;
    WideFour a = (t + (t >> 8)) >> 8;
    return a + (a >> 7);
}

// BlendOver of four source pixels, `weights` their AlphaWeights (given by callers that draw one
// colour many times). Over opaque pixels each takes its AlphaWeight of the source, which at
// alpha 255 is the source itself and at 0 leaves the pixel as it was; the first form is for
// pixels known to be opaque.
inline void BlendOverOpaqueFour(uint8_t* d, Four s, WideFour weights) {
    constexpr Four opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    Store(d, Narrow(MixFour(Widen(LoadFour(d)), Widen(s), weights)) | opaque);
}
inline void BlendOverFour(uint8_t* d, Four s, WideFour weights) {
    if (FourOpaque(LoadFour(d))) return BlendOverOpaqueFour(d, s, weights);
    for (int k = 0; k < 4; ++k) BlendOver(d + 4 * k, Pixel(s, k));
}
inline void BlendOverFour(uint8_t* d, Four s) {
    BlendOverFour(d, s, AlphaWeights(s));
}

}  // namespace engine::pixels
