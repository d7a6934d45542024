// Frame draws wide runs several pixels at a time; a column one pixel wide always goes one pixel
// at a time. Drawing the same thing both ways must give the same bytes, over opaque and
// translucent pixels alike, with texels of every alpha.
#include "engine/render/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Mostly opaque, as under the interface, with translucent and empty pixels scattered in.
Frame Backdrop(int w, int h, std::mt19937& random) {
    Frame f(w, h);
    for (uint8_t& b : f.pixels()) b = static_cast<uint8_t>(random());
    for (size_t i = 3; i < f.pixels().size(); i += 4) {
        unsigned pick = random() % 8;
        f.pixels()[i] = pick == 0 ? 0 : pick == 1 ? static_cast<uint8_t>(random()) : 255;
    }
    return f;
}

// Opaque stretches (long enough for the widest step) between texels of any alpha.
std::shared_ptr<Texture2D> Picture(int w, int h, std::mt19937& random) {
    auto t = std::make_shared<Texture2D>(w, h);
    auto& p = t->pixels();
    for (uint8_t& b : p) b = static_cast<uint8_t>(random());
    for (size_t i = 3; i < p.size(); i += 4)
        if ((i / 4) % 40 < 24) p[i] = 255;
    return t;
}

using Draw = std::function<void(Frame&)>;

// The drawing over the whole frame, and the same drawing one column at a time.
void ExpectSameByColumns(const Frame& backdrop, const Draw& draw, const std::string& what) {
    Frame whole = backdrop;
    draw(whole);
    Frame columns = backdrop;
    for (int x = 0; x < columns.width(); ++x) {
        columns.clip = {x, 0, x + 1, columns.height()};
        draw(columns);
    }
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            ASSERT_EQ(whole.At(x, y), columns.At(x, y)) << what << " at " << x << "," << y;
    EXPECT_NE(whole.pixels(), backdrop.pixels()) << what << " drew nothing";
}

}  // namespace

TEST(FrameRuns, WideRunsGiveWhatOnePixelAtATimeGives) {
    std::mt19937 random(11);
    const Frame backdrop = Backdrop(83, 29, random);
    auto picture = Picture(83, 29, random);
    auto small = Picture(23, 17, random);
    std::vector<uint8_t> coverage(61 * 13);
    for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = i % 7 < 2 ? 0 : i % 7 == 2 ? 255 : static_cast<uint8_t>(random());
    const Rgba8 white{255, 255, 255, 255}, tint{200, 120, 255, 180};
    const SourceRect whole{0, 0, 83, 29}, smallWhole{0, 0, 23, 17};
    struct Case {
        std::string what;
        Draw draw;
    };
    const std::vector<Case> cases = {
        {"opaque colour",
         [](Frame& f) {
             f.FillBox({3, 2, 80, 27}, {10, 200, 30, 255});
         }},
        {"translucent colour",
         [](Frame& f) {
             f.FillBox({1, 0, 82, 29}, {250, 40, 90, 140});
         }},
        {"picture at its size",
         [&](Frame& f) {
             f.DrawPicture(*picture, whole, {0, 0, 83, 29}, white);
         }},
        {"picture at its size, tinted",
         [&](Frame& f) {
             f.DrawPicture(*picture, whole, {0, 0, 83, 29}, tint);
         }},
        {"part of a picture, moved",
         [&](Frame& f) {
             f.DrawPicture(*picture, {5, 3, 60, 20}, {9, 4, 69, 24}, white);
         }},
        {"picture scaled up",
         [&](Frame& f) {
             f.DrawPicture(*small, smallWhole, {0.3f, 1.7f, 80.2f, 28}, white);
         }},
        {"picture scaled down, tinted",
         [&](Frame& f) {
             f.DrawPicture(*picture, whole, {2, 1, 47, 20}, tint);
         }},
        {"radial fill",
         [&](Frame& f) {
             f.DrawPicture(*small, smallWhole, {4, 0, 70, 29}, tint, Keep::Radial(0.63f));
         }},
        {"coverage mask",
         [&](Frame& f) {
             f.BlendMask(coverage.data(), 61, 13, 61, 7, 9, {30, 60, 90, 255});
         }},
        {"coverage mask, translucent colour",
         [&](Frame& f) {
             f.BlendMask(coverage.data(), 61, 13, 61, 11, 3, {230, 10, 90, 120});
         }},
    };
    for (const Case& c : cases) ExpectSameByColumns(backdrop, c.draw, c.what);
}

// The radial cut decides most pixels by two sign tests; it must agree with the angle itself.
TEST(FrameRuns, TheRadialCutKeepsExactlyTheAnglesUpToItsAmount) {
    for (float amount : {0.0f, 0.1f, 0.25f, 0.4999f, 0.5f, 0.5001f, 0.66f, 0.75f, 0.99f, 1.0f}) {
        const Keep keep = Keep::Radial(amount);
        const float limit = amount * 2 * std::numbers::pi_v<float>;
        for (int i = 0; i < 201; ++i)
            for (int j = 0; j < 201; ++j) {
                const float u = (i + 0.5f) / 201, v = (j + 0.5f) / 201;
                float angle = std::atan2(-(u - 0.5f), -(0.5f - v));
                if (angle < 0) angle += 2 * std::numbers::pi_v<float>;
                ASSERT_EQ(keep(u, v), angle <= limit) << amount << " at " << u << "," << v;
            }
    }
    EXPECT_TRUE(Keep{}(0.1f, 0.9f));
}

TEST(FrameRuns, APictureDrawnScaledAgainBlendsItsKeptSamplesToTheSameBytes) {
    std::mt19937 random(5);
    const Frame backdrop = Backdrop(61, 37, random);
    auto picture = Picture(23, 17, random);
    const SourceRect src{1, 2, 19, 13};
    const FrameRect dest{3.3f, 2.6f, 55.1f, 33.7f};
    struct Case {
        const char* what;
        Rgba8 tint;
        Keep keep;
        PixelBox clip;
    } cases[] = {
        {"plain", {255, 255, 255, 255}, {}, {0, 0, 61, 37}},
        {"tinted, translucent", {200, 120, 255, 180}, {}, {0, 0, 61, 37}},
        {"radial cut", {255, 255, 255, 255}, Keep::Radial(0.9f), {0, 0, 61, 37}},
        {"clipped", {255, 255, 255, 255}, {}, {10, 5, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&](Frame& f) {
            f.clip = c.clip;
            f.DrawPicture(*picture, src, dest, c.tint, c.keep);
        };
        Frame direct = backdrop;
        draw(direct);
        // One frame drawn again and again, as a window's is: the first drawing is direct, the
        // second keeps its samples, the third only blends them.
        Frame again = backdrop;
        for (int k = 0; k < 3; ++k) {
            again.pixels() = backdrop.pixels();
            draw(again);
            ASSERT_EQ(again.pixels(), direct.pixels()) << "drawing " << k;
        }
        // New texels are sampled anew.
        for (size_t i = 0; i < picture->pixels().size(); i += 3) picture->pixels()[i] ^= 0x5a;
        Frame fresh = backdrop;
        draw(fresh);
        again.pixels() = backdrop.pixels();
        draw(again);
        EXPECT_EQ(again.pixels(), fresh.pixels()) << "after the picture changed";
        EXPECT_NE(fresh.pixels(), direct.pixels());
    }
}
