#pragma once
// An RGBA picture and the anti-aliased shapes the generated pictures are drawn with. Every shape
// is a signed-distance function filled over its bounding box, so edges are smooth and the
// result depends only on the numbers passed in.
#include <cstdint>
#include <functional>
#include <vector>

namespace democontent {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour from 0xRRGGBB, with an optional alpha.
constexpr Rgba rgb(uint32_t hex, uint8_t alpha = 255) {
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
            static_cast<uint8_t>(hex), alpha};
}
Rgba mix(Rgba a, Rgba b, float t);
Rgba shade(Rgba c, float factor);  // factor < 1 darkens, > 1 lightens

struct Point {
    float x = 0, y = 0;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba fill = {255, 255, 255, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // RGBA rows, top first
    Rgba at(int x, int y) const;
    bool hasTransparency() const;

    // Draws colour c over pixel (x, y) with the given coverage in [0, 1].
    void blend(int x, int y, Rgba c, float coverage = 1.0f);

    void fillRect(float x, float y, float w, float h, Rgba c);
    void fillRoundedRect(float x, float y, float w, float h, float radius, Rgba c);
    void strokeRoundedRect(float x, float y, float w, float h, float radius, float width, Rgba c);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void fillCircle(float cx, float cy, float r, Rgba c) { fillEllipse(cx, cy, r, r, c); }
    void strokeCircle(float cx, float cy, float r, float width, Rgba c);
    void strokeLine(Point a, Point b, float width, Rgba c);
    void strokePolyline(const std::vector<Point>& points, float width, Rgba c);
    void fillPolygon(const std::vector<Point>& points, Rgba c);
    // An arc of a circle from angle a0 to a1 (radians, clockwise on screen from +x).
    void strokeArc(float cx, float cy, float r, float a0, float a1, float width, Rgba c);

    // Fills rows y0..y1 with a top-to-bottom gradient.
    void verticalGradient(int y0, int y1, Rgba top, Rgba bottom);
    // Darkens/lightens every pixel of a rectangle by smooth value noise (a gentle texture).
    void addValueNoise(int x0, int y0, int x1, int y1, float cellSize, float amount, uint32_t seed);

    // Fills the pixels of the box [x0,x1)x[y0,y1) where the signed distance (negative inside)
    // of the pixel centre is below half a pixel.
    void fillDistance(float x0, float y0, float x1, float y1,
                      const std::function<float(float, float)>& signedDistance, Rgba c);

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// Smooth value noise in [0, 1) at (x, y) with lattice cells of the given size.
float valueNoise(float x, float y, float cellSize, uint32_t seed);

}  // namespace democontent
