/*
 * Draws the two marks pixel by pixel and computes the three sounds as samples. MarkPicture blends
 * a round badge into a new texture and then a white icon over it, an order that matters because
 * the badge would cover the icon. MakeGameSound picks a list of notes and renders them one after
 * another into a single mono clip.
 */
#include "app/scenes/ar_game_assets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/font.h"

namespace app {

namespace {

constexpr char32_t kIconTick = 0xE5CA;   // "check" of the icon font
constexpr char32_t kIconCross = 0xE5CD;  // "close"

struct Rgb {
    uint8_t r, g, b;
};

// Blends `over` onto the pixel with coverage `alpha` (0 to 1).
void Blend(std::vector<uint8_t>& px, size_t at, Rgb over, float alpha) {
    // Moves each colour channel from its old value towards the new one by alpha: 46 towards 255 at
    // 0.5 gives 150.
    px[at] = static_cast<uint8_t>(px[at] + (over.r - px[at]) * alpha);
    px[at + 1] = static_cast<uint8_t>(px[at + 1] + (over.g - px[at + 1]) * alpha);
    px[at + 2] = static_cast<uint8_t>(px[at + 2] + (over.b - px[at + 2]) * alpha);
    // Alpha takes the larger value, so an icon edge of 0.5 on the opaque badge stays at 255 and
    // does not drop to 127.
    px[at + 3] = static_cast<uint8_t>(std::max<float>(px[at + 3], alpha * 255));
}

void DrawBadge(engine::Texture2D& tex, Rgb color) {
    // Half the width serves as radius and as both centre coordinates, so the texture has to be
    // square.
    const float r = tex.width() / 2.0f;
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x) {
            // Measured from the pixel's centre. At size 240 the radius is 120, and a pixel 119.6
            // away gets a cover of 0.4.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float cover = std::clamp(r - d, 0.0f, 1.0f);  // a smooth edge one pixel wide
            if (cover > 0)
                Blend(tex.pixels(), (static_cast<size_t>(y) * tex.width() + x) * 4, color, cover);
        }
}

void DrawIcon(engine::Texture2D& tex, char32_t icon) {
    // Static, so both marks share one font library, made on the first call.
    static engine::FontLibrary fonts;
    const engine::Glyph& g = fonts.GetGlyph(icon, tex.width() * 3 / 4);
    const int x0 = (tex.width() - g.width) / 2, y0 = (tex.height() - g.height) / 2;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const float cover = g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f;
            const int tx = x0 + x, ty = y0 + y;
            // A glyph larger than the texture makes x0 or y0 negative; its outer pixels are
            // dropped, as Blend does no range check of its own.
            if (cover <= 0 || tx < 0 || ty < 0 || tx >= tex.width() || ty >= tex.height()) continue;
            Blend(tex.pixels(), (static_cast<size_t>(ty) * tex.width() + tx) * 4, {255, 255, 255},
                  cover);
        }
}

}  // namespace

std::shared_ptr<engine::Sprite> MarkPicture(bool right, int size) {
    auto tex = std::make_shared<engine::Texture2D>(size, size);
    tex->name = right ? "ARGameRightMark" : "ARGameWrongMark";
    DrawBadge(*tex, right ? Rgb{46, 160, 67} : Rgb{214, 48, 49});
    DrawIcon(*tex, right ? kIconTick : kIconCross);
    return engine::Sprite::Create(tex);
}

std::shared_ptr<engine::AudioClip> MakeGameSound(GameSound which) {
    struct Note {
        float hz, seconds;
    };
    std::vector<Note> notes;
    const char* name = "";
    switch (which) {
        case GameSound::Correct:
            notes = {{880, 0.09f}, {1318.5f, 0.16f}};
            name = "CorrectSound";
            break;
        case GameSound::Wrong:
            notes = {{220, 0.14f}, {174.6f, 0.22f}};
            name = "WrongSound";
            break;
        case GameSound::Pass:
            notes = {{523.3f, 0.1f}, {659.3f, 0.1f}, {784, 0.1f}, {1046.5f, 0.3f}};
            name = "PassSound";
            break;
    }
    constexpr int kRate = 22050;
    std::vector<float> samples;
    for (const Note& n : notes) {
        // Cut to whole samples: 0.09 s gives 1984.
        const int count = static_cast<int>(n.seconds * kRate);
        for (int i = 0; i < count; ++i) {
            // Time starts again at 0 for each note, so its sine begins at zero and its envelope
            // runs afresh.
            const float t = static_cast<float>(i) / kRate;
            // A soft start and a decay, so notes do not click.
            const float envelope = std::min(1.0f, i / 200.0f) * std::exp(-3.0f * t / n.seconds);
            // The rise takes 200 samples, about 9 ms, and the decay is down to about 5% at the
            // note's end, whatever its length.
            samples.push_back(0.35f * envelope *
                              std::sin(2 * std::numbers::pi_v<float> * n.hz * t));
        }
    }
    auto clip = engine::AudioClip::Create(name, static_cast<int>(samples.size()), 1, kRate);
    clip->SetData(samples, 0);
    return clip;
}

}  // namespace app
