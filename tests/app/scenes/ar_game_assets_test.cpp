/*
 * Checks pictures and sounds made in code by reading their raw pixels and samples, with no stored
 * file to compare against. The picture test reads fixed points through At and counts near-white
 * pixels over the whole texture; the sound test scans each clip for its length and peak, then
 * compares it with the clips before it.
 */
#include "app/scenes/ar_game_assets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace app;

namespace {

struct Pixel {
    int r, g, b, a;
};
Pixel At(const engine::Texture2D& t, int x, int y) {
    // Rows follow one another without padding, four bytes a pixel: (100, 8) in a texture 200 wide
    // starts at byte (8 * 200 + 100) * 4 = 6800.
    const auto* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
int WhitePixels(const engine::Texture2D& t) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            Pixel p = At(t, x, y);
            n += p.r > 230 && p.g > 230 && p.b > 230 && p.a == 255;
        }
    return n;
}

}  // namespace

TEST(ArGameMarks, ARoundBadgeInItsColourWithAWhiteIconOfTheFont) {
    for (bool right : {false, true}) {
        auto sprite = MarkPicture(right, 200);
        const engine::Texture2D& t = *sprite->texture;
        ASSERT_EQ(t.width(), 200);
        EXPECT_EQ(At(t, 2, 2).a, 0);  // outside the badge: see-through
        Pixel rim = At(t, 100, 8);    // inside the badge, clear of the icon
        EXPECT_EQ(rim.a, 255);
        if (right)
            EXPECT_GT(rim.g, rim.r + 80);
        else
            EXPECT_GT(rim.r, rim.g + 80);
        // The icon: a solid white stroke covering a fair part of the badge, from the icon font.
        const int white = WhitePixels(t);
        // Of 40,000 pixels, more than 1,600 and fewer than 13,333 must be white.
        EXPECT_GT(white, 200 * 200 / 25) << (right ? "tick" : "cross");
        EXPECT_LT(white, 200 * 200 / 3);
    }
    EXPECT_NE(MarkPicture(true)->texture->pixels(), MarkPicture(false)->texture->pixels());
}

TEST(ArGameSounds, ThreeShortDistinctTonesWithinFullScale) {
    const GameSound kinds[] = {GameSound::Pass, GameSound::Correct, GameSound::Wrong};
    std::vector<std::vector<float>> seen;
    for (GameSound kind : kinds) {
        auto clip = MakeGameSound(kind);
        EXPECT_GT(clip->length(), 0.2f);
        EXPECT_LT(clip->length(), 1.0f);
        float peak = 0;
        for (float s : clip->data) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        for (const auto& other : seen) EXPECT_NE(other, clip->data);
        seen.push_back(clip->data);
    }
}
