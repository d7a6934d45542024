// Point covers, news pictures and extension covers.
#include <array>
#include <cmath>
#include <numbers>

#include "tools/democontent/artwork.h"
#include "tools/democontent/random.h"

namespace democontent {
namespace {

// Paints place covers, laid out for 512 by 512, and news and extension pictures, laid out for 640
// by 360. A cover starts with a shared sky and ground, adds one scene and ends with a caption band
// over the lower part; the other pictures build their own scenes, some on the same backdrop.
// Shapes are painted from far to near. Where a scene varies its sizes or colours, it creates its
// random generator locally from a fixed number, because the media check compares stored pictures
// byte for byte with a fresh render.
constexpr float kPi = std::numbers::pi_v<float>;

// The horizon is in pixels, but sun and clouds are fractions of the canvas size, so the backdrop
// suits both formats: the sun's centre is at x = 420 on a 512 px canvas and at 525 on 640.
void drawSkyAndGround(Canvas& c, int horizon, Rgba ground) {
    c.verticalGradient(0, horizon, rgb(0x4A90D9), rgb(0xCFE8F7));
    c.verticalGradient(horizon, c.height(), ground, shade(ground, 0.75f));
    c.fillCircle(c.width() * 0.82f, c.height() * 0.16f, c.width() * 0.06f, rgb(0xFFF59D));
    // Each row is one cloud: x and y as fractions of the canvas, then a size factor. Its three
    // puffs overlap because their step of 0.05 is less than their diameter of 0.09. At 512 px the
    // first cloud has puffs at x = 92, 118 and 143 with radius 23, and only the middle one (k ==
    // 1) is raised.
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
    // The door and the name board come after the columns because they overlap the inner ones.
    c.fillRoundedRect(226, 250, 60, 80, 6, rgb(0x5D4037));
    c.fillRoundedRect(196, 196, 120, 34, 6, rgb(0x1B3A4B));
    labelFont().drawCentred(c, "圖書館", 256, 213, 24, rgb(0xFFE082));
    // Moving 10 px right while losing 20 px of width keeps every step centred on x = 256: the
    // widths are 340, 320 and 300.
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
    // The generator is created anew in each call, so the flower heights repeat exactly. Another
    // number, or an extra draw before the loop, changes the picture.
    Random random(3);
    const Rgba petals[] = {rgb(0xE53935), rgb(0xFFB300), rgb(0xEC407A), rgb(0x8E24AA)};
    for (int i = 0; i < 9; ++i) {
        // The tops fall roughly between y = 320 and 355, while all stems end at 400, above the
        // caption band that starts at 412.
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
            // The scene needs only the upper half of the ellipse. The value 1 for points below y =
            // 200 counts as outside, since fillDistance fills only below half a pixel; elsewhere
            // the factor 90 turns the ratio into rough pixels.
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
    // The side seams are arcs of circles centred outside the ball. With a centre 1.2 r away and a
    // radius of 0.95 r, the curve passes 0.25 r from the ball's centre, and at 0.9 radians its
    // ends are about 0.96 r away, just inside the outline.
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
    // The second number is the height of the flask's foot, and 330 is the top edge of the bench,
    // so glassware and bench have to move together.
    drawFlask(c, 170, 330, 120, rgb(0x66BB6A));
    drawFlask(c, 330, 330, 90, rgb(0xAB47BC));
    c.fillRoundedRect(220, 280, 24, 50, 6, rgb(0xE1F5FE));
    c.fillRoundedRect(220, 300, 24, 30, 6, rgb(0x29B6F6));
}

// A string of triangular flags from a to b.
void drawBunting(Canvas& c, Point a, Point b, float sag, int flags) {
    const Rgba colours[] = {rgb(0xE53935), rgb(0xFDD835), rgb(0x1E88E5), rgb(0x43A047)};
    std::vector<Point> line;
    // Runs to flags inclusive, giving one point more than there are flags, so line[i + 1] below
    // stays in range. There must be at least one flag, because t divides by the count.
    for (int i = 0; i <= flags; ++i) {
        const float t = float(i) / flags;
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle, so sag is the drop in pixels
        // at mid-string: with ends at y = 92 and a sag of 30, the middle hangs at 122.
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
    // Starts with null text pointers, and drawCaptionBand takes std::string, which can't be built
    // from null. Each kind therefore needs a case that sets the caption.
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
    // Painted after the lanes, so it covers anything their upper ends put above the horizon at y =
    // 150.
    c.fillRect(0, 135, 640, 15, rgb(0x66BB6A));
    c.strokeLine({40, 90}, {40, 150}, 6, rgb(0x5D4037));
    c.strokeLine({600, 90}, {600, 150}, 6, rgb(0x5D4037));
    // Fourteen flags over 560 px are 40 px wide each. The lowest tips reach about y = 148, just
    // above the track.
    drawBunting(c, {40, 92}, {600, 92}, 30, 14);
    c.fillRect(110, 215, 420, 12, rgb(0xFFFFFF));
    c.fillRect(110, 215, 420, 4, rgb(0xE53935));
    drawCaptionBand(c, 280, "運動會", "Sports Day", rgb(0xB71C1C, 210));
}

void drawReadingWeekNews(Canvas& c) {
    c.verticalGradient(0, 360, rgb(0xFFF3E0), rgb(0xFFCC80));
    const Rgba spines[] = {rgb(0xC62828), rgb(0x1565C0), rgb(0x2E7D32), rgb(0xF9A825),
                           rgb(0x6A1B9A), rgb(0x00838F), rgb(0xD84315)};
    // One generator serves both shelves, so each draw depends on all earlier ones. Adding,
    // removing or reordering a draw changes every book after it.
    Random random(9);
    for (int shelf = 0; shelf < 2; ++shelf) {
        const float bottom = 130 + shelf * 115.f;
        c.fillRect(30, bottom, 580, 12, rgb(0x6D4C41));
        for (float x = 40; x < 600;) {
            // The width is drawn before the height, since declarators are evaluated left to right.
            const float w = random.uniform(14, 30), h = random.uniform(60, 95);
            // The spine is 2 px narrower than its slot to leave a gap between books. The bounds 0
            // and 6 are the first and last index of the seven colours and have to change with the
            // table.
            c.fillRect(x, bottom - h, w - 2, h, spines[random.range(0, 6)]);
            c.fillRect(x + 3, bottom - h + 10, w - 8, 4, rgb(0xFFFFFF, 160));
            x += w;
        }
    }
    drawCaptionBand(c, 280, "閱讀週", "Reading Week", rgb(0x4E342E, 215));
}

// English picture books: a stack of books beside an open one whose pages show a sun over a
// house and "ABC".
void drawPictureBookExtension(Canvas& c) {
    c.verticalGradient(0, 360, rgb(0xFFF8E1), rgb(0xFFE082));
    c.fillRect(0, 300, 640, 60, rgb(0xA1887F));
    const Rgba covers[] = {rgb(0x1E88E5), rgb(0xE53935), rgb(0x43A047), rgb(0x8E24AA)};
    for (int i = 0; i < 4; ++i) {
        // The stack grows upwards: 24 px books in steps of 26 leave 2 px between them, and every
        // second one is shifted 10 px to the right.
        const float y = 280 - i * 26.f, x = 40 + (i % 2) * 10.f;
        c.fillRoundedRect(x, y, 170, 24, 4, covers[i]);
        c.fillRect(x + 150, y + 3, 16, 18, rgb(0xFFFDF5));
    }
    const float cx = 440, top = 150;
    c.fillPolygon({{cx - 165, top - 10},
                   {cx, top + 8},
                   {cx + 165, top - 10},
                   {cx + 165, top + 150},
                   {cx, top + 168},
                   {cx - 165, top + 150}},
                  rgb(0xC62828));
    c.fillPolygon({{cx - 156, top - 22}, {cx - 4, top}, {cx - 4, top + 156}, {cx - 156, top + 136}},
                  rgb(0xFFFDF5));
    c.fillPolygon({{cx + 156, top - 22}, {cx + 4, top}, {cx + 4, top + 156}, {cx + 156, top + 136}},
                  rgb(0xFFFDF5));
    // Left page: a house under the sun.
    c.fillCircle(cx - 120, top + 20, 16, rgb(0xFFB300));
    // Wall, roof and door share the centre cx - 75, and the wall ends at top + 120, where the
    // grass begins.
    c.fillRect(cx - 110, top + 70, 70, 50, rgb(0x64B5F6));
    c.fillPolygon({{cx - 118, top + 72}, {cx - 75, top + 36}, {cx - 32, top + 72}}, rgb(0xE53935));
    c.fillRect(cx - 84, top + 92, 18, 28, rgb(0x6D4C41));
    c.fillRect(cx - 150, top + 120, 140, 8, rgb(0x66BB6A));
    // Right page: big letters.
    labelFont().drawCentred(c, "ABC", cx + 78, top + 50, 44, rgb(0x1565C0));
    for (int i = 0; i < 3; ++i)
        c.strokeLine({cx + 26, top + 96 + i * 16.f}, {cx + 136, top + 92 + i * 16.f}, 4,
                     rgb(0xB0BEC5));
    labelFont().drawCentred(c, "英語繪本", 320, 56, 52, rgb(0x4E342E));
    labelFont().drawCentred(c, "English Picture Books", 320, 108, 30, rgb(0x6D4C41));
}

// Growing a plant at home: a seedling in a cup of soil, a watering can pouring on it and the
// sun.
void drawGrowAPlantExtension(Canvas& c) {
    drawSkyAndGround(c, 290, rgb(0x8D6E63));
    c.fillRect(0, 284, 640, 10, rgb(0xD7CCC8));
    const float cx = 230;
    c.fillPolygon({{cx - 70, 190}, {cx + 70, 190}, {cx + 54, 290}, {cx - 54, 290}}, rgb(0xFFFFFF));
    // The outline is left open at the top, because the ellipse of soil, as wide as the cup's
    // mouth, forms the rim.
    c.strokePolyline({{cx - 70, 190}, {cx - 54, 290}, {cx + 54, 290}, {cx + 70, 190}}, 4,
                     rgb(0x90A4AE));
    c.fillEllipse(cx, 190, 70, 12, rgb(0x5D4037));
    c.strokePolyline({{cx, 190}, {cx - 4, 160}, {cx + 2, 120}}, 7, rgb(0x558B2F));
    drawLeaf(c, {cx - 2, 150}, 70, 34, -kPi + 0.5f, rgb(0x7CB342));
    drawLeaf(c, {cx + 2, 124}, 80, 38, -0.5f, rgb(0x8BC34A));
    // The watering can, tipped towards the cup, and its drops.
    const float wx = 440, wy = 150;
    c.fillRoundedRect(wx - 50, wy - 36, 100, 72, 14, rgb(0x26A69A));
    c.strokeArc(wx, wy - 36, 34, kPi, 2 * kPi, 9, rgb(0x00897B));
    c.strokeLine({wx - 46, wy - 10}, {wx - 110, wy - 44}, 12, rgb(0x26A69A));
    c.fillEllipse(wx - 116, wy - 46, 12, 16, rgb(0x00897B));
    // The drops fall left and down from the spout, from (308, 130) to (260, 194), so the last one
    // lands on the soil, which spans x = 160 to 300 at y = 190. Moving the cup or the can breaks
    // this aim.
    for (int i = 0; i < 5; ++i)
        c.fillEllipse(wx - 132 - i * 12.f, wy - 20 + i * 16.f, 4, 7, rgb(0x4FC3F7));
    // The panel is centred on x = 470 (350 + 240 / 2), the centre used for both lines of text.
    c.fillRoundedRect(350, 232, 240, 112, 18, rgb(0x33691E, 215));
    labelFont().drawCentred(c, "在家種植物", 470, 270, 40, rgb(0xFFFFFF));
    labelFont().drawCentred(c, "Grow a Plant", 470, 318, 28, rgb(0xFFF9C4));
}

}  // namespace democontent
