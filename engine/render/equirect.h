// Equirectangular 360-degree pictures: which view direction each texel shows, and the drawing of
// such a picture as a camera at its centre sees it.
//
// The mapping, for a direction (x, y, z) in the engine's left-handed space (+x right, +y up,
// +z forward):
//   heading   h = atan2(x, z): 0 straight ahead, +90 right, +-180 behind (degrees);
//   elevation e = atan2(y, sqrt(x*x + z*z)): +90 straight up, -90 straight down;
//   u = 0.5 + h / 360 (0 the left edge, behind; 0.5 the centre column, ahead);
//   v = 0.5 - e / 180 (0 the top row, straight up; 1 the bottom row, straight down).
// Texel (i, j) of a W x H picture covers u in [i/W, (i+1)/W) and v in [j/H, (j+1)/H); its centre
// shows the direction of ((i + 0.5)/W, (j + 0.5)/H). Columns wrap around (the left and right
// edges meet behind the viewer); rows stop at the poles.
#pragma once
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"
#include "engine/render/frame.h"
#include "engine/render/view_projection.h"

namespace engine {

// (u, v) of a direction (need not be normalised; the zero vector reads as straight ahead).
Vec2 EquirectUV(Vec3 direction);
// The unit direction that (u, v) shows.
Vec3 EquirectDirection(Vec2 uv);

// Fills the viewport (lower-left corner and size in the frame's pixels, y up, as CustomDraw
// gets it) with the picture as the projection sees it, sampled bilinearly; only pixels inside
// frame.clip are written. The picture is opaque: what was there is replaced.
void DrawEquirect(Frame& frame, const Rect& viewport, const Texture2D& picture,
                  const ViewProjection& projection);

// Where one pixel samples the picture: the row-major index of its upper-left texel, the weights
// across and down (0..255), and whether its right and lower neighbours lie inside the picture
// or wrap and stop at the poles.
struct EquirectTap {
    uint32_t texel;
    uint8_t wx, wy;
    uint8_t inside;
};

// Draws as DrawEquirect does, and keeps each pixel's sampling (its texel and weights) while the
// view holds still: a view drawn again unchanged (same projection, viewport, clip and picture
// size) only gathers its texels, with the same result. A view that changed is drawn directly.
class EquirectDrawer {
  public:
    void Draw(Frame& frame, const Rect& viewport, const Texture2D& picture,
              const ViewProjection& projection);

  private:
    struct View {
        ViewProjection projection;
        Rect viewport;
        PixelBox box;
        int frameHeight = 0, pictureWidth = 0, pictureHeight = 0;
        bool operator==(const View& o) const;
    };
    View last_;
    std::vector<EquirectTap> taps_;  // empty until the view was drawn twice
};

// atan2 within 1e-5 radians, several times faster than the library's: the reprojection's inner
// loop takes two per pixel.
float FastAtan2(float y, float x);

}  // namespace engine
