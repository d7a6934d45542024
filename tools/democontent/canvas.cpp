/*
 * Turns shapes into pixels by measuring, for each pixel centre near a shape, how far it lies from
 * the shape's edge. The fill and stroke methods each supply a bounding box and a distance function
 * to fillDistance(), which converts distance to coverage and hands it to blend(), where colour is
 * laid over what is already there. Later calls therefore cover earlier ones, and parts outside the
 * canvas are dropped. Gradients blend whole rows without a distance function, while the noise
 * texture rescales the stored bytes directly.
 */
#include "tools/democontent/canvas.h"

#include <algorithm>
#include <cmath>

#include "tools/democontent/random.h"

namespace democontent {
namespace {

// Clamping comes first because converting an out-of-range float to a byte is undefined. Adding a
// half then rounds to nearest, and 255.5 still truncates to 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// std::hypot guards against overflow that pixel distances never reach, at several times the cost.
float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Projects the point onto the line and clamps to the ends. From (0,0) to (10,0), the point (13,4)
// gives t = 1.3, clamped to 1, and a distance of 5. A segment of zero length counts as a point.
float segmentDistance(float px, float py, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return length(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Measures to a box shrunk by the radius, then subtracts the radius, which rounds the corners. The
// result is negative inside: a square of side 10 gives -5 at its centre and 3 at three pixels
// beyond a side. The radius must not exceed half of either side, which the callers ensure.
float roundedBoxDistance(float px, float py, float x, float y, float w, float h, float radius) {
    const float hx = w / 2, hy = h / 2;
    const float qx = std::fabs(px - (x + hx)) - (hx - radius);
    const float qy = std::fabs(py - (y + hy)) - (hy - radius);
    const float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

// t is not limited to [0, 1]: beyond it the colours extrapolate until each channel is clamped.
// Alpha is mixed too.
Rgba mix(Rgba a, Rgba b, float t) {
    auto lerp = [t](uint8_t x, uint8_t y) { return toByte(x + (y - x) * t); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Rgba shade(Rgba c, float factor) {
    return {toByte(c.r * factor), toByte(c.g * factor), toByte(c.b * factor), c.a};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
    // Writes the fill directly instead of blending, so a transparent fill keeps its exact bytes.
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

// Unlike blend(), this does no range check; x and y must lie inside the canvas.
Rgba Canvas::at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Canvas::hasTransparency() const {
    for (size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return true;
    return false;
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Source-over compositing on colours not multiplied by alpha, hence the division by outA.
    // Black at coverage 0.5 over opaque white gives 127.5, stored as 128, with alpha still 255.
    const float srcA = (c.a / 255.0f) * std::min(coverage, 1.0f);
    const float dstA = p[3] / 255.0f;
    const float outA = srcA + dstA * (1 - srcA);
    // Both layers are fully transparent here, and dividing by outA would fail.
    if (outA <= 0) return;
    const uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) p[i] = toByte((src[i] * srcA + p[i] * dstA * (1 - srcA)) / outA);
    p[3] = toByte(outA * 255);
}

void Canvas::fillDistance(float x0, float y0, float x1, float y1,
                          const std::function<float(float, float)>& signedDistance, Rgba c) {
    // The box grows by a pixel for the soft edge, then is cut to the canvas, so a shape wholly
    // outside runs no iterations.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // A centre exactly on the edge gets half coverage, and one half a pixel or more inside
            // gets full coverage once blend() caps it. This works only if the function returns
            // distances in pixels.
            const float coverage = 0.5f - signedDistance(x + 0.5f, y + 0.5f);
            if (coverage > 0) blend(x, y, c, coverage);
        }
}

void Canvas::fillRect(float x, float y, float w, float h, Rgba c) {
    fillRoundedRect(x, y, w, h, 0.0f, c);
}

void Canvas::fillRoundedRect(float x, float y, float w, float h, float radius, Rgba c) {
    radius = std::min({radius, w / 2, h / 2});
    fillDistance(
        x, y, x + w, y + h,
        [=](float px, float py) { return roundedBoxDistance(px, py, x, y, w, h, radius); }, c);
}

void Canvas::strokeRoundedRect(float x, float y, float w, float h, float radius, float width,
                               Rgba c) {
    radius = std::min({radius, w / 2, h / 2});
    const float half = width / 2;
    fillDistance(
        x - half, y - half, x + w + half, y + h + half,
        [=](float px, float py) {
            // Taking the absolute value turns the filled box into a band centred on its outline,
            // half the width on each side.
            return std::fabs(roundedBoxDistance(px, py, x, y, w, h, radius)) - half;
        },
        c);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    const float minR = std::min(rx, ry);
    fillDistance(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float px, float py) {
            // Exact for circles, approximate for ellipses, and both radii must be nonzero. With
            // radii 40 and 20, a point 2 pixels past the long end measures as 1, so the edge is
            // softer there.
            const float d = length((px - cx) / rx, (py - cy) / ry);
            return (d - 1) * minR;
        },
        c);
}

void Canvas::strokeCircle(float cx, float cy, float r, float width, Rgba c) {
    const float outer = r + width / 2;
    fillDistance(
        cx - outer, cy - outer, cx + outer, cy + outer,
        [=](float px, float py) { return std::fabs(length(px - cx, py - cy) - r) - width / 2; }, c);
}

void Canvas::strokeLine(Point a, Point b, float width, Rgba c) {
    const float half = width / 2;
    fillDistance(
        std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
        std::max(a.y, b.y) + half,
        [=](float px, float py) { return segmentDistance(px, py, a, b) - half; }, c);
}

void Canvas::strokePolyline(const std::vector<Point>& points, float width, Rgba c) {
    if (points.size() < 2) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const float half = width / 2;
    // One distance field for the whole line so joints do not get drawn twice; segments whose
    // box is farther than the line's width are skipped without measuring.
    const float reach = half + 1;
    fillDistance(
        x0 - half, y0 - half, x1 + half, y1 + half,
        [&points, half, reach](float px, float py) {
            float best = 1e9f;
            for (size_t i = 1; i < points.size(); ++i) {
                const Point a = points[i - 1], b = points[i];
                // Coverage ends half a pixel beyond the line's half width, so skipping at a full
                // pixel beyond changes nothing. If every segment is skipped, best stays huge and
                // the pixel is left alone.
                if (px < std::min(a.x, b.x) - reach || px > std::max(a.x, b.x) + reach ||
                    py < std::min(a.y, b.y) - reach || py > std::max(a.y, b.y) + reach)
                    continue;
                best = std::min(best, segmentDistance(px, py, a, b));
            }
            return best - half;
        },
        c);
}

void Canvas::fillPolygon(const std::vector<Point>& points, Rgba c) {
    if (points.size() < 3) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    fillDistance(
        x0, y0, x1, y1,
        [&points](float px, float py) {
            float best = 1e9f;
            bool inside = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point a = points[i], b = points[j];
                best = std::min(best, segmentDistance(px, py, a, b));
                // Each edge crossed to the right of the point flips inside. The first test is
                // false for level edges, so the division is never by zero, and it counts a shared
                // corner consistently. The last point joins back to the first by itself.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside ? -best : best;
        },
        c);
}

void Canvas::strokeArc(float cx, float cy, float r, float a0, float a1, float width, Rgba c) {
    // About one step per 4 pixels of arc, and at least 8: a quarter turn of radius 100 takes 39.
    const int steps = std::max(8, static_cast<int>(std::fabs(a1 - a0) * r / 4));
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * i / steps;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    strokePolyline(points, width, c);
}

void Canvas::verticalGradient(int y0, int y1, Rgba top, Rgba bottom) {
    y0 = std::max(0, y0);
    y1 = std::min(height_, y1);
    for (int y = y0; y < y1; ++y) {
        // The last row gets the bottom colour exactly, and a single row gets the top one. The
        // range was clipped first, so the whole ramp is fitted to the visible rows.
        const Rgba c = mix(top, bottom, y1 - y0 > 1 ? float(y - y0) / (y1 - y0 - 1) : 0.0f);
        for (int x = 0; x < width_; ++x) blend(x, y, c);
    }
}

void Canvas::addValueNoise(int x0, int y0, int x1, int y1, float cellSize, float amount,
                           uint32_t seed) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
            const float n = valueNoise(float(x), float(y), cellSize, seed) - 0.5f;
            uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            // Scales the colour and leaves alpha alone. An amount of 0.2 varies brightness by up
            // to 10 percent either way, and black stays black.
            for (int i = 0; i < 3; ++i) p[i] = toByte(p[i] * (1 + n * amount));
        }
}

// Blends the hashed values of the four surrounding lattice corners. The smoothing curve is flat at
// both ends, so cell borders show no creases, and floor keeps cells even at negative coordinates,
// which the panorama's grass uses.
float valueNoise(float x, float y, float cellSize, uint32_t seed) {
    const float fx = x / cellSize, fy = y / cellSize;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    const float tx = smooth(fx - ix), ty = smooth(fy - iy);
    const float top = latticeHash(ix, iy, seed) +
                      (latticeHash(ix + 1, iy, seed) - latticeHash(ix, iy, seed)) * tx;
    const float bottom = latticeHash(ix, iy + 1, seed) +
                         (latticeHash(ix + 1, iy + 1, seed) - latticeHash(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace democontent
