// The info cards: a coloured header, a drawing of the card's subject, its name and one fact in
// Chinese and English.
#include <cmath>
#include <numbers>

#include "tools/democontent/artwork.h"

namespace democontent {
namespace {

// Paints bilingual info cards from fixed coordinates laid out for a 512 by 512 canvas. The public
// function picks a header colour, a title, a subject drawing and three lines of text for the
// topic, and drawCard stacks them: tinted background, shadow, white card, header, subject, text.
// Later shapes cover earlier ones, so the order of calls is the depth order. Subjects draw
// straight into the card and have to keep between the header's lower edge at y = 116 and the name
// at y = 360.
constexpr float kPi = std::numbers::pi_v<float>;

// Holds bare pointers, so the strings must outlive the drawCard call; the callers pass literals.
struct CardText {
    const char* name;         // "葉子 Leaf"
    const char* factChinese;  // one sentence
    const char* factEnglish;
};

void drawLeafSubject(Canvas& c) {
    drawLeaf(c, {130, 300}, 230, 120, -0.75f, rgb(0x66BB6A));
}

// A school gate: two brick pillars, an arched name board with the badge, iron bars between,
// the school building behind.
void drawGateSubject(Canvas& c) {
    c.fillRect(60, 150, 384, 170, rgb(0xE3F2FD));
    c.fillRect(130, 170, 244, 110, rgb(0xFFE0B2));
    for (int i = 0; i < 5; ++i) c.fillRect(146 + i * 46.f, 188, 26, 30, rgb(0x90CAF9));
    c.fillRect(60, 300, 384, 22, rgb(0xBDBDBD));
    const Rgba brick = rgb(0xB5533C), mortar = rgb(0xE8C4B0);
    for (float x : {78.f, 382.f}) {
        c.fillRect(x, 168, 44, 150, brick);
        for (int row = 0; row < 7; ++row) c.fillRect(x, 180 + row * 20.f, 44, 2, mortar);
        c.fillRect(x - 6, 160, 56, 12, rgb(0x8D3A2A));
    }
    // Thirteen bars step by 20 from x = 132 to x = 372, which keeps them inside the opening
    // between the pillars, 122 to 382. Each spike is centred on x + 3, the middle of its 6 px bar.
    for (int i = 0; i < 13; ++i) {
        const float x = 132 + i * 20.f;
        c.fillRect(x, 240, 6, 76, rgb(0x37474F));
        c.fillPolygon({{x - 2, 240}, {x + 3, 230}, {x + 8, 240}}, rgb(0x37474F));
    }
    c.fillRect(122, 268, 260, 6, rgb(0x37474F));
    c.fillDistance(
        100, 132, 404, 206,
        [](float x, float y) {
            // The hypot term minus 1 is a ratio, not a length. Multiplying by the radius 80 turns
            // it into rough pixels, which the half-pixel edge test of fillDistance needs.
            const float outer = std::hypot((x - 252) / 152, (y - 214) / 80) - 1;
            return std::max(outer * 80, 170 - y);
        },
        rgb(0x1B5E20));
    c.fillCircle(252, 160, 20, rgb(0xFFD54F));
    c.strokeCircle(252, 160, 20, 3, rgb(0xFFFFFF));
    labelFont().drawCentred(c, "校門", 252, 190, 24, rgb(0xFFFFFF));
}

// A flower on its stem with two leaves, and a bee on its way to it.
void drawFlowerSubject(Canvas& c) {
    c.strokeLine({252, 230}, {252, 330}, 8, rgb(0x2E7D32));
    drawLeaf(c, {252, 300}, 70, 30, -0.6f, rgb(0x43A047));
    // Taking the angle as -pi + 0.6 mirrors the -0.6 of the first leaf, so the pair spreads evenly
    // to both sides of the stem.
    drawLeaf(c, {252, 315}, 70, 30, -kPi + 0.6f, rgb(0x43A047));
    drawFlower(c, 252, 210, 78, 8, rgb(0xEC407A), rgb(0xFFC107));
    const float bx = 390, by = 170;
    c.fillEllipse(bx - 6, by - 20, 16, 12, rgb(0xE1F5FE, 230));
    c.fillEllipse(bx + 8, by - 22, 16, 12, rgb(0xE1F5FE, 230));
    // The body comes after the wings to hide their roots, and before the stripes and head that lie
    // on it.
    c.fillEllipse(bx, by, 26, 17, rgb(0xFFCA28));
    for (float dx : {-8.f, 4.f, 16.f}) c.fillRect(bx + dx - 3, by - 16, 6, 32, rgb(0x212121));
    c.fillCircle(bx - 26, by - 2, 10, rgb(0x212121));
    c.strokePolyline(
        {{bx - 40, by + 10}, {bx - 60, by + 20}, {bx - 80, by + 12}, {bx - 100, by + 24}}, 2.5f,
        rgb(0x90A4AE));
}

// A wooden park bench under a tree.
void drawBenchSubject(Canvas& c) {
    c.fillEllipse(252, 326, 190, 14, rgb(0x000000, 35));
    c.fillRect(392, 200, 18, 126, rgb(0x6D4C41));
    c.fillCircle(400, 180, 48, rgb(0x43A047));
    c.fillCircle(366, 204, 32, rgb(0x388E3C));
    const Rgba wood = rgb(0xA1662F), iron = rgb(0x37474F);
    for (float x : {120.f, 330.f}) {
        c.fillRect(x, 250, 12, 74, iron);
        c.fillRect(x + 6, 190, 8, 62, iron);
    }
    for (int i = 0; i < 3; ++i) c.fillRoundedRect(96, 186 + i * 22.f, 266, 14, 4, wood);
    c.fillRoundedRect(88, 252, 282, 16, 4, shade(wood, 0.85f));
    c.fillRoundedRect(92, 270, 274, 10, 3, shade(wood, 0.7f));
}

// Everything is centred on x = 252, the middle of the white card (36 + 432 / 2), not on the canvas
// centre 256, because the shadow sticks out 8 px to the right and below.
void drawCard(Canvas& c, Rgba header, const char* title, void (*subject)(Canvas&),
              const CardText& text) {
    c.verticalGradient(0, 512, mix(header, rgb(0xFFFFFF), 0.85f), mix(header, rgb(0xFFFFFF), 0.7f));
    c.fillRoundedRect(44, 44, 432, 432, 28, rgb(0x000000, 45));
    c.fillRoundedRect(36, 36, 432, 432, 28, rgb(0xFFFFFF));
    c.fillRoundedRect(36, 36, 432, 80, 28, header);
    // The header's rounded lower corners start to curve at y = 88. This plain strip from 90 to 116
    // squares them off, so only the top corners stay round.
    c.fillRect(36, 90, 432, 26, header);
    labelFont().drawCentred(c, title, 252, 76, 34, rgb(0xFFFFFF));
    subject(c);
    labelFont().drawCentred(c, text.name, 252, 360, 36, shade(header, 0.5f));
    labelFont().drawCentred(c, text.factChinese, 252, 405, 24, rgb(0x37474F));
    labelFont().drawCentred(c, text.factEnglish, 252, 440, 22, rgb(0x546E7A));
}

}  // namespace

// A new topic needs its own case here: there is no default, and a value without a case leaves the
// canvas untouched.
void drawInfoCard(Canvas& c, CardTopic topic) {
    switch (topic) {
        case CardTopic::Leaf:
            return drawCard(
                c, rgb(0x43A047), "知識卡  Info Card", drawLeafSubject,
                {"葉子 Leaf", "葉子用陽光製造養分。", "Leaves make food from sunlight."});
        case CardTopic::Gate:
            return drawCard(
                c, rgb(0x1B5E20), "校門  School Gate", drawGateSubject,
                {"校門 School Gate", "校門建於一九八八年。", "The gate was built in 1988."});
        case CardTopic::Flower:
            return drawCard(c, rgb(0xD81B60), "知識卡  Info Card", drawFlowerSubject,
                            {"花 Flower", "蜜蜂最喜歡拜訪花。", "Bees love to visit flowers."});
        case CardTopic::Bench:
            return drawCard(
                c, rgb(0x8D6E63), "知識卡  Info Card", drawBenchSubject,
                {"長椅 Bench", "在公園裡可以坐下來休息。", "Sit and rest in the park."});
    }
}

}  // namespace democontent
