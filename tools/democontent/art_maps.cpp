// The two campus map pictures. Building positions on the main map are listed in README.md so
// the demo school's data can place its point markers on them.
#include <array>
#include <cmath>
#include <numbers>

#include "tools/democontent/artwork.h"
#include "tools/democontent/random.h"

namespace democontent {
namespace {

const Rgba kPath = rgb(0xEADBB8);
const Rgba kPathEdge = rgb(0xC9B58C);

// x and y are the top left corner of the roof in map pixels, w and h its size. The text pointers
// are not owned; the ones used here are string literals.
struct Building {
    float x, y, w, h;
    Rgba roof;
    const char* chinese;
    const char* english;
};

// The lighter panel is inset by 10 a side, so w and h must be more than 20. The label is centred
// 30 below the roof and at size 26 reaches about 50 below it; leave that strip free.
void drawBuildingFromAbove(Canvas& c, const Building& b) {
    c.fillRect(b.x + 10, b.y + 10, b.w, b.h, rgb(0x000000, 60));
    c.fillRect(b.x, b.y, b.w, b.h, b.roof);
    c.fillRect(b.x + 10, b.y + 10, b.w - 20, b.h - 20, shade(b.roof, 1.1f));
    c.strokeLine({b.x + 10, b.y + b.h / 2}, {b.x + b.w - 10, b.y + b.h / 2}, 4,
                 shade(b.roof, 0.8f));
    c.strokeRoundedRect(b.x, b.y, b.w, b.h, 0, 3, shade(b.roof, 0.6f));
    drawLabel(c, b.x + b.w / 2, b.y + b.h + 30, b.chinese, b.english, 26);
}

void drawPath(Canvas& c, const std::vector<Point>& points, float width) {
    // The wider stroke goes first and shows as a border of 3 a side. Where paths cross, the later
    // call's border is painted over the earlier path.
    c.strokePolyline(points, width + 6, kPathEdge);
    c.strokePolyline(points, width, kPath);
}

void drawTitle(Canvas& c, const std::string& chinese, const std::string& english) {
    const std::string title = chinese + "  " + english;
    const float width = labelFont().measure(title, 40) + 48;
    c.fillRoundedRect(40, 36, width, 70, 16, rgb(0xFFFFFF, 235));
    c.strokeRoundedRect(40, 36, width, 70, 16, 3, rgb(0x37474F));
    labelFont().drawCentred(c, title, 40 + width / 2, 71, 40, rgb(0x1B3A4B));
}

void drawCompass(Canvas& c, float cx, float cy) {
    c.fillCircle(cx, cy, 44, rgb(0xFFFFFF, 220));
    c.strokeCircle(cx, cy, 44, 3, rgb(0x37474F));
    c.fillPolygon({{cx, cy - 38}, {cx + 11, cy}, {cx - 11, cy}}, rgb(0xC62828));
    c.fillPolygon({{cx, cy + 38}, {cx + 11, cy}, {cx - 11, cy}}, rgb(0x546E7A));
    labelFont().drawCentred(c, "北 N", cx - 80, cy, 26, rgb(0x263238));
}

// 200 pixels stand for 50 m, so the map's scale is 4 pixels to the metre and each half of the bar
// is 25 m. Change the label if the map is redrawn at another scale.
void drawScaleBar(Canvas& c, float x, float y) {
    c.fillRect(x, y, 100, 10, rgb(0x263238));
    c.fillRect(x + 100, y, 100, 10, rgb(0xFFFFFF));
    c.strokeRoundedRect(x, y, 200, 10, 0, 2, rgb(0x263238));
    labelFont().draw(c, "0", x - 6, y + 36, 20, rgb(0x263238));
    labelFont().draw(c, "50 m", x + 180, y + 36, 20, rgb(0x263238));
}

void drawRunningTrack(Canvas& c, float cx, float cy, float halfLength, float radius) {
    // Makes a signed distance function for the track shape: two half circles joined by straight
    // sides of length 2 * halfLength, negative inside. Capturing by value matters, as inset is
    // gone by the time the returned function runs. With the campus map's values, (1520, 740) gives
    // 0 and (1400, 860) gives 50 - 120 = -70.
    auto stadium = [=](float inset) {
        return [=](float px, float py) {
            const float dy = std::max(std::fabs(py - cy) - halfLength, 0.0f);
            return std::hypot(px - cx, dy) - (radius - inset);
        };
    };
    const float r = radius, top = cy - halfLength - r, bottom = cy + halfLength + r;
    c.fillDistance(cx - r, top, cx + r, bottom, stadium(0), rgb(0xC0573C));
    for (int lane = 1; lane <= 4; ++lane) {
        const auto outer = stadium(lane * 9.0f);
        c.fillDistance(
            cx - r, top, cx + r, bottom,
            [&](float px, float py) { return std::fabs(outer(px, py)) - 1.2f; }, rgb(0xFFFFFF));
    }
    c.fillDistance(cx - r, top, cx + r, bottom, stadium(44), rgb(0x6DB04E));
    c.strokeLine({cx - r + 44, cy}, {cx + r - 44, cy}, 3, rgb(0xFFFFFF));
    c.strokeCircle(cx, cy, 24, 3, rgb(0xFFFFFF));
}

void drawFlowerBed(Canvas& c, float cx, float cy, float rx, float ry, uint32_t seed,
                   const std::vector<Rgba>& colours) {
    c.fillEllipse(cx, cy, rx + 6, ry + 6, rgb(0x7B5B3A));
    c.fillEllipse(cx, cy, rx, ry, rgb(0x5D8A3A));
    Random random(seed);
    // The number of flowers follows the size of the bed: 70 by 45 gives 35. colours must not be
    // empty, since its last index is used as the upper bound.
    for (int i = 0; i < int(rx * ry / 90); ++i) {
        const float a = random.uniform(0, 2 * std::numbers::pi_v<float>);
        // The square root spreads flowers evenly over the area instead of bunching them in the
        // middle: a draw of 0.25 lands half way out, before the 0.9 that keeps the centres off the
        // rim.
        const float d = std::sqrt(random.uniform(0, 1)) * 0.9f;
        drawFlower(c, cx + std::cos(a) * rx * d, cy + std::sin(a) * ry * d, random.uniform(6, 10),
                   5, colours[random.range(0, int(colours.size()) - 1)], rgb(0xFFEB3B));
    }
}

void drawPond(Canvas& c, float cx, float cy, float rx, float ry) {
    c.fillEllipse(cx, cy, rx + 8, ry + 8, rgb(0xA1887F));
    c.fillEllipse(cx, cy, rx, ry, rgb(0x4FA3D9));
    c.fillEllipse(cx - rx * 0.2f, cy - ry * 0.25f, rx * 0.5f, ry * 0.3f, rgb(0x7CC4EE));
}

}  // namespace

void drawCampusMap(Canvas& c) {
    c.fillRect(0, 0, 1600, 1000, rgb(0x93C572));
    for (auto [x, y, rx, ry] : {std::array{420.f, 470.f, 260.f, 60.f},
                                {1180.f, 470.f, 240.f, 50.f},
                                {260.f, 880.f, 160.f, 60.f}})
        c.fillEllipse(x, y, rx, ry, rgb(0x86BA65));
    // The road round the campus, with the gate in the middle of the south side.
    c.strokeRoundedRect(40, 130, 1520, 830, 30, 26, rgb(0x9EA3A8));
    c.strokeRoundedRect(40, 130, 1520, 830, 30, 2, rgb(0xFFFFFF));
    drawPath(c, {{800, 960}, {800, 150}}, 36);
    drawPath(c, {{60, 500}, {1540, 500}}, 30);
    // The side paths start on the avenue's centre line at x 800. Those to the garden and the gym
    // run on under the lawn and the roof, which are drawn later and hide their ends.
    drawPath(c, {{800, 720}, {700, 720}}, 22);
    drawPath(c, {{800, 300}, {560, 300}}, 22);
    drawPath(c, {{800, 300}, {1020, 300}}, 22);
    drawPath(c, {{800, 700}, {1060, 700}}, 22);

    drawRunningTrack(c, 1400, 740, 70, 120);
    drawLabel(c, 1400, 920, "操場", "Sports Field", 24);

    // The garden: beds, a pond and trees round a lawn.
    c.fillRoundedRect(330, 600, 380, 290, 40, rgb(0xA5D37F));
    drawFlowerBed(c, 430, 680, 70, 45, 11, {rgb(0xE53935), rgb(0xF06292), rgb(0xFFFFFF)});
    drawFlowerBed(c, 620, 820, 60, 40, 12, {rgb(0xFFB300), rgb(0x8E24AA), rgb(0xFFFFFF)});
    drawPond(c, 600, 670, 70, 42);
    drawLabel(c, 470, 830, "花園", "Garden", 26);

    const std::vector<Building> buildings = {
        {170, 200, 380, 170, rgb(0xB8584A), "圖書館", "Library"},
        {1020, 190, 420, 160, rgb(0x5B8DC9), "教學樓", "Teaching Hall"},
        {920, 570, 300, 170, rgb(0x8E6BBF), "體育館", "Gym"},
        {90, 580, 210, 190, rgb(0xE39B32), "實驗室", "Lab"},
        {900, 815, 200, 80, rgb(0x7FA650), "餐廳", "Cafeteria"},
    };
    for (const Building& b : buildings) drawBuildingFromAbove(c, b);

    for (int i = 0; i < 7; ++i) {
        const float y = 190 + i * 105.f;
        // Of the seven rows only the one at y 505 falls within 40 of the cross path and is
        // skipped.
        if (std::fabs(y - 500) < 40) continue;
        drawTreeFromAbove(c, 755, y, 18, rgb(0x3E8E41));
        drawTreeFromAbove(c, 845, y, 18, rgb(0x3E8E41));
    }
    for (float x : {300.f, 360.f, 660.f, 700.f}) drawTreeFromAbove(c, x, 580, 20, rgb(0x2E7D32));

    // The gate across the avenue.
    c.fillRect(748, 940, 18, 40, rgb(0x6D4C41));
    c.fillRect(834, 940, 18, 40, rgb(0x6D4C41));
    c.fillRect(748, 944, 104, 10, rgb(0xB71C1C));
    drawLabel(c, 640, 960, "校門", "Main Gate", 24);

    drawTitle(c, "校園地圖", "Campus Map");
    drawCompass(c, 1510, 66);
    drawScaleBar(c, 1150, 60);
}

void drawGardenMap(Canvas& c) {
    c.fillRect(0, 0, 1600, 1000, rgb(0x8DC46A));
    // Noise goes on straight after the plain fill, so it mottles the grass and none of the things
    // drawn later.
    c.addValueNoise(0, 0, 1600, 1000, 60, 0.18f, 7);
    c.addValueNoise(0, 0, 1600, 1000, 9, 0.08f, 8);
    // Trees along the north and south edges, under everything else.
    Random random(5);
    for (int i = 0; i < 26; ++i) {
        const bool top = i % 2 == 0;
        const float x = 40 + i * 60.f + random.uniform(-10, 10);
        const float y = top ? random.uniform(40, 90) : random.uniform(955, 985);
        // Keeps the north and south paths clear: the trees with i 12 and 13, near x 760 and 820,
        // are left out. They have used two random numbers but not the third, so a new limit here
        // changes the trees that follow.
        if (std::fabs(x - 800) < 70) continue;
        drawTreeFromAbove(c, x, y, random.uniform(20, 30), rgb(0x2E7D32));
    }
    // A winding walk from west to east and a ring round the fountain.
    std::vector<Point> walk;
    // Starts and ends 20 off the map, so the walk's ends are out of sight. At x 800 it passes y
    // 526, close to the middle of the fountain, which is drawn over it.
    for (int x = -20; x <= 1620; x += 20)
        walk.push_back({float(x), 520 + 90 * std::sin(x / 260.0f)});
    drawPath(c, walk, 40);
    c.strokeCircle(800, 500, 170, 46, kPathEdge);
    c.strokeCircle(800, 500, 170, 38, kPath);
    drawPath(c, {{800, 330}, {800, 140}}, 30);
    drawPath(c, {{800, 670}, {800, 980}}, 30);

    // Fountain.
    c.fillCircle(800, 500, 95, rgb(0xB0BEC5));
    c.fillCircle(800, 500, 80, rgb(0x42A5F5));
    for (int i = 0; i < 8; ++i) {
        const float a = i * std::numbers::pi_v<float> / 4;
        c.strokeLine({800, 500}, {800 + 55 * std::cos(a), 500 + 55 * std::sin(a)}, 4,
                     rgb(0xE3F2FD));
    }
    c.fillCircle(800, 500, 18, rgb(0xECEFF1));
    drawLabel(c, 800, 630, "噴泉", "Fountain", 26);

    // Rose garden, north-west.
    drawFlowerBed(c, 300, 260, 150, 90, 21, {rgb(0xD32F2F), rgb(0xEC407A), rgb(0xF8BBD0)});
    drawFlowerBed(c, 520, 230, 70, 60, 22, {rgb(0xC2185B), rgb(0xFFFFFF)});
    drawLabel(c, 360, 400, "玫瑰園", "Rose Garden", 28);

    // Vegetable garden, south-west: rows of beds.
    for (int row = 0; row < 5; ++row) {
        const float y = 720 + row * 48.f;
        c.fillRoundedRect(120, y, 420, 32, 8, rgb(0x795548));
        for (int k = 0; k < 14; ++k) c.fillCircle(140 + k * 29.f, y + 16, 9, rgb(0x43A047));
    }
    drawLabel(c, 330, 960, "菜園", "Vegetable Garden", 26);

    // Greenhouse, north-east.
    c.fillRect(1080, 160, 380, 220, rgb(0x000000, 50));
    c.fillRect(1070, 150, 380, 220, rgb(0xB2EBF2));
    // Seven bars make eight panes of 380 / 8 = 47.5; the frame supplies the two outer lines.
    for (int k = 1; k < 8; ++k)
        c.strokeLine({1070 + k * 47.5f, 150}, {1070 + k * 47.5f, 370}, 3, rgb(0x4DD0E1));
    c.strokeLine({1070, 260}, {1450, 260}, 5, rgb(0x00838F));
    c.strokeRoundedRect(1070, 150, 380, 220, 0, 4, rgb(0x00838F));
    drawLabel(c, 1260, 410, "溫室", "Greenhouse", 28);

    // Pavilion and pond, south-east.
    drawPond(c, 1120, 820, 150, 80);
    drawLabel(c, 1120, 940, "池塘", "Pond", 24);
    std::vector<Point> roof;
    for (int i = 0; i < 8; ++i) {
        // Starting an eighth of pi round gives the octagon flat sides towards the map's edges
        // instead of corners; the first corner is at about (1464, 751).
        const float a = std::numbers::pi_v<float> / 8 + i * std::numbers::pi_v<float> / 4;
        roof.push_back({1390 + 80 * std::cos(a), 720 + 80 * std::sin(a)});
    }
    c.fillCircle(1400, 730, 82, rgb(0x000000, 50));
    c.fillPolygon(roof, rgb(0xC62828));
    for (const Point& p : roof) c.strokeLine({1390, 720}, p, 3, rgb(0x8E0000));
    c.fillCircle(1390, 720, 14, rgb(0xFFD54F));
    drawLabel(c, 1390, 840, "涼亭", "Pavilion", 26);

    drawTitle(c, "花園地圖", "Garden Map");
    drawCompass(c, 1510, 66);
}

}  // namespace democontent
