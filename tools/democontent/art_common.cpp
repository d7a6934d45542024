/*
 * Draws captions, plants and a flask for other pictures to use, straight onto the canvas it is
 * handed. The text helpers take their font from one accessor for both measuring and drawing, so a
 * plate fits its words. The outline functions only compute points, and the leaf and flower drawers
 * fill what they return. Most sizes follow from a few lengths passed in, so a shape roughly keeps
 * its proportions at other scales. Later calls paint over earlier ones, which makes the order of
 * shadow, body and detail matter.
 */
#include <cmath>
#include <numbers>

#include "tools/democontent/artwork.h"

namespace democontent {

Font& labelFont() {
    return Font::shared();
}

void drawLabel(Canvas& c, float cx, float cy, const std::string& chinese,
               const std::string& english, float size, Rgba text, Rgba plate) {
    const std::string label = chinese + " " + english;
    const float width = labelFont().measure(label, size) + size;
    const float height = size * 1.5f;
    c.fillRoundedRect(cx - width / 2 + 3, cy - height / 2 + 4, width, height, height / 2,
                      rgb(0x000000, 50));
    c.fillRoundedRect(cx - width / 2, cy - height / 2, width, height, height / 2, plate);
    labelFont().drawCentred(c, label, cx, cy, size, text);
}

void drawCaptionBand(Canvas& c, float top, const std::string& chinese, const std::string& english,
                     Rgba band) {
    c.fillRect(0, top, float(c.width()), c.height() - top, band);
    // Text positions and sizes are shares of the band's height, so top must lie above the canvas's
    // bottom edge. With a height of 100 the Chinese line has size 42, centred 36 down, and the
    // English line has size 26, centred 76 down.
    const float height = c.height() - top;
    labelFont().drawCentred(c, chinese, c.width() / 2.0f, top + height * 0.36f, height * 0.42f,
                            rgb(0xFFFFFF));
    labelFont().drawCentred(c, english, c.width() / 2.0f, top + height * 0.76f, height * 0.26f,
                            rgb(0xFFF3C4));
}

std::vector<Point> leafOutline(Point base, float length, float width, float angle) {
    const float ca = std::cos(angle), sa = std::sin(angle);
    auto place = [&](float along, float across) {
        return Point{base.x + along * ca - across * sa, base.y + along * sa + across * ca};
    };
    std::vector<Point> points;
    const int steps = 24;
    // One edge from base to tip. The sine makes the width zero at both ends, and the last factor
    // slims the leaf towards the tip: with width 40 the middle is 20 * 0.85 = 17 from the axis.
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / steps;
        points.push_back(place(
            t * length, width / 2 * std::sin(std::numbers::pi_v<float> * t) * (1 - 0.3f * t)));
    }
    // Back along the other edge, leaving out both ends because the first loop has added them; 25 +
    // 23 points in all.
    for (int i = steps - 1; i > 0; --i) {
        const float t = float(i) / steps;
        points.push_back(place(
            t * length, -width / 2 * std::sin(std::numbers::pi_v<float> * t) * (1 - 0.3f * t)));
    }
    return points;
}

void drawLeaf(Canvas& c, Point base, float length, float width, float angle, Rgba fill) {
    c.fillPolygon(leafOutline(base, length, width, angle), fill);
    const Rgba vein = shade(fill, 0.62f);
    const float ca = std::cos(angle), sa = std::sin(angle);
    const Point tip{base.x + length * ca, base.y + length * sa};
    c.strokeLine(base, tip, std::max(1.5f, width * 0.05f), vein);
    for (int i = 1; i <= 4; ++i) {
        const float t = 0.18f * i;
        const Point on{base.x + t * length * ca, base.y + t * length * sa};
        const float reach = width * 0.32f * std::sin(std::numbers::pi_v<float> * (t + 0.08f));
        for (float side : {-1.0f, 1.0f}) {
            const Point out{on.x + (0.16f * length) * ca - side * reach * sa,
                            on.y + (0.16f * length) * sa + side * reach * ca};
            c.strokeLine(on, out, std::max(1.0f, width * 0.03f), vein);
        }
    }
}

// The last point repeats the first, so the result can be stroked as a closed line as well as
// filled. steps is a divisor and must be positive.
std::vector<Point> ellipseOutline(Point centre, float rx, float ry, float angle, int steps) {
    std::vector<Point> points;
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i <= steps; ++i) {
        const float t = 2 * std::numbers::pi_v<float> * i / steps;
        const float x = rx * std::cos(t), y = ry * std::sin(t);
        points.push_back({centre.x + x * ca - y * sa, centre.y + x * sa + y * ca});
    }
    return points;
}

void drawTreeFromAbove(Canvas& c, float cx, float cy, float radius, Rgba crown) {
    c.fillCircle(cx + radius * 0.25f, cy + radius * 0.3f, radius, rgb(0x000000, 45));
    c.fillCircle(cx, cy, radius, shade(crown, 0.8f));
    c.fillCircle(cx - radius * 0.25f, cy - radius * 0.2f, radius * 0.62f, crown);
    c.fillCircle(cx + radius * 0.3f, cy - radius * 0.05f, radius * 0.45f, shade(crown, 1.12f));
}

void drawFlower(Canvas& c, float cx, float cy, float radius, int petals, Rgba petal, Rgba centre) {
    for (int i = 0; i < petals; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * i / petals;
        // A petal's centre lies 0.55 radius out and its long half-axis is 0.48, so it reaches from
        // 0.07 to 1.03 radius; the disc drawn last covers the place where the petals meet.
        const Point p{cx + radius * 0.55f * std::cos(a), cy + radius * 0.55f * std::sin(a)};
        c.fillPolygon(ellipseOutline(p, radius * 0.48f, radius * 0.26f, a, 32), petal);
    }
    c.fillCircle(cx, cy, radius * 0.3f, centre);
}

void drawFlask(Canvas& c, float cx, float bottom, float height, Rgba liquid) {
    const float neck = height * 0.14f, base = height * 0.42f, neckTop = bottom - height;
    const float shoulder = bottom - height * 0.55f;
    const std::vector<Point> glass = {{cx - neck, neckTop},  {cx + neck, neckTop},
                                      {cx + neck, shoulder}, {cx + base, bottom},
                                      {cx - base, bottom},   {cx - neck, shoulder}};
    c.fillPolygon(glass, rgb(0xE3F2FD, 230));
    const float level = bottom - height * 0.3f;
    // Half-width of the sloping glass at the liquid's surface, interpolated between neck and base.
    // For height 100 it is 14 + 28 * 25 / 55, about 26.7. The level must stay between shoulder and
    // bottom.
    const float levelHalf = neck + (base - neck) * (level - shoulder) / (bottom - shoulder);
    c.fillPolygon({{cx - levelHalf, level},
                   {cx + levelHalf, level},
                   {cx + base, bottom},
                   {cx - base, bottom}},
                  liquid);
    for (int i = 0; i < 3; ++i)
        c.fillCircle(cx - base * 0.3f + i * base * 0.3f, level + height * 0.1f + (i % 2) * 8,
                     height * 0.025f + i, rgb(0xFFFFFF, 170));
    std::vector<Point> outline = glass;
    // The polyline is open, so the first point is repeated to close the glass.
    outline.push_back(glass.front());
    c.strokePolyline(outline, std::max(2.0f, height * 0.025f), rgb(0x37474F));
    c.fillRoundedRect(cx - neck * 1.4f, neckTop - height * 0.05f, neck * 2.8f, height * 0.07f, 3,
                      rgb(0x37474F));
}

}  // namespace democontent
