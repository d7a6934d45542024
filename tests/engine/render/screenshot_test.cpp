// Screenshots of one small scene per kind of widget, compared with the committed references.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/render/png_file.h"
#include "tests/engine/render/reference_images.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

// The fixture lays a pale backdrop on a canvas, a test adds its widgets with Box, Panel and Label,
// and Render draws the finished scene into a frame. Moving, recolouring or reordering a widget
// therefore changes what the reference of that name must show. Positions and sizes are in canvas
// units, 720 by 1280 upright, whatever the frame's size in pixels. The last test needs no
// reference: it reads a saved PNG back and compares it with a fresh render.
constexpr Color kSky{0.55f, 0.75f, 0.95f};
constexpr Color kInk{0.1f, 0.1f, 0.15f};

struct ScreenshotTest : RenderTest {
    ScreenshotTest() {
        // Added before a test's own widgets, so by hierarchy order it lies beneath everything else
        // on this canvas.
        auto& background = canvas->AddChild("Background");
        background.rect.SetStretch();
        background.AddComponent<Image>().color = {0.96f, 0.95f, 0.9f};
    }
};

TEST_F(ScreenshotTest, PanelsDrawInHierarchyOrderAndCanvasOrder) {
    auto& card = Panel(*canvas, "Card", {60, 700}, {600, 500}, kSky);
    Panel(card.gameObject(), "Inner", {40, 40}, {300, 200}, {0.9f, 0.3f, 0.2f});
    // Overlaps Inner from 200 to 340 across and 120 to 240 up. At alpha 0.6 both colours show
    // there, so a swapped order changes the picture.
    Panel(card.gameObject(), "OverInner", {200, 120}, {300, 200}, {0.2f, 0.6f, 0.3f, 0.6f});
    // Stretched with margins: 20 units inside the card on every side.
    auto& frameObj = card.gameObject().AddChild("Margin");
    frameObj.rect.SetStretch();
    // In the card of 600 by 500 these offsets leave a strip of 560 by 180: 600 - 20 - 20 and 500 -
    // 300 - 20.
    frameObj.rect.SetOffsetMin({20, 300});
    frameObj.rect.SetOffsetMax({-20, -20});
    frameObj.AddComponent<Image>().color = {1, 1, 1, 0.5f};
    // A later canvas with a lower sorting order draws first, under the first canvas.
    auto& under = NewCanvas("Under");
    under.GetComponent<Canvas>()->sortingOrder = -1;
    // Magenta over the whole canvas: the backdrop must cover it, though this canvas was made
    // later.
    Panel(under, "Hidden", {0, 0}, {720, 1280}, {1, 0, 1});
    auto& over = NewCanvas("Over");
    over.GetComponent<Canvas>()->sortingOrder = 1;
    Panel(over, "Badge", {500, 100}, {160, 160}, {0.95f, 0.75f, 0.1f, 0.9f});
    // Inactive objects and disabled widgets draw nothing.
    Panel(*canvas, "Inactive", {100, 100}, {200, 200}, {0, 0, 0}).gameObject().SetActive(false);
    // Turns off the widget alone and leaves its object active; the line above switches off the
    // object.
    Panel(*canvas, "Disabled", {100, 350}, {200, 200}, {0, 0, 0}).SetEnabled(false);

    EXPECT_TRUE(MatchesReference(Render(), "panels"));
}

TEST_F(ScreenshotTest, ImagesScaleTintCutAndTurn) {
    auto tex = QuadrantTexture();
    auto& plain = Box(*canvas, "Plain", {40, 900}, {300, 300}).AddComponent<Image>();
    plain.sprite = Sprite::Create(tex);
    auto& tinted = Box(*canvas, "Tinted", {380, 900}, {300, 300}).AddComponent<Image>();
    tinted.sprite = Sprite::Create(tex);
    // Red and green stay whole while blue drops to 0.4 and alpha to 0.7, so tint and blending both
    // show beside the plain copy.
    tinted.color = {1, 1, 0.4f, 0.7f};
    // The sprite's rectangle counts from the texture's bottom: this is the blue quadrant.
    auto& cut = Box(*canvas, "Cut", {40, 560}, {300, 300}).AddComponent<Image>();
    cut.sprite = Sprite::Create(tex, Rect{0, 0, 8, 8});
    auto& aspect = Box(*canvas, "Aspect", {380, 560}, {300, 200}).AddComponent<Image>();
    aspect.sprite = Sprite::Create(tex);
    // The box is wider than high, so a square picture that keeps its shape can cover at most 200
    // by 200 of it.
    aspect.preserveAspect = true;
    auto& turned = Box(*canvas, "Turned", {120, 200}, {200, 200});
    // With the pivot in the middle, the position has to name the box's centre to keep it in place:
    // 120 + 200 / 2 = 220 and 200 + 200 / 2 = 300.
    turned.rect.pivot = {0.5f, 0.5f};
    turned.rect.anchoredPosition = {220, 300};
    turned.rect.rotationZ = 30;
    turned.AddComponent<Image>().sprite = Sprite::Create(tex);
    auto& raw = Box(*canvas, "Raw", {420, 120}, {260, 160});
    raw.rect.localScale = {1.2f, 1.2f, 1};
    raw.AddComponent<RawImage>().texture = tex;

    EXPECT_TRUE(MatchesReference(Render(), "images"));
}

TEST_F(ScreenshotTest, FillAmountsCutImages) {
    auto tex = QuadrantTexture();
    // Of 300 units, 0.3 leaves 90 across and 0.6 leaves 180 upwards. The radial amounts are turns
    // of 90, 225 and 324 degrees, so the cut falls in a different quarter each time.
    struct Case {
        FillMethod method;
        float amount;
        Vec2 corner;
    } cases[] = {
        {FillMethod::Horizontal, 0.3f, {40, 900}}, {FillMethod::Vertical, 0.6f, {380, 900}},
        {FillMethod::Radial360, 0.25f, {40, 500}}, {FillMethod::Radial360, 0.625f, {380, 500}},
        {FillMethod::Radial360, 0.9f, {40, 100}},
    };
    for (const Case& c : cases) {
        auto& image = Box(*canvas, "Fill", c.corner, {300, 300}).AddComponent<Image>();
        image.sprite = Sprite::Create(tex);
        image.filled = true;
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
    }
    // Without a sprite the flat colour is cut the same way.
    auto& flat = Panel(*canvas, "Flat", {380, 100}, {300, 300}, {0.3f, 0.5f, 0.9f});
    // Takes the free sixth place of the grid; 0.4 of a turn is 144 degrees.
    flat.filled = true;
    flat.fillMethod = FillMethod::Radial360;
    flat.fillAmount = 0.4f;

    EXPECT_TRUE(MatchesReference(Render(), "fills"));
}

TEST_F(ScreenshotTest, ChineseTextInBothScriptsWrapsInsideItsRectangle) {
    // Has the label's exact rectangle and is added first, so text that leaves the rectangle shows
    // up outside the white.
    Panel(*canvas, "SimplifiedBox", {40, 800}, {640, 420}, {1, 1, 1});
    auto& simplified =
        Label(*canvas, "Simplified", {40, 800}, {640, 420},
              "简体中文：欢迎来到校园学习。今天我们认识新的词语，请跟着老师读一遍。");
    simplified.color = kInk;
    Panel(*canvas, "TraditionalBox", {40, 380}, {640, 380}, {1, 1, 1});
    auto& traditional =
        Label(*canvas, "Traditional", {40, 380}, {640, 380},
              "繁體中文：歡迎來到校園學習。今天我們認識新的詞語，請跟著老師讀一遍。", 36);
    traditional.color = kInk;
    auto& english = Label(*canvas, "English", {40, 60}, {640, 280},
                          "Mixed 中英 text wraps at spaces: a rather long sentence for the label.");
    english.color = {0.2f, 0.3f, 0.6f};

    EXPECT_TRUE(MatchesReference(Render(), "text_chinese"));
}

TEST_F(ScreenshotTest, RichTextSizesColoursBreaksAndAlignment) {
    // Three lines with a carriage return and line feed pair after the first. The colour tag must
    // win over the label's own colour, set below, for its two characters only.
    auto& rich = Label(*canvas, "Rich", {40, 940}, {640, 300},
                       "第一行 <size=56>大字</size> small\r\n<color=#c03020>紅色</color> line two\n"
                       "<size=20>tiny 小字</size>");
    rich.color = kInk;
    // In reading order, to match the grid below: the row picks upper, middle or lower, the column
    // left, centre or right.
    const TextAnchor anchors[] = {
        TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
        TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
        TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
    for (int i = 0; i < 9; ++i) {
        // Rows go down as y falls. For i = 5 the column is 2 and the row 1, so the corner is {480,
        // 360} and the anchor MiddleRight.
        Vec2 corner{40.0f + (i % 3) * 220, 620.0f - (i / 3) * 260};
        Panel(*canvas, "Cell", corner, {200, 240}, {1, 1, 1});
        auto& cell = Label(*canvas, "Anchor", corner, {200, 240}, "對齊\nalign", 32);
        cell.alignment = anchors[i];
        cell.color = kInk;
    }

    EXPECT_TRUE(MatchesReference(Render(), "text_rich"));
}

TEST_F(ScreenshotTest, LandscapeUsesTheLandscapeReference) {
    // Turned before the widgets are placed: the canvas is now 1280 by 720 units, and the panel of
    // 640 fills its left half.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Panel(*canvas, "Left", {0, 0}, {640, 720}, kSky);
    auto& title = Label(*canvas, "Title", {680, 560}, {560, 120}, "橫向畫面 Landscape", 48);
    title.color = kInk;
    title.alignment = TextAnchor::MiddleCenter;

    EXPECT_TRUE(MatchesReference(Render(640, 360), "landscape"));
}

TEST_F(ScreenshotTest, SaveScreenshotWritesTheRenderedFrame) {
    Panel(*canvas, "Card", {100, 100}, {300, 300}, kSky);
    Label(*canvas, "Title", {100, 500}, {500, 100}, "截圖 screenshot").color = kInk;
    // Named for this process: other test runs on the machine share the temporary folder.
    std::string path =
        ::testing::TempDir() + "render_screenshot_" + std::to_string(getpid()) + ".png";

    ASSERT_TRUE(SaveScreenshot(path, 360, 640));
    Frame saved;
    ASSERT_TRUE(ReadPng(path, saved));
    Frame rendered = Render(360, 640);
    // PNG keeps every pixel exactly, so the unchanged scene must match without a tolerance.
    EXPECT_EQ(saved.pixels(), rendered.pixels());
    // Without a size it is the screen's.
    ASSERT_TRUE(SaveScreenshot(path));
    ASSERT_TRUE(ReadPng(path, saved));
    EXPECT_EQ(saved.width(), Screen::width());
    EXPECT_EQ(saved.height(), Screen::height());
    // A file that cannot be created is reported through the return value.
    EXPECT_FALSE(SaveScreenshot("/nonexistent-folder/shot.png", 36, 64));
}

}  // namespace
