// Equirectangular 360-degree panoramas. Column x looks at azimuth (x / width - 0.5) * 360 degrees
// (straight ahead in the middle), row y at elevation (0.5 - y / height) * 180 degrees. Walls and
// the ground are drawn in true perspective from an eye 1.6 m above the ground, so a viewer that
// turns sees each building where it stands.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "tools/democontent/artwork.h"
#include "tools/democontent/random.h"

namespace democontent {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEye = 1.6f;
constexpr float kDegree = kPi / 180;

enum class Facade { Plain, Windows, Columns, Stands, Fence };

// A wall facing the viewer: its plane is `distance` metres away along `facing` (degrees), it
// spans `offset` +/- `halfWidth` metres along the plane and `bottom`..`top` metres up.
struct Wall {
    // All angles here are in degrees and lengths in metres. A facing of 0 is straight ahead, 90 is
    // to the right and 180 behind, and a positive offset moves the wall to the right as seen when
    // looking at it.
    float facing, distance, offset, halfWidth, bottom, top;
    Rgba colour;
    Facade facade = Facade::Plain;
    // Set both texts or neither: wall() tests only this one, and sign() passes both to std::string
    // parameters, which cannot be built from null.
    const char* chinese = nullptr;  // an optional sign near the top
    const char* english = nullptr;
};

struct Tree {
    float azimuth, distance;
};

struct Place {
    std::function<Rgba(float x, float z)> ground;  // metres right of and ahead of the viewer
    std::vector<Wall> walls;
    std::vector<Tree> trees;
};

// Brings an angle into [-pi, pi], so that differences taken across the seam stay small. A wall
// facing 180 degrees seen from a column at -170 gives -350, which becomes 10.
float wrapRadians(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

class Panorama {
  public:
    explicit Panorama(Canvas& c) : c_(c), w_(float(c.width())), h_(float(c.height())) {}

    // Samples the middle of the pixel, hence the half: with 360 columns, column 0 looks at -179.5
    // degrees. xOf() and yOf() go the other way but return continuous positions, where azimuth 0
    // is exactly half the width.
    float columnAzimuth(int x) const { return ((x + 0.5f) / w_ - 0.5f) * 2 * kPi; }
    float rowElevation(int y) const { return (0.5f - (y + 0.5f) / h_) * kPi; }
    float xOf(float azimuth) const { return (azimuth / (2 * kPi) + 0.5f) * w_; }
    float yOf(float elevation) const { return (0.5f - elevation / kPi) * h_; }

    // Must run before the ground and walls, since the gradient is opaque and covers the upper half
    // down to the horizon. The sun sits behind the viewer to the right, with its translucent glow
    // drawn first and the solid disc on top. The fixed seed keeps the clouds in place from run to
    // run.
    void sky() {
        c_.verticalGradient(0, int(h_ / 2), rgb(0x2F6FBF), rgb(0xD6ECF8));
        const float sunX = xOf(135 * kDegree), sunY = yOf(38 * kDegree);
        c_.fillCircle(sunX, sunY, 60, rgb(0xFFF9C4, 90));
        c_.fillCircle(sunX, sunY, 34, rgb(0xFFFDE7));
        Random random(77);
        for (int i = 0; i < 14; ++i) {
            const float x = random.uniform(0, w_), y = yOf(random.uniform(8, 34) * kDegree);
            const float size = random.uniform(22, 46);
            // A cloud is five overlapping ellipses in a row, the second and fourth raised by 0.4
            // of its size.
            for (int k = 0; k < 5; ++k)
                wrapped(x + (k - 2) * size * 0.8f, [&](float cx) {
                    c_.fillEllipse(cx, y - (k % 2) * size * 0.4f, size, size * 0.55f,
                                   rgb(0xFFFFFF, 215));
                });
        }
    }

    void ground(const std::function<Rgba(float, float)>& colourAt) {
        const Rgba haze = rgb(0xD6ECF8);
        for (int y = int(h_ / 2); y < int(h_); ++y) {
            const float e = rowElevation(y);
            // At or above the horizon a ray never meets the ground, and the tangent below would be
            // zero or negative. With an odd height the middle row looks exactly level and is
            // skipped here.
            if (e >= 0) continue;
            // Distance at which this row's ray meets the ground: 1.6 m at 45 degrees down, but
            // about 92 m at 1 degree down.
            const float r = kEye / std::tan(-e);
            for (int x = 0; x < int(w_); ++x) {
                const float a = columnAzimuth(x);
                const Rgba near = colourAt(r * std::sin(a), r * std::cos(a));
                // Haze grows with distance and stops at 75 percent, reached at 195 m, so some
                // ground colour remains at the horizon.
                c_.blend(x, y, mix(near, haze, std::min(r / 260, 0.75f)));
            }
        }
    }

    // Casts one ray per column. The angle d from the wall's normal gives s, the place where the
    // ray meets the plane, and r, the level distance to it; the rows between the projected bottom
    // and top are then coloured. At 60 degrees off the normal, a plane 10 m away is met at 20 m.
    void wall(const Wall& wall) {
        for (int x = 0; x < int(w_); ++x) {
            const float d = wrapRadians(columnAzimuth(x) - wall.facing * kDegree);
            // The tangent repeats every half turn, so without this test the wall would also appear
            // behind the viewer. The limit, about 83 degrees, also stops short of where the
            // tangent runs to infinity.
            if (std::fabs(d) > 1.45f) continue;
            const float s = wall.distance * std::tan(d);
            if (std::fabs(s - wall.offset) > wall.halfWidth) continue;
            const float r = wall.distance / std::cos(d);
            // The top is rounded up the picture and the bottom down it, so a bar thinner than one
            // row, such as a distant goal's, still gets a row.
            const int y0 = int(yOf(std::atan((wall.top - kEye) / r)));
            const int y1 = int(std::ceil(yOf(std::atan((wall.bottom - kEye) / r))));
            for (int y = std::max(0, y0); y < std::min(int(h_), y1); ++y) {
                const float z = kEye + std::tan(rowElevation(y)) * r;
                // No colour means a hole, as between fence bars, and the pixel keeps whatever was
                // drawn behind.
                if (auto colour = facadeColour(wall, s - wall.offset, z)) c_.blend(x, y, *colour);
            }
        }
        if (wall.chinese) sign(wall);
    }

    // The trunk is a narrow wall turned towards the viewer. The crown is a 2 m ball centred 4.2 m
    // up, so it reaches down to 2.2 m and hides the top of the 2.8 m trunk; it has to be drawn
    // after it.
    void tree(const Tree& tree) {
        const Wall trunk{tree.azimuth, tree.distance, 0, 0.25f, 0, 2.8f, rgb(0x5D4037)};
        wall(trunk);
        const float x = xOf(wrapRadians(tree.azimuth * kDegree));
        const float y = yOf(std::atan((4.2f - kEye) / tree.distance));
        // Turns the crown's angular radius into pixels at height / pi pixels per radian. The
        // horizontal scale is the same only when the picture is twice as wide as high.
        const float radius = std::atan(2.0f / tree.distance) / kPi * h_;
        wrapped(x, [&](float cx) {
            c_.fillCircle(cx, y, radius, rgb(0x2E7D32));
            c_.fillCircle(cx - radius * 0.3f, y - radius * 0.3f, radius * 0.6f, rgb(0x43A047));
            c_.fillCircle(cx + radius * 0.45f, y + radius * 0.15f, radius * 0.5f, rgb(0x1B5E20));
        });
    }

  private:
    // Draws at x and at its copies one turn away, so shapes crossing the seam join up.
    void wrapped(float x, const std::function<void(float)>& draw) {
        // Copies that fall outside the canvas cost little, because the canvas clips them.
        for (float shift : {-w_, 0.0f, w_}) draw(x + shift);
    }

    // Here s is measured from the wall's centre and z is the height above the ground. Patterns
    // repeat along u, measured from the left edge, because fmod of a negative s would break their
    // rhythm at the centre.
    std::optional<Rgba> facadeColour(const Wall& wall, float s, float z) const {
        const float u = s + wall.halfWidth;
        switch (wall.facade) {
            case Facade::Fence:
                // Leaves a hole unless the point is on a 12 cm bar, one every half metre, or on
                // the 20 cm rail just below the top.
                if (std::fmod(u, 0.5f) > 0.12f && std::fabs(z - wall.top + 0.15f) > 0.1f)
                    return std::nullopt;
                return rgb(0x263238);
            case Facade::Stands:
                if (z < wall.top - 1)
                    return std::fmod(z, 0.8f) < 0.4f ? rgb(0x1E88E5) : rgb(0xECEFF1);
                break;
            case Facade::Columns:
                // White columns 1 m wide stand every 4 m; the gaps between them fall through to
                // the window pattern and the door.
                if (z < wall.top - 2.2f && std::fmod(u, 4.0f) < 1.0f) return rgb(0xFAFAFA);
                [[fallthrough]];
            case Facade::Windows:
                // Panes are 1.4 m wide in 3 m bays and 1.4 m high in 3.2 m storeys. On a 10 m wall
                // they run from 4.2 to 5.6 m and from 7.4 to 8.8 m. The mix factor climbs to
                // almost 1.4, so the blue keeps darkening past the second colour.
                if (z > 3 && z < wall.top - 1.2f && std::fmod(u, 3.0f) > 0.8f &&
                    std::fmod(u, 3.0f) < 2.2f && std::fmod(z, 3.2f) > 1.0f &&
                    std::fmod(z, 3.2f) < 2.4f)
                    return mix(rgb(0x90CAF9), rgb(0x1565C0), std::fmod(z, 3.2f) - 1.0f);
                if (std::fabs(s) < 1.5f && z < 2.6f) return rgb(0x4E342E);
                break;
            case Facade::Plain:
                break;
        }
        // A darker band finishes the top 0.6 m of walls over 3 m high; goal posts and the gate's
        // beam are too low to get one.
        if (z > wall.top - 0.6f && wall.top - wall.bottom > 3) return shade(wall.colour, 0.7f);
        return wall.colour;
    }

    // The wall's sign just above it, sized to its distance.
    void sign(const Wall& wall) {
        const float facing = wall.facing * kDegree;
        const float along = std::atan2(wall.offset, wall.distance);
        const float r = std::hypot(wall.offset, wall.distance);
        const float x = xOf(wrapRadians(facing + along));
        // Scales like an object 1.1 m high but stays between 14 and 30 pixels, so far signs remain
        // readable and near ones do not swamp the wall.
        const float size = std::clamp(std::atan(1.1f / r) / kPi * h_, 14.0f, 30.0f);
        const float y = yOf(std::atan((wall.top - kEye) / r)) - size;
        wrapped(x, [&](float cx) { drawLabel(c_, cx, y, wall.chinese, wall.english, size); });
    }

    Canvas& c_;
    float w_, h_;
};

Rgba grass(float x, float z) {
    const float n = valueNoise(x * 8, z * 8, 6, 3);
    return mix(rgb(0x6FAE4A), rgb(0x5A9A3A), n);
}

// Tiles offset by half a tile, so the viewer stands in the middle of one.
Rgba tiles(float x, float z, float size, Rgba a, Rgba b) {
    // floor, unlike a cast, does not merge the tiles on either side of zero, and & 1 finds odd
    // sums even when they are negative.
    const int i = int(std::floor(x / size + 0.5f)), j = int(std::floor(z / size + 0.5f));
    return ((i + j) & 1) ? a : b;
}

Place gatePlace() {
    Place p;
    p.ground = [](float x, float z) {
        // The dashes are 2.4 m long, one every 6 m. Adding 1000 keeps fmod's argument positive to
        // the left of the viewer, so the spacing carries on unbroken through x = 0.
        if (z < -16 && z > -26)
            return std::fabs(std::fmod(x + 1000, 6.0f) - 3) < 1.2f && z > -21.3f && z < -20.7f
                       ? rgb(0xF5F5F5)
                       : rgb(0x55595E);  // the street, with its centre line
        if (std::hypot(x, z) < 16 || (std::fabs(x) < 6 && z > 0 && z < 60))
            return tiles(x, z, 2.0f, rgb(0x8D8F92), rgb(0x9A9C9F));
        return grass(x, z);
    };
    // The last three walls make the gate: pillars centred 6.5 m to each side with inner edges at
    // 5.7 m, and a beam of that half width spanning them from 4.3 to 5.4 m up.
    p.walls = {
        {0, 60, -40, 18, 0, 16, rgb(0xE0C9A6), Facade::Windows, "教學樓", "Teaching Hall"},
        {0, 64, 28, 15, 0, 12, rgb(0xC9D6E3), Facade::Windows},
        {180, 32, -30, 8, 0, 10, rgb(0xFFCC80), Facade::Windows},
        {180, 32, -12, 8, 0, 12, rgb(0xA5D6A7), Facade::Windows, "商店街", "Shops"},
        {180, 32, 6, 8, 0, 9, rgb(0xF48FB1), Facade::Windows},
        {180, 32, 24, 8, 0, 11, rgb(0xB39DDB), Facade::Windows},
        {90, 11, 0, 40, 0, 1.6f, rgb(0x263238), Facade::Fence},
        {-90, 9, 0, 3, 0, 3.2f, rgb(0xFFE0B2), Facade::Windows, "警衛室", "Guard House"},
        {0, 14, -6.5f, 0.8f, 0, 5.6f, rgb(0xB0A08A)},
        {0, 14, 6.5f, 0.8f, 0, 5.6f, rgb(0xB0A08A)},
        {0, 14, 0, 5.7f, 4.3f, 5.4f, rgb(0xB71C1C), Facade::Plain, "校門", "Main Gate"},
    };
    // These trees stand beyond the fence, whose plane is 11 m away, so they are drawn first and
    // show between its bars.
    for (float a = 55; a <= 125; a += 14) p.trees.push_back({a, 16});
    for (float a : {-40.f, -25.f, 25.f, 40.f}) p.trees.push_back({a, 24});
    return p;
}

Place hallPlace() {
    Place p;
    p.ground = [](float x, float z) {
        if (std::hypot(x, z) < 40) return tiles(x, z, 1.5f, rgb(0xD7CCC8), rgb(0xBCAAA4));
        return grass(x, z);
    };
    // The pole, flag and base share one distance and are drawn in the order listed, so the base
    // covers the foot of the pole. The flag ends 5 cm from the pole's axis, inside its 8 cm half
    // width.
    p.walls = {
        {0, 34, 0, 26, 0, 15, rgb(0xF5E6CC), Facade::Columns, "禮堂", "Assembly Hall"},
        {115, 30, 0, 18, 0, 12, rgb(0xC77B5E), Facade::Windows, "圖書館", "Library"},
        {-115, 32, 0, 22, 0, 18, rgb(0x9DB8D9), Facade::Windows, "教學樓", "Teaching Hall"},
        {160, 12, 0, 0.08f, 0, 11, rgb(0xCFD8DC), Facade::Plain, "旗桿", "Flagpole"},
        {160, 12, -1.0f, 0.95f, 9.6f, 10.9f, rgb(0xD32F2F)},
        {160, 12, 0, 1.2f, 0, 0.5f, rgb(0x9E9E9E)},
    };
    for (float a : {55.f, 70.f, 160.f, 200.f, -55.f, -70.f, -160.f}) p.trees.push_back({a, 20});
    return p;
}

Place fieldPlace() {
    Place p;
    p.ground = [](float x, float z) {
        // A running track round the pitch, straights along x; the viewer stands on the infield
        // with the near straight just behind.
        const float d = std::hypot(std::max(std::fabs(x) - 40, 0.0f), z - 22);
        // Here d is the distance from an 80 m line centred 22 m ahead, which makes the band
        // between 25 and 33 m an oval. The near straight lies 3 to 11 m behind the viewer. Points
        // within 5 cm of a lane edge, every 1.22 m, are white.
        if (d > 25 && d < 33)
            return std::fabs(std::fmod(d - 25, 1.22f) - 0.61f) > 0.56f ? rgb(0xFFFFFF)
                                                                       : rgb(0xC0573C);
        const Rgba g = grass(x, z);
        return (int(std::floor(z / 5 + 0.5f)) & 1) ? shade(g, 1.08f) : g;
    };
    p.walls = {
        {0, 72, 0, 50, 0, 10, rgb(0x90A4AE), Facade::Stands, "看台", "Stands"},
        {-150, 46, 0, 25, 0, 14, rgb(0xB39DDB), Facade::Windows, "體育館", "Gym"},
        {90, 30, -3.66f, 0.07f, 0, 2.44f, rgb(0xFFFFFF)},
        {90, 30, 3.66f, 0.07f, 0, 2.44f, rgb(0xFFFFFF)},
        {90, 30, 0, 3.73f, 2.3f, 2.44f, rgb(0xFFFFFF), Facade::Plain, "球門", "Goal"},
    };
    Random random(31);
    for (int i = 0; i < 22; ++i) {
        const float a = -180 + i * (360.0f / 22) + random.uniform(-5, 5);
        // Keeps trees away from the stands and the gym. The jitter is drawn before this test and
        // the distance after it, so changing the gaps also moves the trees that follow.
        if (std::fabs(a) < 40 || std::fabs(a + 150) < 25) continue;
        p.trees.push_back({a, random.uniform(85, 110)});
    }
    return p;
}

Place placeOf(PanoramaPlace place) {
    switch (place) {
        case PanoramaPlace::Gate:
            return gatePlace();
        case PanoramaPlace::Hall:
            return hallPlace();
        case PanoramaPlace::Field:
            return fieldPlace();
    }
    // A new place needs its own case above: this empty one has no ground function for
    // drawPanorama() to call.
    return {};
}

}  // namespace

void drawPanorama(Canvas& c, PanoramaPlace which) {
    const Place place = placeOf(which);
    Panorama pano(c);
    pano.sky();
    pano.ground(place.ground);
    // Far things first so nearer ones cover them.
    struct Item {
        float distance;
        std::function<void()> draw;
    };
    std::vector<Item> items;
    // The lambdas hold references into place and pano, so both must outlive the list and the walls
    // must not be moved meanwhile.
    for (const Wall& w : place.walls) items.push_back({w.distance, [&pano, &w] { pano.wall(w); }});
    for (const Tree& t : place.trees) items.push_back({t.distance, [&pano, &t] { pano.tree(t); }});
    // Walls are ordered by the distance to their plane, not to their nearest visible part. The
    // sort must be stable, because pieces at equal distance, such as the flagpole's, rely on their
    // listed order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (const Item& item : items) item.draw();
}

}  // namespace democontent
