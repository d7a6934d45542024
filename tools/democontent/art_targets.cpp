// Printable image targets. A tracker finds a target by its corners and edges, so each one is
// busy, high in contrast and unlike the others: a field of random shapes in its own palette, a
// bold motif in the middle, and a black frame.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/democontent/artwork.h"
#include "tools/democontent/random.h"

namespace democontent {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Rgba kInk = rgb(0x111111);

// Scatters count shapes whose kind, place, size and colour come from one generator. Adding or
// removing a draw therefore changes the shapes after it and the look of every target. The palette
// must not be empty.
void drawShapeField(Canvas& c, Random& random, const std::vector<Rgba>& palette, int count) {
    const auto pick = [&] { return palette[random.range(0, int(palette.size()) - 1)]; };
    for (int i = 0; i < count; ++i) {
        // This point is a rectangle's corner, a circle's centre, a triangle's corner or a line's
        // start, so shapes may run over the edge, where the canvas clips them.
        const float x = random.uniform(0, float(c.width())),
                    y = random.uniform(0, float(c.height()));
        const float s = random.uniform(8, 46);
        switch (random.range(0, 3)) {
            case 0:
                c.fillRect(x, y, s, random.uniform(6, 40), pick());
                break;
            case 1:
                c.fillCircle(x, y, s / 2, pick());
                break;
            case 2: {
                const float a = random.uniform(0, 2 * kPi);
                // The other two corners lie s away from the first, 2.1 radians or about 120
                // degrees apart, which gives a flat triangle in a random direction.
                c.fillPolygon({{x, y},
                               {x + s * std::cos(a), y + s * std::sin(a)},
                               {x + s * std::cos(a + 2.1f), y + s * std::sin(a + 2.1f)}},
                              pick());
                break;
            }
            default:
                c.strokeLine({x, y}, {x + random.uniform(-60, 60), y + random.uniform(-60, 60)},
                             random.uniform(3, 8), pick());
        }
    }
}

void drawBench(Canvas& c, float cx, float cy) {
    const Rgba wood = rgb(0x8D5524);
    // Slats 20 high at a pitch of 30 leave gaps of 10, and the dark uprights are drawn afterwards
    // so that they cross them.
    for (int k = 0; k < 3; ++k) c.fillRect(cx - 130, cy - 100 + k * 30.f, 260, 20, wood);
    c.fillRect(cx - 150, cy + 5, 300, 24, wood);
    for (float side : {-1.0f, 1.0f}) {
        c.fillRect(cx + side * 110 - 8, cy - 110, 16, 120, kInk);
        // The legs start under the uprights and splay outwards by 15 pixels on the way down.
        c.fillPolygon({{cx + side * 110 - 8, cy + 29},
                       {cx + side * 110 + 8, cy + 29},
                       {cx + side * 125 + 8, cy + 100},
                       {cx + side * 125 - 8, cy + 100}},
                      kInk);
    }
    c.strokeLine({cx - 150, cy + 17}, {cx + 150, cy + 17}, 3, kInk);
}

void drawClock(Canvas& c, float cx, float cy) {
    const float r = 110;
    c.fillCircle(cx, cy, r + 12, kInk);
    c.fillCircle(cx, cy, r, rgb(0xFFFFFF));
    for (int i = 0; i < 60; ++i) {
        // Ticks are 6 degrees apart. Starting at three o'clock rather than twelve makes no
        // difference, since every fifth tick is a long one either way.
        const float a = i * kPi / 30;
        const float inner = i % 5 == 0 ? r - 18 : r - 8;
        c.strokeLine({cx + inner * std::cos(a), cy + inner * std::sin(a)},
                     {cx + (r - 3) * std::cos(a), cy + (r - 3) * std::sin(a)}, i % 5 == 0 ? 5 : 2,
                     kInk);
    }
    const char* numbers[] = {"12", "3", "6", "9"};
    for (int i = 0; i < 4; ++i) {
        // With y pointing down, angles grow clockwise and -pi / 2 is the top, so quarter turns
        // match the order 12, 3, 6, 9.
        const float a = -kPi / 2 + i * kPi / 2;
        labelFont().drawCentred(c, numbers[i], cx + (r - 38) * std::cos(a),
                                cy + (r - 38) * std::sin(a), 26, kInk);
    }
    // The hands show ten past ten: the hour hand at 210 degrees and the minute hand at -30, mirror
    // images pointing up to the left and right.
    const float hour = -kPi / 2 + 2 * kPi * (10.0f / 12),
                minute = -kPi / 2 + 2 * kPi * (10.0f / 60);
    c.strokeLine({cx, cy}, {cx + 55 * std::cos(hour), cy + 55 * std::sin(hour)}, 10, kInk);
    c.strokeLine({cx, cy}, {cx + 85 * std::cos(minute), cy + 85 * std::sin(minute)}, 6, kInk);
    c.fillCircle(cx, cy, 9, rgb(0xD50000));
}

struct TargetStyle {
    uint32_t seed;
    // Needs at least four colours, as drawImageTarget() paints the background with the one at
    // index 3.
    std::vector<Rgba> palette;
    const char* chinese;
    const char* english;
};

TargetStyle styleOf(TargetMotif motif) {
    switch (motif) {
        case TargetMotif::Leaf:
            return {101,
                    {rgb(0x1B5E20), rgb(0xFFEB3B), kInk, rgb(0xFFFFFF), rgb(0x00BFA5)},
                    "葉子",
                    "leaf"};
        case TargetMotif::Flower:
            return {202,
                    {rgb(0xD50000), rgb(0xFF80AB), kInk, rgb(0xFFFFFF), rgb(0x6200EA)},
                    "花",
                    "flower"};
        case TargetMotif::Bench:
            return {303,
                    {rgb(0xFF6D00), rgb(0x0091EA), kInk, rgb(0xFFFFFF), rgb(0x795548)},
                    "長椅",
                    "bench"};
        case TargetMotif::Clock:
            return {404,
                    {rgb(0x304FFE), rgb(0xFFD600), kInk, rgb(0xFFFFFF), rgb(0xC51162)},
                    "時鐘",
                    "clock"};
    }
    // A new motif needs a case here as well as in drawImageTarget(), which reads the palette and
    // both names without checking them.
    return {};
}

}  // namespace

// Paints from back to front: background, shape field, a white disc that clears room for the motif,
// the motif, then the frame and name plate over any shapes that reach them.
void drawImageTarget(Canvas& c, TargetMotif motif) {
    const TargetStyle style = styleOf(motif);
    Random random(style.seed);
    c.fillRect(0, 0, float(c.width()), float(c.height()), style.palette[3]);
    drawShapeField(c, random, style.palette, 420);
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f - 10;
    c.fillCircle(cx, cy, 150, rgb(0xFFFFFF));
    c.strokeCircle(cx, cy, 150, 10, kInk);
    switch (motif) {
        case TargetMotif::Leaf:
            // The negative angle turns the leaf upwards, from its base at the lower left to a tip
            // at the upper right, roughly centred in the disc.
            drawLeaf(c, {cx - 100, cy + 90}, 260, 140, -0.72f, rgb(0x2E7D32));
            break;
        case TargetMotif::Flower:
            drawFlower(c, cx, cy, 120, 8, rgb(0xE91E63), kInk);
            drawFlower(c, cx, cy, 60, 6, rgb(0xFFC107), rgb(0xD50000));
            break;
        case TargetMotif::Bench:
            drawBench(c, cx, cy);
            break;
        case TargetMotif::Clock:
            drawClock(c, cx, cy);
            break;
    }
    // A stroke 24 wide centred 12 pixels in covers exactly the outer 24 pixels along each side.
    c.strokeRoundedRect(12, 12, c.width() - 24.0f, c.height() - 24.0f, 0, 24, kInk);
    const std::string name = std::string(style.chinese) + " " + style.english;
    // The plate leaves 12 pixels on each side of the text, and its right and bottom edges meet the
    // inside of the frame.
    const float w = labelFont().measure(name, 26) + 24;
    c.fillRect(c.width() - 24 - w, c.height() - 70.0f, w, 46, kInk);
    labelFont().drawCentred(c, name, c.width() - 24 - w / 2, c.height() - 47.0f, 26, rgb(0xFFFFFF));
}

}  // namespace democontent
