// Point covers, news pictures, extension covers and the info card.
#include <array>
#include <cmath>
#include <numbers>

#include "tools/democontent/artwork.h"
#include "tools/democontent/random.h"

namespace democontent {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Positions and sizes are fractions of the canvas, so the same backdrop serves square and wide
// pictures. The width alone sets the radii of sun and clouds. The scenes drawn afterwards have
// fixed coordinates and rely on the horizon passed in.
void drawSkyAndGround(Canvas& c, int horizon, Rgba ground) {
    c.verticalGradient(0, horizon, rgb(0x4A90D9), rgb(0xCFE8F7));
    c.verticalGradient(horizon, c.height(), ground, shade(ground, 0.75f));
    c.fillCircle(c.width() * 0.82f, c.height() * 0.16f, c.width() * 0.06f, rgb(0xFFF59D));
    for (auto [x, y, s] : {std::array{0.18f, 0.14f, 1.0f}, {0.55f, 0.22f, 0.7f}})
        for (int k = 0; k < 3; ++k)
            c.fillCircle(c.width() * (x + k * 0.05f * s), c.height() * (y - (k == 1) * 0.03f * s),
                         c.width() * 0.045f * s, rgb(0xFFFFFF, 230));
}

void drawLibraryFront(Canvas& c) {
    c.fillRect(86, 330, 340, 20, rgb(0xBDBDBD));
    c.fillRect(106, 180, 300, 150, rgb(0xD7B899));
    c.fillPolygon({{86, 182}, {256, 100}, {426, 182}}, rgb(0x9E4B3C));
    c.fillPolygon({{120, 172}, {256, 112}, {392, 172}}, rgb(0xC86A56));
    for (int i = 0; i < 6; ++i) c.fillRect(122 + i * 52.f, 196, 18, 134, rgb(0xFAFAFA));
    c.fillRoundedRect(226, 250, 60, 80, 6, rgb(0x5D4037));
    c.fillRoundedRect(196, 196, 120, 34, 6, rgb(0x1B3A4B));
    labelFont().drawCentred(c, "圖書館", 256, 213, 24, rgb(0xFFE082));
    // Each step is 10 lower and 20 narrower than the one above while starting 10 further right,
    // which keeps them all centred on x 256.
    for (int i = 0; i < 3; ++i)
        c.fillRect(86 + i * 10.f, 350 + i * 10.f, 340 - i * 20.f, 10, rgb(0xE0E0E0));
}

void drawGardenScene(Canvas& c) {
    c.fillRect(210, 210, 22, 130, rgb(0x6D4C41));
    c.fillCircle(221, 180, 70, rgb(0x388E3C));
    c.fillCircle(180, 210, 50, rgb(0x43A047));
    c.fillCircle(262, 205, 52, rgb(0x2E7D32));
    for (int i = 0; i < 12; ++i) {
        const float x = 24 + i * 42.f;
        c.fillRect(x, 300, 10, 70, rgb(0xF5F5F5));
        c.fillPolygon({{x - 1, 300}, {x + 5, 290}, {x + 11, 300}}, rgb(0xF5F5F5));
    }
    c.fillRect(0, 318, 512, 8, rgb(0xEEEEEE));
    // The seed is fixed and each flower takes one number from the generator, so another draw
    // inside the loop would change the height of the flowers after it.
    Random random(3);
    const Rgba petals[] = {rgb(0xE53935), rgb(0xFFB300), rgb(0xEC407A), rgb(0x8E24AA)};
    for (int i = 0; i < 9; ++i) {
        const float x = 40 + i * 54.f, top = 330 + random.uniform(-10, 25);
        c.strokeLine({x, top}, {x, 400}, 5, rgb(0x2E7D32));
        drawLeaf(c, {x, 385}, 30, 14, -kPi / 4, rgb(0x43A047));
        drawFlower(c, x, top, 28, 6, petals[i % 4], rgb(0xFFEB3B));
    }
}

void drawGymFront(Canvas& c) {
    c.fillRect(76, 200, 360, 150, rgb(0xB39DDB));
    c.fillDistance(
        76, 110, 436, 200,
        [](float x, float y) {
            const float d = std::hypot((x - 256) / 180, (y - 200) / 90) - 1;
            // Below the wall's top edge the function returns a positive value, meaning outside, so
            // only the upper half of the ellipse becomes the dome. At (256, 150) it gives (50 / 90
            // - 1) * 90 = -40, well inside.
            return y > 200 ? 1.0f : d * 90;
        },
        rgb(0x7E57C2));
    for (int i = 1; i < 6; ++i)
        c.strokeLine({76 + i * 60.f, 200}, {76 + i * 60.f, 350}, 3, rgb(0x9575CD));
    c.fillRoundedRect(196, 260, 120, 90, 8, rgb(0x4527A0));
    c.strokeLine({256, 262}, {256, 350}, 3, rgb(0xB39DDB));
    c.fillRoundedRect(186, 212, 140, 36, 8, rgb(0xFFFFFF));
    labelFont().drawCentred(c, "體育館", 256, 230, 26, rgb(0x4527A0));
    // A basketball in front.
    const float bx = 400, by = 370, r = 38;
    c.fillCircle(bx, by, r, rgb(0xEF6C00));
    c.strokeLine({bx - r, by}, {bx + r, by}, 3, rgb(0x3E2723));
    c.strokeLine({bx, by - r}, {bx, by + r}, 3, rgb(0x3E2723));
    // The side seams are arcs of circles centred outside the ball. With r 38 they pass about 9.5
    // either side of bx, and at 0.9 radians their ends are about 36.6 from the centre, still
    // inside the ball.
    c.strokeArc(bx - r * 1.2f, by, r * 0.95f, -0.9f, 0.9f, 3, rgb(0x3E2723));
    c.strokeArc(bx + r * 1.2f, by, r * 0.95f, kPi - 0.9f, kPi + 0.9f, 3, rgb(0x3E2723));
}

void drawLabScene(Canvas& c) {
    c.fillRect(60, 170, 392, 180, rgb(0xFFE0B2));
    c.fillRect(60, 150, 392, 26, rgb(0xE39B32));
    for (int i = 0; i < 4; ++i) {
        c.fillRect(84 + i * 94.f, 196, 60, 60, rgb(0x90CAF9));
        c.strokeRoundedRect(84 + i * 94.f, 196, 60, 60, 0, 4, rgb(0xFFFFFF));
    }
    c.fillRect(40, 330, 432, 24, rgb(0x6D4C41));
    // The flasks and the tube all end at y 330, the bench's top edge, so they have to move
    // together with the bench.
    drawFlask(c, 170, 330, 120, rgb(0x66BB6A));
    drawFlask(c, 330, 330, 90, rgb(0xAB47BC));
    c.fillRoundedRect(220, 280, 24, 50, 6, rgb(0xE1F5FE));
    c.fillRoundedRect(220, 300, 24, 30, 6, rgb(0x29B6F6));
}

// A string of triangular flags from a to b.
void drawBunting(Canvas& c, Point a, Point b, float sag, int flags) {
    const Rgba colours[] = {rgb(0xE53935), rgb(0xFDD835), rgb(0x1E88E5), rgb(0x43A047)};
    std::vector<Point> line;
    // flags + 1 points make flags spans, so line[i + 1] below stays in range. flags is a divisor
    // and must be at least 1.
    for (int i = 0; i <= flags; ++i) {
        const float t = float(i) / flags;
        // The added term is a parabola that is 0 at both ends and sag in the middle: with sag 30,
        // the point a quarter of the way along hangs 22.5 low.
        line.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + sag * 4 * t * (1 - t)});
    }
    c.strokePolyline(line, 2, rgb(0x424242));
    for (int i = 0; i < flags; ++i) {
        const Point p = line[i], q = line[i + 1];
        c.fillPolygon({p, q, {(p.x + q.x) / 2, (p.y + q.y) / 2 + 26}}, colours[i % 4]);
    }
}

}  // namespace

void drawPointCover(Canvas& c, PointKind kind) {
    drawSkyAndGround(c, 330, rgb(0x7CB342));
    struct Caption {
        const char* chinese;
        const char* english;
        Rgba band;
    };
    // The pointers start out null, and drawCaptionBand takes them as std::string, which can't be
    // built from null. A new PointKind therefore needs its own case here that sets the caption.
    Caption caption{};
    switch (kind) {
        case PointKind::Library:
            drawLibraryFront(c);
            caption = {"圖書館", "Library", rgb(0x8E3B2F, 220)};
            break;
        case PointKind::Garden:
            drawGardenScene(c);
            caption = {"花園", "Garden", rgb(0x2E7D32, 220)};
            break;
        case PointKind::Gym:
            drawGymFront(c);
            caption = {"體育館", "Gym", rgb(0x4527A0, 220)};
            break;
        case PointKind::Lab:
            drawLabScene(c);
            caption = {"實驗室", "Lab", rgb(0xBF6C00, 220)};
            break;
    }
    drawCaptionBand(c, 412, caption.chinese, caption.english, caption.band);
}

void drawSportsDayNews(Canvas& c) {
    drawSkyAndGround(c, 150, rgb(0xC0573C));
    // Running lanes converging towards the horizon.
    for (int lane = -4; lane <= 4; ++lane)
        c.strokeLine({320 + lane * 12.f, 150}, {320 + lane * 110.f, 360}, 3, rgb(0xFFFFFF));
    c.fillRect(0, 135, 640, 15, rgb(0x66BB6A));
    c.strokeLine({40, 90}, {40, 150}, 6, rgb(0x5D4037));
    c.strokeLine({600, 90}, {600, 150}, 6, rgb(0x5D4037));
    // The line is tied just below the post tops at y 90 and covers 560 in 14 flags, 40 each. Its
    // lowest point is at y 122.
    drawBunting(c, {40, 92}, {600, 92}, 30, 14);
    c.fillRect(110, 215, 420, 12, rgb(0xFFFFFF));
    c.fillRect(110, 215, 420, 4, rgb(0xE53935));
    drawCaptionBand(c, 280, "運動會", "Sports Day", rgb(0xB71C1C, 210));
}

void drawReadingWeekNews(Canvas& c) {
    c.verticalGradient(0, 360, rgb(0xFFF3E0), rgb(0xFFCC80));
    const Rgba spines[] = {rgb(0xC62828), rgb(0x1565C0), rgb(0x2E7D32), rgb(0xF9A825),
                           rgb(0x6A1B9A), rgb(0x00838F), rgb(0xD84315)};
    Random random(9);
    for (int shelf = 0; shelf < 2; ++shelf) {
        const float bottom = 130 + shelf * 115.f;
        c.fillRect(30, bottom, 580, 12, rgb(0x6D4C41));
        // A book is at least 14 wide, so x keeps advancing and the loop ends; that minimum also
        // keeps the title strip, w - 8, at 6 or more. The colour index runs from 0 to 6, matching
        // the seven spines, so change both together.
        for (float x = 40; x < 600;) {
            const float w = random.uniform(14, 30), h = random.uniform(60, 95);
            c.fillRect(x, bottom - h, w - 2, h, spines[random.range(0, 6)]);
            c.fillRect(x + 3, bottom - h + 10, w - 8, 4, rgb(0xFFFFFF, 160));
            x += w;
        }
    }
    drawCaptionBand(c, 280, "閱讀週", "Reading Week", rgb(0x4E342E, 215));
}

void drawNatureExtension(Canvas& c) {
    c.verticalGradient(0, 360, rgb(0xDCEDC8), rgb(0x7CB342));
    drawLeaf(c, {60, 300}, 230, 120, -0.7f, rgb(0x388E3C));
    // An angle beyond a right angle leans the leaf left: this tip lands near (447, 171), under the
    // glass, whose translucent disc is drawn later and lets it show through.
    drawLeaf(c, {580, 320}, 200, 100, -2.3f, rgb(0x689F38));
    drawLeaf(c, {300, 330}, 150, 70, -1.6f, rgb(0x2E7D32));
    // A magnifying glass over the leaves.
    c.fillCircle(430, 150, 70, rgb(0xE1F5FE, 120));
    c.strokeCircle(430, 150, 70, 14, rgb(0x455A64));
    c.strokeLine({480, 200}, {560, 280}, 22, rgb(0x5D4037));
    labelFont().drawCentred(c, "自然探索", 180, 70, 54, rgb(0x1B5E20));
    labelFont().drawCentred(c, "Nature Explorer", 180, 125, 32, rgb(0x33691E));
}

void drawScienceExtension(Canvas& c) {
    c.verticalGradient(0, 360, rgb(0x1A237E), rgb(0x283593));
    Random random(4);
    for (int i = 0; i < 50; ++i)
        c.fillCircle(random.uniform(0, 640), random.uniform(0, 360), random.uniform(1, 2.5f),
                     rgb(0xFFFFFF, 200));
    const Point atom{470, 170};
    // Three copies of one orbit, each turned 60 degrees from the last. ellipseOutline repeats its
    // first point, so each line closes.
    for (int k = 0; k < 3; ++k)
        c.strokePolyline(ellipseOutline(atom, 120, 40, k * kPi / 3), 5, rgb(0x80DEEA));
    c.fillCircle(atom.x, atom.y, 22, rgb(0xFF7043));
    for (int k = 0; k < 3; ++k) {
        const float a = k * kPi / 3;
        // An electron sits at the end of each orbit's long axis, so 120 must match the radius
        // above; for k = 1 that is about (530, 274).
        c.fillCircle(atom.x + 120 * std::cos(a), atom.y + 120 * std::sin(a), 10, rgb(0xFFF176));
    }
    drawFlask(c, 130, 330, 150, rgb(0x76FF03));
    labelFont().drawCentred(c, "科學小實驗", 260, 60, 50, rgb(0xFFFFFF));
    labelFont().drawCentred(c, "Little Science", 260, 110, 30, rgb(0xB3E5FC));
}

void drawInfoCard(Canvas& c) {
    c.verticalGradient(0, 512, rgb(0xE8F5E9), rgb(0xC8E6C9));
    c.fillRoundedRect(44, 44, 432, 432, 28, rgb(0x000000, 45));
    c.fillRoundedRect(36, 36, 432, 432, 28, rgb(0xFFFFFF));
    c.fillRoundedRect(36, 36, 432, 80, 28, rgb(0x43A047));
    // The header's rounded rectangle also rounds its lower corners; this strip squares them off
    // where the green meets the white card.
    c.fillRect(36, 90, 432, 26, rgb(0x43A047));
    labelFont().drawCentred(c, "知識卡  Info Card", 252, 76, 34, rgb(0xFFFFFF));
    drawLeaf(c, {130, 300}, 230, 120, -0.75f, rgb(0x66BB6A));
    labelFont().drawCentred(c, "葉子 Leaf", 252, 360, 36, rgb(0x1B5E20));
    labelFont().drawCentred(c, "葉子用陽光製造養分。", 252, 405, 24, rgb(0x37474F));
    labelFont().drawCentred(c, "Leaves make food from sunlight.", 252, 440, 22, rgb(0x546E7A));
}

}  // namespace democontent
