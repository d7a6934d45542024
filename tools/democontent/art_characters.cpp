// Dictionary word pictures and the two character faces.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/democontent/artwork.h"

namespace democontent {
namespace {

// Paints the dictionary word pictures, laid out for 512 by 512, and two character faces, laid out
// for 256 by 256. A word picks a table row with its labels, background and drawing function; the
// function gets a centre point and draws relative to it, so it can be moved as a whole. The faces
// instead use absolute coordinates around the badge centre (128, 128). Both build their shapes
// from back to front, and mirrored parts come from a side factor of -1 and 1.
constexpr float kPi = std::numbers::pi_v<float>;

// The three circles are opaque and share one red, so they merge into a single body, with a dip at
// the top where the two upper ones meet.
void drawApple(Canvas& c, float cx, float cy) {
    c.fillCircle(cx - 38, cy + 10, 88, rgb(0xD32F2F));
    c.fillCircle(cx + 38, cy + 10, 88, rgb(0xD32F2F));
    c.fillCircle(cx, cy + 40, 84, rgb(0xD32F2F));
    c.fillEllipse(cx - 50, cy - 20, 22, 34, rgb(0xFFFFFF, 110));
    // Angles grow clockwise because y points down. From 0.9 pi to 1.25 pi the stem runs from about
    // (cx - 8, cy - 55) up to (cx + 5, cy - 105), where the leaf is attached.
    c.strokeArc(cx + 40, cy - 70, 50, kPi * 0.9f, kPi * 1.25f, 9, rgb(0x5D4037));
    drawLeaf(c, {cx + 2, cy - 92}, 80, 40, -0.5f, rgb(0x43A047));
}

void drawOpenBook(Canvas& c, float cx, float cy) {
    // The cover is larger than the pages and goes first, so a blue rim stays visible around them.
    c.fillPolygon({{cx - 170, cy - 80},
                   {cx, cy - 60},
                   {cx + 170, cy - 80},
                   {cx + 170, cy + 100},
                   {cx, cy + 120},
                   {cx - 170, cy + 100}},
                  rgb(0x1565C0));
    c.fillPolygon({{cx - 160, cy - 95}, {cx - 4, cy - 72}, {cx - 4, cy + 105}, {cx - 160, cy + 85}},
                  rgb(0xFFFDF5));
    c.fillPolygon({{cx + 160, cy - 95}, {cx + 4, cy - 72}, {cx + 4, cy + 105}, {cx + 160, cy + 85}},
                  rgb(0xFFFDF5));
    for (int i = 0; i < 6; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const float y = cy - 55 + i * 25.f;
            // Each text line rises 16 px towards the outer edge, close to the slope of the page's
            // top edge, so the writing seems to lie on the tilted page.
            c.strokeLine({cx + side * 20, y + 2}, {cx + side * 140, y - 14}, 5, rgb(0xB0BEC5));
        }
    c.strokeLine({cx, cy - 70}, {cx, cy + 110}, 4, rgb(0x90A4AE));
}

void drawTreePicture(Canvas& c, float cx, float cy) {
    c.fillPolygon(
        {{cx - 22, cy + 120}, {cx + 22, cy + 120}, {cx + 14, cy - 10}, {cx - 14, cy - 10}},
        rgb(0x6D4C41));
    // The crown reaches down to cy + 40 and so hides the trunk's top edge at cy - 10.
    c.fillCircle(cx, cy - 50, 90, rgb(0x388E3C));
    c.fillCircle(cx - 75, cy, 62, rgb(0x2E7D32));
    c.fillCircle(cx + 75, cy, 62, rgb(0x2E7D32));
    c.fillCircle(cx - 30, cy - 80, 45, rgb(0x4CAF50));
    c.fillEllipse(cx, cy + 122, 110, 12, rgb(0x000000, 40));
}

void drawCatFace(Canvas& c, float cx, float cy) {
    const Rgba fur = rgb(0xFFA726), dark = rgb(0x3E2723);
    c.fillPolygon({{cx - 115, cy - 20}, {cx - 95, cy - 130}, {cx - 30, cy - 75}}, fur);
    c.fillPolygon({{cx + 115, cy - 20}, {cx + 95, cy - 130}, {cx + 30, cy - 75}}, fur);
    c.fillPolygon({{cx - 100, cy - 40}, {cx - 92, cy - 105}, {cx - 50, cy - 72}}, rgb(0xF8BBD0));
    c.fillPolygon({{cx + 100, cy - 40}, {cx + 92, cy - 105}, {cx + 50, cy - 72}}, rgb(0xF8BBD0));
    // The head follows the ears so that it covers their lower corners and leaves no seam.
    c.fillEllipse(cx, cy + 10, 125, 105, fur);
    c.fillEllipse(cx, cy + 55, 60, 40, rgb(0xFFE0B2));
    for (float side : {-1.0f, 1.0f}) {
        c.fillEllipse(cx + side * 45, cy - 5, 18, 24, rgb(0x7CB342));
        c.fillEllipse(cx + side * 45, cy - 5, 6, 20, dark);
        // The whiskers start 10 px apart and end 22 px apart, so they fan out: for k = -1 from cy
        // + 35 to cy + 13, for k = 1 from cy + 55 to cy + 57.
        for (int k = -1; k <= 1; ++k)
            c.strokeLine({cx + side * 35, cy + 45 + k * 10.f},
                         {cx + side * 125, cy + 35 + k * 22.f}, 3, dark);
    }
    c.fillPolygon({{cx - 12, cy + 30}, {cx + 12, cy + 30}, {cx, cy + 42}}, rgb(0xEC407A));
    // Angles 0 to pi give the lower half of a circle. The two halves of radius 12 meet at cx, just
    // under the nose.
    c.strokeArc(cx - 12, cy + 44, 12, 0, kPi, 3, dark);
    c.strokeArc(cx + 12, cy + 44, 12, 0, kPi, 3, dark);
}

// A round badge the character stands on; outside it the picture is transparent.
void drawBadge(Canvas& c, Rgba colour) {
    c.fillCircle(128, 128, 124, colour);
    c.strokeCircle(128, 128, 122, 4, shade(colour, 0.75f));
}

}  // namespace

void drawWordPicture(Canvas& c, Word word) {
    struct Entry {
        const char* chinese;
        const char* english;
        Rgba background;
        void (*draw)(Canvas&, float, float);
    };
    // The rows must stand in the order of the enum Word, because the enum value is the index. A
    // new word needs a row at the matching position; nothing checks the index against the table's
    // length.
    static const Entry entries[] = {
        {"蘋果", "apple", rgb(0xFFF8E1), drawApple},
        {"書", "book", rgb(0xE3F2FD), drawOpenBook},
        {"樹", "tree", rgb(0xF1F8E9), drawTreePicture},
        {"貓", "cat", rgb(0xFCE4EC), drawCatFace},
    };
    const Entry& e = entries[static_cast<int>(word)];
    c.fillRect(0, 0, 512, 512, e.background);
    c.strokeRoundedRect(14, 14, 484, 484, 30, 8, shade(e.background, 0.8f));
    // With the centre at y = 190 the drawing has to end above the Chinese label, whose centre is
    // at 385. The tree's shadow reaches lowest in its picture, to 190 + 134 = 324.
    e.draw(c, 256, 190);
    labelFont().drawCentred(c, e.chinese, 256, 385, 76, rgb(0x263238));
    labelFont().drawCentred(c, e.english, 256, 455, 46, rgb(0x546E7A));
}

// Ms. Wang: shoulder-length hair with a fringe, glasses, earrings and a coral blouse with a
// round collar and a small necklace.
void drawTeacher(Canvas& c) {
    drawBadge(c, rgb(0xB3E5FC));
    const Rgba skin = rgb(0xFFCC99), hair = rgb(0x3E2723), ink = rgb(0x263238);
    // Signed distance to a circle 2 px smaller than the badge. Taking the maximum with it clips
    // hair and blouse to the badge, so neither spills into the transparent corners.
    const auto insideBadge = [](float x, float y) { return std::hypot(x - 128, y - 128) - 122; };
    // Hair falling behind the shoulders, drawn first so the face and blouse lie over it.
    c.fillDistance(
        52, 50, 204, 214,
        [&](float x, float y) {
            const float d = std::hypot((x - 128) / 74, (y - 128) / 86) - 1;
            // The maximum keeps only points inside all three shapes. At (128, 210) the ellipse
            // gives about -3 but y - 206 gives 4, so the point is outside and the hair ends at
            // 206.
            return std::max({d * 74, y - 206, insideBadge(x, y)});
        },
        hair);
    c.fillDistance(
        20, 176, 236, 256,
        [&](float x, float y) {
            // The ellipse's centre lies at y = 262, below the picture, so only its upper part from
            // y = 182 shows, as the shoulders.
            const float d = std::hypot((x - 128) / 96, (y - 262) / 80) - 1;
            return std::max(d * 80, insideBadge(x, y));
        },
        rgb(0xF06A6A));
    c.fillRect(114, 158, 28, 30, shade(skin, 0.92f));
    // A round white collar and a necklace.
    c.fillEllipse(112, 190, 20, 11, rgb(0xFFFFFF));
    c.fillEllipse(144, 190, 20, 11, rgb(0xFFFFFF));
    // This skin-coloured ellipse lies over the inner ends of both collar halves and opens the
    // neckline between them.
    c.fillEllipse(128, 184, 16, 8, shade(skin, 0.92f));
    c.strokeArc(128, 180, 18, 0.35f, kPi - 0.35f, 2, rgb(0xFFD54F));
    c.fillCircle(128, 199, 4, rgb(0xFFD54F));
    c.fillEllipse(128, 120, 48, 56, skin);
    // The fringe: a cap of hair over the forehead, its lower edge in soft waves.
    c.fillDistance(
        74, 56, 182, 112,
        [](float x, float y) {
            const float head = std::hypot((x - 128) / 54, (y - 112) / 58) - 1;
            // The lower edge swings 5 px around y = 92, between 87 and 97. One wave is 2 pi * 9,
            // about 57 px, so nearly two fit in the 108 px box.
            return std::max(head * 54, y - 92 - 5 * std::sin((x - 74) / 9));
        },
        hair);
    c.fillEllipse(80, 124, 7, 12, skin);
    c.fillEllipse(176, 124, 7, 12, skin);
    c.fillCircle(80, 140, 4.5f, rgb(0xFFD54F));
    c.fillCircle(176, 140, 4.5f, rgb(0xFFD54F));
    for (float side : {-1.0f, 1.0f}) {
        c.fillCircle(128 + side * 20, 120, 5, ink);
        c.strokeCircle(128 + side * 20, 120, 14, 2.5f, ink);
        c.strokeLine({128 + side * 16, 108}, {128 + side * 26, 110}, 2, ink);  // lashes
        // From just past pi to just short of 2 pi is the upper part of the circle, which makes an
        // arched brow; the nose and smile use the lower part.
        c.strokeArc(128 + side * 20, 104, 10, kPi + 0.5f, 2 * kPi - 0.5f, 2.5f, hair);
        c.fillEllipse(128 + side * 30, 142, 9, 5, rgb(0xF48FB1, 150));  // blush
    }
    c.strokeLine({114, 120}, {142, 120}, 2.5f, ink);
    c.strokeArc(128, 132, 8, 0.3f, kPi - 0.3f, 2.5f, shade(skin, 0.7f));
    c.strokeArc(128, 140, 15, 0.45f, kPi - 0.45f, 4, rgb(0xD81B60));
}

void drawOwl(Canvas& c) {
    drawBadge(c, rgb(0xC5E1A5));
    const Rgba body = rgb(0x8D6E63), belly = rgb(0xD7CCC8), ink = rgb(0x212121);
    c.fillEllipse(84, 236, 18, 8, rgb(0xFF8F00));
    c.fillEllipse(172, 236, 18, 8, rgb(0xFF8F00));
    // The body goes over the feet, so only their front edges show.
    c.fillEllipse(128, 160, 80, 82, body);
    c.fillPolygon({{58, 100}, {66, 48}, {98, 86}}, body);
    c.fillPolygon({{198, 100}, {190, 48}, {158, 86}}, body);
    c.fillEllipse(128, 190, 50, 48, belly);
    for (int row = 0; row < 3; ++row)
        for (int k = -1; k <= 1; ++k)
            c.strokeArc(128 + k * 22.f + (row % 2) * 11.f, 170 + row * 20.f, 9, 0.2f, kPi - 0.2f,
                        2.5f, shade(belly, 0.7f));
    for (float side : {-1.0f, 1.0f}) {
        c.fillCircle(128 + side * 34, 122, 30, rgb(0xFFFFFF));
        c.fillCircle(128 + side * 34, 124, 17, rgb(0xFFA000));
        c.fillCircle(128 + side * 34, 124, 9, ink);
        // The glint sits at 30 rather than 34 from the middle, so in both eyes it lies 4 px
        // towards the beak.
        c.fillCircle(128 + side * 30, 119, 3.5f, rgb(0xFFFFFF));
    }
    c.fillPolygon({{118, 146}, {138, 146}, {128, 166}}, rgb(0xFFB300));
    // A graduation cap.
    c.fillPolygon({{58, 62}, {128, 34}, {198, 62}, {128, 90}}, ink);
    c.fillRect(100, 68, 56, 22, ink);
    // The cord starts at (128, 62), the middle of the cap's top, which spans 58 to 198 across and
    // 34 to 90 down, then hangs over its right side.
    c.strokePolyline({{128, 62}, {186, 70}, {186, 100}}, 3, rgb(0xFFD600));
    c.fillCircle(186, 102, 5, rgb(0xFFD600));
}

}  // namespace democontent
