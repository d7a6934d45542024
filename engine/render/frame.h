// The picture the renderer draws into, and the few pixel operations everything else is built on.
//
// A frame is RGBA8 with the top row first, like Texture2D, so it can be written out as PNG or
// handed to the window as is. Drawing coordinates are pixels from the top-left corner; the
// renderer converts interface rectangles (y up) into them once, at the edge.
#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace engine {

// A box of whole pixels, top-left inclusive, bottom-right exclusive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox Intersect(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// A colour in 8-bit channels, straight (not premultiplied) alpha.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static Rgba8 From(const Color& c);
    bool operator==(const Rgba8&) const = default;
};

// A rectangle in frame pixels (x right, y down), fractional edges allowed.
struct FrameRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

// Where in a picture a destination rectangle samples from: a source rectangle in texel units
// (x right, y down from the top row; fractional edges allowed).
struct SourceRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Destination-to-source mapping for pictures drawn under rotation: the inverse of the
// placement, taking a frame pixel centre to (u, v) in [0, 1] across the picture's rectangle.
struct InverseMap {
    float ux = 0, uy = 0, u0 = 0;  // u = ux * px + uy * py + u0
    float vx = 0, vy = 0, v0 = 0;  // v = vx * px + vy * py + v0
};

// Which pixels of a picture to draw, by their (u, v) across it (u from the left, v from the
// top, both 0..1): all of them, or those a radial fill leaves.
class Keep {
  public:
    Keep() = default;
    // A radial fill of `amount` of a turn: from the bottom, clockwise on screen, around
    // the middle of the picture.
    static Keep Radial(float amount);
    bool All() const { return limit_ < 0; }
    explicit operator bool() const { return !All(); }
    bool operator()(float u, float v) const {
        if (All()) return true;
        // The pixel's direction from the middle, measured from straight down and growing
        // clockwise on screen: kept while that angle is within the limit. Two sign tests
        // decide it away from the edges of the kept wedge; within a thousandth of a radian of
        // them the angle itself is worked out, so the edge falls exactly where it puts it.
        const float y = -(u - 0.5f), x = -(0.5f - v);
        const float margin = 1e-3f * (std::fabs(x) + std::fabs(y));
        const float past = cosLimit_ * y - sinLimit_ * x;  // > 0: turned past the limit
        if (std::fabs(y) <= margin || std::fabs(past) <= margin) return ByAngle(y, x);
        const bool firstHalf = y > 0;  // the angle is below half a turn
        if (limit_ <= std::numbers::pi_v<float>) return firstHalf && past < 0;
        return firstHalf || past < 0;
    }

  private:
    bool ByAngle(float y, float x) const;
    float limit_ = -1;  // the kept turn in radians; negative: everything
    float cosLimit_ = 1, sinLimit_ = 0;
};

class Frame {
  public:
    Frame() = default;
    Frame(int w, int h) { Resize(w, h); }
    void Resize(int w, int h);
    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_ * 4; }
    const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_ * 4; }
    Rgba8 At(int x, int y) const;
    PixelBox Bounds() const { return {0, 0, width_, height_}; }

    // Drawing is limited to this box (the whole frame unless narrowed).
    PixelBox clip;

    void Clear(Rgba8 c);
    // Blends a flat colour over the box.
    void FillBox(PixelBox box, Rgba8 c);
    using Keep = engine::Keep;
    // Blends a picture's source rectangle over the destination rectangle (bilinear, tinted).
    void DrawPicture(const Texture2D& tex, SourceRect src, FrameRect dest, Rgba8 tint,
                     const Keep& keep = {});
    // Whether DrawPicture with these would write every pixel of the frame with an opaque one,
    // whatever the frame held: an opaque texture, untinted alpha, uncut, covering the frame
    // inside an open clip.
    bool PictureOverwrites(const Texture2D& tex, SourceRect src, FrameRect dest, Rgba8 tint,
                           const Keep& keep) const;
    // The same under an arbitrary placement: `box` bounds the area to visit, `map` takes each
    // pixel centre to the picture's (u, v); pixels outside [0, 1] stay untouched. `tex` may be
    // null for a flat colour.
    void DrawMapped(const Texture2D* tex, SourceRect src, PixelBox box, const InverseMap& map,
                    Rgba8 tint, const Keep& keep = {});
    // Blends a coverage mask (one byte a pixel, 255 = fully covered) in a colour; the mask's
    // top-left lands on (x, y). Text glyphs are drawn this way.
    void BlendMask(const uint8_t* mask, int maskWidth, int maskHeight, int maskPitch, int x, int y,
                   Rgba8 c);

  private:
    // The bilinear samples of a picture drawn scaled (an icon at a size not its own), kept while
    // it is drawn the same way frame after frame, so that a redraw only blends them.
    struct ScaledPicture {
        uint64_t texture = 0;  // the texture's version (unique in the process)
        SourceRect src;
        FrameRect dest;
        PixelBox box;
        std::vector<uint8_t> samples;  // RGBA of the box's pixels; empty until drawn twice
        uint64_t lastUse = 0;
        bool Same(uint64_t version, const SourceRect& s, const FrameRect& d,
                  const PixelBox& b) const;
    };
    // The samples of this drawing when it was drawn the same way before (made on its second
    // drawing); null for a first drawing, which is drawn directly and only remembered.
    const uint8_t* ScaledSamples(const Texture2D& tex, SourceRect src, FrameRect dest,
                                 PixelBox box);

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<ScaledPicture> scaled_;
    uint64_t uses_ = 0;
};

// The pixels whose centres a rectangle covers.
PixelBox ToPixelBox(const FrameRect& r);

}  // namespace engine
