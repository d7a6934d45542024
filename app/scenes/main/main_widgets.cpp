/*
 * Builds the widgets that the main scene's screens share, as free functions that put ui panels,
 * labels and buttons under a parent object the caller passes in. The functions keep no state
 * between calls; what they make lives in the object tree, and they hand back the part that the
 * caller goes on to change. Button helpers pass the operation name and the callback straight on to
 * the binding. The two sprite makers draw their pixels in code, and the round button takes its
 * shape from one of them.
 */
#include <algorithm>
#include <cmath>

#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"
#include "app/speech/voice_recorder.h"

namespace app::mainui {

using namespace engine;

// The card is a child of the dim panel, so one SetActive on the panel shows or hides both. The
// card is what comes back, because the content goes there; a caller that must toggle the whole
// dialog gets the panel from card.parent().
GameObject& ModalCard(GameObject& canvas, const std::string& rootName, const std::string& cardName,
                      const ui::Place& card) {
    GameObject& root = ui::Panel(canvas, rootName, ui::Fill(), theme::kDim).gameObject();
    return ui::Panel(root, cardName, card, theme::kCard).gameObject();
}

Text& Icon(GameObject& parent, const std::string& name, const ui::Place& place, const char* glyph,
           int size, Color color) {
    return ui::Label(parent, name, place, glyph, size, TextAnchor::MiddleCenter, color);
}

Button& IconButton(GameObject& parent, const std::string& name, const ui::Place& place,
                   const char* glyph, int size, Color glyphColor, Color fill,
                   const std::string& operation, std::function<void()> onClick) {
    Image& bg = ui::Panel(parent, name, place, fill);
    Icon(bg.gameObject(), "Icon", ui::Fill(), glyph, size, glyphColor);
    // The Button sits on the panel's own object, so the tap area is all of `place` and not just
    // the glyph. A caller that passes a clear fill gets a bare glyph with the same tap area.
    Button& button = bg.gameObject().AddComponent<Button>();
    button.Bind(operation, std::move(onClick));
    return button;
}

Page FullPage(GameObject& canvas, const std::string& rootName, const std::string& titleName,
              const std::string& title) {
    Page page;
    page.root = &ui::Panel(canvas, rootName, ui::Fill(), theme::kBackground).gameObject();
    Image& bar = ui::Panel(*page.root, rootName + "Bar",
                           {{0.5f, 1}, {0, -theme::kTopBarHeight / 2}, {720, theme::kTopBarHeight}},
                           theme::kBar);
    bar.raycastTarget = false;
    // Level with the map's title, so the title button sits beside it on every page.
    page.title = &ui::Label(bar.gameObject(), titleName, {{0.5f, 0}, {0, 58}, {460, 84}}, title,
                            theme::kTitleSize, TextAnchor::MiddleCenter, theme::kOnColour);
    page.body = &ui::Node(*page.root, rootName + "Body", ui::Fill());
    // The body starts as large as the page; pulling its top edge down by the bar's height makes
    // positions inside it count from under the bar.
    page.body->rect.SetOffsetMax({0, -theme::kTopBarHeight});
    return page;
}

GameObject& EmptyState(GameObject& parent, const std::string& name, const char* glyph,
                       const std::string& text) {
    GameObject& root = ui::Node(parent, name, {{0.5f, 0.5f}, {0, 0}, {560, 300}});
    Icon(root, name + "Icon", {{0.5f, 0.5f}, {0, 70}, {140, 140}}, glyph, 120, theme::kDotOther);
    ui::Label(root, name + "Text", {{0.5f, 0.5f}, {0, -70}, {560, 100}}, text, theme::kBodySize,
              TextAnchor::MiddleCenter, theme::kTextSoft);
    return root;
}

CameraBar CameraTopBar(GameObject& root, const std::string& barName, const std::string& backName,
                       const std::string& titleName, const std::string& title,
                       const std::string& operation, std::function<void()> onBack) {
    GameObject& bar =
        ui::Panel(root, barName, {{0.5f, 1}, {0, -60}, {720, 120}}, kOverCamera).gameObject();
    // The place above gives a bar 720 wide. Anchoring it to both top corners, with a sizeDelta of
    // 0 across, makes it follow the width of the root instead, while the height stays 120.
    bar.rect.anchorMin = {0, 1};
    bar.rect.anchorMax = {1, 1};
    bar.rect.sizeDelta = {0, 120};
    CameraBar out;
    out.back =
        &ui::ButtonWith(bar, backName, {{0, 0.5f}, {100, 0}, {160, 76}}, ui::T("返回", "返回"),
                        operation, std::move(onBack), {1, 1, 1, 0.16f});
    // The title starts 90 - 250 = -160 from the bar's middle. On a bar 720 wide that is 200 from
    // the left edge, 20 past the back button, which ends at 100 + 80 = 180. A longer back button
    // needs the title moved too.
    out.title = &ui::Label(bar, titleName, {{0.5f, 0.5f}, {90, 0}, {500, 100}}, title,
                           theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
    return out;
}

Image& ProgressBar(GameObject& parent, const std::string& name, const ui::Place& place,
                   Color fill) {
    Image& track = ui::Panel(parent, name + "Track", place, theme::kCardLine);
    track.raycastTarget = false;
    Image& bar = ui::Panel(track.gameObject(), name, ui::Fill(), fill);
    bar.raycastTarget = false;
    // Progress is shown through fillAmount and not through the width, so the bar keeps filling its
    // track. It starts at 0, and the caller moves it between 0 and 1 on the returned image.
    bar.filled = true;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0;
    return bar;
}

std::shared_ptr<Sprite> ColourSprite(Color color, const std::string& name) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    auto& px = texture->pixels();
    // One pixel of four bytes in the order red, green, blue, alpha. The cast cuts off the
    // fraction, so 0.5 gives 127, and the components must lie between 0 and 1 to fit a byte.
    px = {static_cast<uint8_t>(color.r * 255), static_cast<uint8_t>(color.g * 255),
          static_cast<uint8_t>(color.b * 255), static_cast<uint8_t>(color.a * 255)};
    texture->name = name;
    return Sprite::Create(texture, name);
}

std::shared_ptr<Sprite> DiscSprite() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    auto& px = texture->pixels();
    const float r = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            // The distance from the pixel's centre to the disc's rim, clamped, gives an edge one
            // pixel soft. Pixel (63, 31) lies 31.504 from the middle, so its cover is 0.496 and
            // its alpha 126; the corner pixel lies 44.5 away and is clamped to 0.
            const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
            // Colour is white even where alpha is 0, so the tint of the image decides the colour
            // and the soft edge gets no dark fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(cover * 255);
        }
    texture->name = "Disc";
    return Sprite::Create(texture, "Disc");
}

// A round icon button with a caption under it.
Button& RoundButton(GameObject& parent, const std::string& name, ui::Place place, const char* icon,
                    const std::string& caption, const std::string& operation,
                    std::function<void()> onClick, Color color) {
    Button& b = ui::IconButton(parent, name, place, icon, operation, std::move(onClick), color);
    b.gameObject().GetComponent<Image>()->sprite = mainui::DiscSprite();
    if (!caption.empty())
        ui::Label(b.gameObject(), "Caption", {{0.5f, 0}, {0, -28}, {200, 44}}, caption,
                  theme::kSmallSize, TextAnchor::MiddleCenter, theme::kTextSoft);
    return b;
}

// 32 bars side by side. Each bar is 1 unit wide and as high as the signal asks; what shows is
// its line, a fixed share of that height plus a rounded minimum, so loud speech stays inside
// the panel and silence is a thin row of dots.
GameObject& WaveLines(GameObject& parent, Color color) {
    GameObject& root = ui::Node(parent, "WaveLineRoot", {{0.5f, 0.5f}, {0, 10}, {560, 170}});
    for (int i = 0; i < VoiceRecorder::kWaveBars; ++i) {
        // The first bar is at -271.25 and the last, number 31, at -271.25 + 31 x 17.5 = 271.25, so
        // the row is centred. Another bar count needs a new start or step.
        GameObject& bar = ui::Node(root, "WaveLine" + std::to_string(i),
                                   {{0.5f, 0.5f}, {-271.25f + i * 17.5f, 0}, {1, 6}});
        GameObject& line = ui::Node(bar, "Line", ui::Fill());
        line.rect.anchorMin = {0, 0.44f};
        line.rect.anchorMax = {1, 0.56f};
        line.rect.SetOffsetMin({-4, -3});
        line.rect.SetOffsetMax({4, 3});
        Image& image = line.AddComponent<Image>();
        image.color = color;
        image.raycastTarget = false;
    }
    return root;
}

}  // namespace app::mainui
