// The panorama picture's mapping between view directions and picture coordinates, and its
// reprojection for a camera: against an exact per-pixel reference, and where a direction shows.
#include "engine/render/equirect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace engine;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Smooth colours that change across both axes, so any misplaced sample shows.
Texture2D SmoothPicture(int w, int h) {
    Texture2D t(w, h);
    auto& px = t.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            // Swings between 0.5 and 254.5, so the cast to a byte cannot wrap. Red runs 24 whole
            // waves across the width and blue 12, so both carry on smoothly from the right edge to
            // the left.
            p[0] = static_cast<uint8_t>(127.5f + 127 * std::sin(u * 2 * kPi * 24));
            p[1] = static_cast<uint8_t>(127.5f + 127 * std::cos(v * kPi * 20));
            p[2] = static_cast<uint8_t>(127.5f + 127 * std::sin((u + v) * 2 * kPi * 12));
            p[3] = 255;
        }
    return t;
}

// The exact picture colour a direction shows: library atan2 and float bilinear sampling.
std::array<float, 3> ExactSample(const Texture2D& t, Vec3 d) {
    // Ahead is +z and the angle grows to the right: direction (1, 0, 0) gives a quarter turn, so u
    // is 0.5 + 0.25 = 0.75.
    const float u = 0.5f + std::atan2(d.x, d.z) / (2 * kPi);
    const float v = 0.5f - std::atan2(d.y, std::hypot(d.x, d.z)) / kPi;
    // Half a texel comes off because colours sit at texel centres. Near the left edge fx falls to
    // -0.5, which floor takes to -1 where a plain cast would give 0; fy is clamped to zero or
    // more, so the cast is enough there.
    const float fx = u * t.width() - 0.5f;
    const float fy = std::clamp(v * t.height() - 0.5f, 0.0f, t.height() - 1.0f);
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(fy);
    const float ax = fx - x0, ay = fy - y0;
    auto at = [&](int x, int y, int c) {
        // The picture wraps sideways but stops at the poles. The remainder of a negative number is
        // negative in C++, so the width is added before a second remainder: with width 4096, -1
        // becomes 4095.
        x = ((x % t.width()) + t.width()) % t.width();
        y = std::min(y, t.height() - 1);
        return static_cast<float>(t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4 + c]);
    };
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c)
        out[c] = (at(x0, y0, c) * (1 - ax) + at(x0 + 1, y0, c) * ax) * (1 - ay) +
                 (at(x0, y0 + 1, c) * (1 - ax) + at(x0 + 1, y0 + 1, c) * ax) * ay;
    return out;
}

}  // namespace

TEST(Equirect, DirectionsMapToTheDocumentedPictureCoordinates) {
    // The (1, 1, 1) case has heading 45 degrees, which is 45 / 360 = 0.125 right of the centre,
    // and elevation atan(1 / sqrt 2), or 35.26439 degrees, counted up from the middle row.
    struct Case {
        Vec3 direction;
        Vec2 uv;
    } cases[] = {
        {{0, 0, 1}, {0.5f, 0.5f}},    // ahead: the centre
        {{1, 0, 0}, {0.75f, 0.5f}},   // right
        {{-1, 0, 0}, {0.25f, 0.5f}},  // left
        {{0, 1, 0}, {0.5f, 0}},       // straight up: the top row
        {{0, -1, 0}, {0.5f, 1}},      // straight down: the bottom row
        {{1, 1, 1}, {0.625f, 0.5f - 35.26439f / 180}},
        {{0, 0, 0}, {0.5f, 0.5f}},  // no direction reads as ahead
    };
    for (const Case& c : cases) {
        const Vec2 uv = EquirectUV(c.direction);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-5f)
            << c.direction.x << "," << c.direction.y << "," << c.direction.z;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-5f);
    }
    // Behind is the seam: either edge.
    const float back = EquirectUV({0, 0, -1}).x;
    EXPECT_TRUE(std::fabs(back) < 1e-5f || std::fabs(back - 1) < 1e-5f);
    // These round trips keep clear of the poles and the seam, where one direction has more than
    // one picture coordinate.
    for (Vec2 uv : {Vec2{0.1f, 0.2f}, Vec2{0.9f, 0.7f}, Vec2{0.5f, 0.05f}}) {
        const Vec2 back2 = EquirectUV(EquirectDirection(uv));
        EXPECT_NEAR(back2.x, uv.x, 1e-5f);
        EXPECT_NEAR(back2.y, uv.y, 1e-5f);
    }
}

TEST(Equirect, FastAtan2StaysWithinTenMicroradiansAllRound) {
    float worst = 0;
    for (int i = 0; i < 3600; ++i) {
        const float a = i * kPi / 1800;
        for (float r : {1e-3f, 1.0f, 250.0f}) {
            const float y = r * std::sin(a), x = r * std::cos(a);
            // The difference is not wrapped, so answering pi where the library says -pi would
            // count as an error of about 6.28. The three radii check that the length of (x, y)
            // does not matter.
            worst = std::max(worst, std::fabs(FastAtan2(y, x) - std::atan2(y, x)));
        }
    }
    EXPECT_LT(worst, 1e-5f);
    EXPECT_EQ(FastAtan2(0, 0), 0);
}

TEST(Equirect, TheViewMatchesAnExactPerPixelReprojectionAnywhereItLooks) {
    // The sizes the app draws: a 4096 x 2048 picture into a 1280 x 720 view.
    const Texture2D picture = SmoothPicture(4096, 2048);
    struct View {
        const char* what;
        Vec3 euler;
        float fov;
    } views[] = {
        {"ahead", {0, 0, 0}, 89},
        {"across the seam behind", {0, 180, 0}, 89},
        {"up at the zenith", {270, 30, 0}, 110},
        {"down at the nadir", {85, 200, 0}, 60},
        {"zoomed in, rolled", {20, 70, 15}, 40},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        ViewProjection p;
        p.rotation = Quaternion::Euler(view.euler);
        p.verticalFov = view.fov;
        p.width = 1280;
        p.height = 720;
        Frame frame(1280, 720);
        DrawEquirect(frame, {0, 0, 1280, 720}, picture, p);
        float worst = 0;
        for (int y = 0; y < 720; y += 3)
            for (int x = 0; x < 1280; ++x) {
                // RayThrough takes y from the bottom while frame rows count from the top, so the
                // centre of row 0 is asked for as 719.5.
                const auto want = ExactSample(picture, p.RayThrough({x + 0.5f, 720 - (y + 0.5f)}));
                const Rgba8 got = frame.At(x, y);
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::fabs(want[c] - (&got.r)[c]));
            }
        EXPECT_LE(worst, 6) << "largest channel difference";
    }
}

TEST(Equirect, ADirectionShowsWhereTheProjectionPutsIt) {
    // A dark picture with one bright texel block at heading 30, elevation 10.
    Texture2D picture(720, 360);
    auto& px = picture.pixels();
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    const Vec3 target = EquirectDirection({0.5f + 30.0f / 360, 0.5f - 10.0f / 180});
    const Vec2 uv = EquirectUV(target);
    const int tx = static_cast<int>(uv.x * 720), ty = static_cast<int>(uv.y * 360);
    // At half a degree per texel the target falls near (420, 160). The block reaches two texels to
    // each side, so tx or ty rounding down by one still leaves the target inside it.
    for (int y = ty - 2; y <= ty + 2; ++y)
        for (int x = tx - 2; x <= tx + 2; ++x) px[(static_cast<size_t>(y) * 720 + x) * 4] = 255;
    for (float fov : {40.0f, 89.0f, 110.0f}) {
        ViewProjection p;
        p.rotation = Quaternion::Euler(-5, 20, 0);
        p.verticalFov = fov;
        p.width = 640;
        p.height = 360;
        Frame frame(640, 360);
        DrawEquirect(frame, {0, 0, 640, 360}, picture, p);
        // Scaled by 7 because the direction alone should count, not the distance. The resulting y
        // counts from the bottom, hence the 359 - y in the lookup below.
        const auto shown = p.ToScreen(target * 7);
        ASSERT_TRUE(shown);
        const Rgba8 there =
            frame.At(static_cast<int>(shown->point.x), 359 - static_cast<int>(shown->point.y));
        EXPECT_GT(there.r, 200) << fov;
        EXPECT_EQ(p.ToScreen(-target), std::nullopt);  // the opposite direction is behind
    }
}

TEST(Equirect, OnlyTheViewportInsideTheClipIsWritten) {
    const Texture2D picture = SmoothPicture(64, 32);
    ViewProjection p;
    p.width = 40;
    p.height = 20;
    Frame frame(100, 60);
    frame.Clear({1, 2, 3, 255});
    // The clip ends before column 50, so only columns 30 to 49 of the viewport may change. The
    // viewport's own y counts from the bottom, which makes its top row 60 - 10 - 20 = 30.
    frame.clip = {0, 0, 50, 60};
    DrawEquirect(frame, {30, 10, 40, 20}, picture, p);  // frame rows 30..49, columns 30..69
    EXPECT_EQ(frame.At(29, 40), (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(frame.At(55, 40), (Rgba8{1, 2, 3, 255}));  // outside the clip
    EXPECT_EQ(frame.At(40, 29), (Rgba8{1, 2, 3, 255}));
    EXPECT_NE(frame.At(40, 40), (Rgba8{1, 2, 3, 255}));
}

TEST(Equirect, AViewHeldStillIsRedrawnFromItsKeptSamplingExactlyAsDrawnDirectly) {
    // Small sizes that still take every kind of tap: the seam behind, the rows at a pole, runs
    // inside the picture, and a clip that cuts the viewport.
    Texture2D picture = SmoothPicture(256, 128);
    struct View {
        const char* what;
        Vec3 euler;
        PixelBox clip;
    } views[] = {
        {"across the seam behind", {0, 180, 0}, {0, 0, 160, 90}},
        {"up at the zenith", {280, 30, 0}, {0, 0, 160, 90}},
        {"rolled, clipped", {20, 70, 15}, {10, 5, 120, 80}},
    };
    EquirectDrawer drawer;
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        ViewProjection p;
        p.rotation = Quaternion::Euler(view.euler);
        p.verticalFov = 89;
        p.width = 160;
        p.height = 90;
        Frame direct(160, 90), kept(160, 90);
        direct.clip = kept.clip = view.clip;
        // The first draw of a new view, the second (which keeps the sampling) and a third (which
        // only gathers), each over what the frame held before, must give the direct picture.
        direct.Clear({9, 9, 9, 255});
        DrawEquirect(direct, {0, 0, 160, 90}, picture, p);
        for (int draw = 0; draw < 3; ++draw) {
            kept.Clear({9, 9, 9, 255});
            drawer.Draw(kept, {0, 0, 160, 90}, picture, p);
            EXPECT_TRUE(kept.pixels() == direct.pixels()) << "draw " << draw;
        }
    }
    // New texels in a picture of the same size are what the kept sampling then reads.
    for (auto& b : picture.pixels()) b = static_cast<uint8_t>(255 - b);
    ViewProjection p;
    p.rotation = Quaternion::Euler(20, 70, 15);
    p.verticalFov = 89;
    p.width = 160;
    p.height = 90;
    Frame direct(160, 90), kept(160, 90);
    direct.clip = kept.clip = {10, 5, 120, 80};
    DrawEquirect(direct, {0, 0, 160, 90}, picture, p);
    drawer.Draw(kept, {0, 0, 160, 90}, picture, p);
    EXPECT_TRUE(kept.pixels() == direct.pixels());
}
