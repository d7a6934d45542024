// What the renderer puts where: scale, order, colour, fill amounts, turns and the 3D hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/render/reference_images.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Each channel is exactly 0 or 1, so a covered pixel comes out as exactly 0 or 255 and can be
// compared without a tolerance. None of them is black, which DrawnBox and CountDrawn take for
// background.
constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

// Allows each channel to be off by one, for expected values that fall between two bytes: 0.5 * 255
// is 127.5, which may land on 127 or 128.
bool Same(Rgba8 a, Rgba8 b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The box of pixels that are not the clear colour.
PixelBox DrawnBox(const Frame& f) {
    // Starts inside out, so the first drawn pixel sets all four sides. A frame with nothing drawn
    // returns it unchanged, with x0 greater than x1.
    PixelBox box{f.width(), f.height(), 0, 0};
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (!(f.At(x, y) == Rgba8{0, 0, 0, 255})) {
                // The far sides are exclusive, hence the + 1: a single pixel at (5, 7) gives {5,
                // 7, 6, 8}.
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
    return box;
}

// Counts area rather than extent, so it also notices holes and slanted cuts, which a bounding box
// would hide. Like DrawnBox it needs an opaque black clear colour, and things drawn in black go
// uncounted.
int CountDrawn(const Frame& f) {
    int n = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) n += !(f.At(x, y) == Rgba8{0, 0, 0, 255});
    return n;
}

struct RendererTest : RenderTest {};

// Layout units count up from the bottom left, frame rows down from the top. At 720 x 1280 the
// box's 200 to 300 from the bottom becomes rows 980 to 1080. The smaller of the two axis scales
// applies and the rest is split into equal bars: 1440 x 1280 keeps scale 1 with 360 pixels each
// side, so x starts at 460; 360 x 1000 has scale 0.5 and 180 rows above, so y starts at 490 + 180
// = 670.
TEST_F(RendererTest, LayoutUnitsScaleWithTheFrameAndAnotherShapeIsLetterboxed) {
    Panel(*canvas, "Box", {100, 200}, {200, 100}, kRed);
    struct Case {
        int width, height;
        PixelBox expected;
    } cases[] = {
        {720, 1280, {100, 980, 300, 1080}},
        {360, 640, {50, 490, 150, 540}},
        {1080, 1920, {150, 1470, 450, 1620}},
        {1440, 1280, {460, 980, 660, 1080}},  // wider: bars left and right
        {360, 1000, {50, 670, 150, 720}},     // narrower: the whole width, bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(DrawnBox(Render(c.width, c.height)), c.expected);
    }
}

// The box ends at x = 1280, so at half scale it must touch the right edge of the 640 pixel frame:
// 1000 to 1280 becomes 500 to 640, and a height of 360 becomes the lowest 180 rows.
TEST_F(RendererTest, LandscapeScalesByTheLandscapeReferenceHeight) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Panel(*canvas, "Box", {1000, 0}, {280, 360}, kRed);
    EXPECT_EQ(DrawnBox(Render(640, 360)), (PixelBox{500, 180, 640, 360}));
}

TEST_F(RendererTest, LaterObjectsDrawOverEarlierOnesAndCanvasesBySortingOrder) {
    auto& parent = Panel(*canvas, "Parent", {0, 0}, {400, 400}, kRed);
    Panel(parent.gameObject(), "Child", {0, 0}, {200, 200}, kGreen);
    Panel(*canvas, "Sibling", {100, 100}, {200, 200}, kBlue);
    auto& top = NewCanvas("Top");
    top.GetComponent<Canvas>()->sortingOrder = 5;
    Panel(top, "OnTop", {350, 350}, {100, 100}, {1, 1, 1});
    // Created after "Top" but sorted below every other canvas.
    auto& bottom = NewCanvas("Bottom");
    bottom.GetComponent<Canvas>()->sortingOrder = -5;
    Panel(bottom, "Below", {0, 0}, {720, 1280}, {1, 1, 0});

    Frame f = Render(720, 1280);
    // Takes layout coordinates and turns y over: y = 50 reads row 1230. This needs y of at least
    // 1, since y = 0 would ask for row 1280, one past the last.
    auto at = [&](float x, float y) {
        return f.At(static_cast<int>(x), static_cast<int>(1280 - y));
    };
    EXPECT_EQ(at(50, 50), (Rgba8{0, 255, 0, 255}));        // child over parent
    EXPECT_EQ(at(150, 150), (Rgba8{0, 0, 255, 255}));      // later sibling over the child
    EXPECT_EQ(at(390, 390), (Rgba8{255, 255, 255, 255}));  // higher canvas over everything
    // Only the parent covers this point: the child ends at x = 200, the sibling at 300, and the
    // top canvas's panel starts at y = 350.
    EXPECT_EQ(at(350, 50), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(at(600, 600),
              (Rgba8{255, 255, 0, 255}));  // lower canvas shows where nothing covers it
}

TEST_F(RendererTest, ColoursTintPicturesAndBlendByAlpha) {
    Panel(*canvas, "Back", {0, 0}, {720, 1280}, {0.2f, 0.4f, 0.6f});
    auto white = std::make_shared<Texture2D>(2, 2);
    // Four texels of four bytes, all opaque white, so the pixel drawn is the tint itself: 255 *
    // (1, 0.5, 0).
    white->pixels().assign(16, 255);
    auto& tinted = Box(*canvas, "Tinted", {0, 0}, {100, 100}).AddComponent<Image>();
    tinted.sprite = Sprite::Create(white);
    tinted.color = {1, 0.5f, 0, 1};
    Panel(*canvas, "Glass", {200, 0}, {100, 100}, {1, 1, 1, 0.5f});

    Frame f = Render(720, 1280);
    EXPECT_TRUE(Same(f.At(50, 1230), {255, 128, 0, 255}));
    // Half white over (51, 102, 153).
    EXPECT_TRUE(Same(f.At(250, 1230), {153, 179, 204, 255}));
}

// Checks the covered area only; where a fill starts is checked by the next test. The allowance of
// 800 pixels is two full rows of the 400 x 400 picture, room for partly covered pixels along a
// slanted radial cut. An eighth, for example, should give about 20,000 pixels.
TEST_F(RendererTest, FillAmountsDrawTheirShareOfThePicture) {
    struct Case {
        FillMethod method;
        float amount;
    } cases[] = {
        {FillMethod::Horizontal, 0.25f}, {FillMethod::Vertical, 0.7f},
        {FillMethod::Radial360, 0.125f}, {FillMethod::Radial360, 0.5f},
        {FillMethod::Radial360, 1.0f},   {FillMethod::Horizontal, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " " + std::to_string(c.amount));
        auto& image = Panel(*canvas, "Fill", {0, 0}, {400, 400}, {1, 1, 1});
        image.filled = true;
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        EXPECT_NEAR(CountDrawn(Render(720, 1280)), 400 * 400 * c.amount, 400 * 2);
        // The canvas must be empty again before the next case: the full picture of the 1.0 case,
        // if still there, would give the 0.0 case 160,000 pixels instead of none.
        engine.Destroy(image.gameObject());
        engine.Tick(0.1f);
    }
}

// The picture covers columns 0 to 400 and rows 880 to 1280, with its centre at (200, 1080). These
// cuts run along whole pixels, so the boxes are compared exactly: a vertical quarter is the lowest
// 100 rows, from 1180.
TEST_F(RendererTest, FillsStartWhereTheEngineStartsThem) {
    // Horizontal from the left, vertical from the bottom, radial from the bottom clockwise:
    // a quarter of a radial fill is the lower-left quarter.
    struct Case {
        FillMethod method;
        float amount;
        PixelBox expected;
    } cases[] = {
        {FillMethod::Horizontal, 0.5f, {0, 880, 200, 1280}},
        {FillMethod::Vertical, 0.25f, {0, 1180, 400, 1280}},
        {FillMethod::Radial360, 0.25f, {0, 1080, 200, 1280}},
    };
    for (const Case& c : cases) {
        auto& image = Panel(*canvas, "Fill", {0, 0}, {400, 400}, {1, 1, 1});
        image.filled = true;
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        EXPECT_EQ(DrawnBox(Render(720, 1280)), c.expected);
        engine.Destroy(image.gameObject());
        engine.Tick(0.1f);
    }
}

TEST_F(RendererTest, UnfilledImagesIgnoreTheFillAmount) {
    auto& image = Panel(*canvas, "Whole", {0, 0}, {100, 100}, {1, 1, 1});
    // Zero is the telling value: if it were applied to a picture not marked as filled, nothing at
    // all would be drawn.
    image.fillAmount = 0;
    EXPECT_EQ(CountDrawn(Render(720, 1280)), 100 * 100);
}

TEST_F(RendererTest, TurnedAndScaledObjectsCarryTheirChildren) {
    // The turned object has no graphic of its own, so every drawn pixel comes from the child and
    // shows the scale and turn it inherits.
    auto& turned = Box(*canvas, "Turned", {0, 0}, {200, 100});
    turned.rect.pivot = {0.5f, 0.5f};
    turned.rect.anchoredPosition = {360, 640};
    turned.rect.rotationZ = 90;
    turned.rect.localScale = {2, 2, 1};
    auto& child = Panel(turned, "Child", {0, 0}, {200, 100}, kRed);
    (void)child;
    // 400 x 200 after scaling, standing upright after the turn, centred on (360, 640).
    PixelBox box = DrawnBox(Render(720, 1280));
    EXPECT_NEAR(box.x0, 260, 1);
    EXPECT_NEAR(box.x1, 460, 1);
    EXPECT_NEAR(box.y0, 440, 1);
    EXPECT_NEAR(box.y1, 840, 1);
}

TEST_F(RendererTest, ATurnedLabelIsDrawnUprightOverItsRectanglesMiddle) {
    // Text does not turn: a turned label (a glyph on a turned marker) shows upright where its
    // turned rectangle is, which is also where a tap finds it.
    for (float turn : {0.0f, 30.0f, 45.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        // The letter O is about symmetrical, so the middle of its drawn pixels stands for the
        // middle of the glyph. The checks allow 4 pixels for how the font places it.
        auto& label = Label(*canvas, "Glyph", {0, 0}, {120, 120}, "O", 80);
        label.color = Color::White();
        label.alignment = TextAnchor::MiddleCenter;
        label.gameObject().rect.pivot = {0.5f, 0.5f};
        label.gameObject().rect.anchoredPosition = {360, 640};
        label.gameObject().rect.rotationZ = turn;
        PixelBox box = DrawnBox(Render(720, 1280));
        // Needed before the middle is checked: an empty frame gives the box {720, 1280, 0, 0},
        // whose middle is exactly (360, 640), so a label that was not drawn would pass.
        ASSERT_LT(box.x0, box.x1);
        EXPECT_NEAR((box.x0 + box.x1) / 2.0, 360, 4);
        EXPECT_NEAR((box.y0 + box.y1) / 2.0, 640, 4);
        engine.Destroy(label.gameObject());
        engine.Tick(0.1f);
    }
}

TEST_F(RendererTest, SpriteRectanglesCountFromTheTexturesBottom) {
    auto tex = QuadrantTexture(16);
    auto& image = Box(*canvas, "TopRight", {0, 0}, {100, 100}).AddComponent<Image>();
    // Counted from the bottom, y 9 to 15 is texture rows 1 to 6 from the top, clear of the dark
    // border. Counted from the top, the same numbers would pick the white quadrant.
    image.sprite = Sprite::Create(tex, Rect{9, 9, 6, 6});  // inside the green quadrant
    Frame f = Render(720, 1280);
    EXPECT_EQ(f.At(50, 1230), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(f.At(2, 1278), (Rgba8{0, 255, 0, 255}));
}

// Records each rectangle it is given, then paints it blue. The rectangle counts from the bottom of
// the screen, so it is flipped before it becomes a pixel box. The list belongs to the test and
// must outlive the component.
struct Marker : CustomDraw {
    std::vector<Rect>* seen;
    explicit Marker(std::vector<Rect>* s) : seen(s) {}
    void Draw(Frame& frame, const Rect& screenRect) override {
        seen->push_back(screenRect);
        frame.FillBox(ToPixelBox(FlipToFrame(frame, screenRect)), {0, 0, 255, 255});
    }
};
// Has no drawing of its own; the drawer registered for this type is what gets called for it.
struct Overlay : Component {};

// At 360 x 640 everything is halved: the view spans columns 50 to 150, the panel before it 0 to
// 100 and the one after it 125 to 175. Column 75 therefore tests the first overlap and column 140
// the second.
TEST_F(RendererTest, CustomDrawAndDrawersPaintInTheirPlaceInTheOrder) {
    std::vector<Rect> seen;
    std::vector<std::string> order;
    Panel(*canvas, "Under", {0, 0}, {200, 200}, kRed);
    Box(*canvas, "View", {100, 0}, {200, 100}).AddComponent<Marker>(&seen);
    Box(*canvas, "Hud", {0, 0}, {50, 50}).AddComponent<Overlay>();
    Panel(*canvas, "Over", {250, 0}, {100, 100}, kGreen);
    Renderer::Get().SetDrawer<Overlay>([&](Overlay&, Frame& f, const Rect& r) {
        order.push_back("overlay");
        EXPECT_EQ(r.width, 25);
        EXPECT_EQ(r.y, 0);
    });
    Renderer::Get().drawWorld = [&](Frame& f) {
        order.push_back("world");
        // The marker has not run yet, which shows that the world is drawn before the interface.
        EXPECT_TRUE(seen.empty());
    };

    Frame f = Render(360, 640);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 50);
    EXPECT_EQ(seen[0].y, 0);
    EXPECT_EQ(seen[0].width, 100);
    EXPECT_EQ(seen[0].height, 50);
    EXPECT_EQ(order, (std::vector<std::string>{"world", "overlay"}));
    EXPECT_EQ(f.At(75, 620), (Rgba8{0, 0, 255, 255}));   // over the panel drawn before it
    EXPECT_EQ(f.At(140, 620), (Rgba8{0, 255, 0, 255}));  // under the panel drawn after it
}

}  // namespace

TEST_F(RendererTest, AButtonThatCannotBePressedDimsItsOwnGraphicButNotItsLabel) {
    Panel(*canvas, "Back", {0, 0}, {720, 1280}, {0.2f, 0.4f, 0.6f});
    const Color face{1, 0.5f, 0.25f, 1};
    Image& image = Panel(*canvas, "Send", {100, 500}, {520, 200}, face);
    auto& button = image.gameObject().AddComponent<Button>();
    Text& label = Label(image.gameObject(), "Label", {20, 40}, {480, 120}, "Send", 60);
    label.color = {0, 0, 0, 1};
    const Frame pressable = Render();

    button.interactable = false;
    const Frame dimmed = Render();
    // With a threshold of 0 even a difference of one in one channel counts, so the equal pictures
    // below have to be identical.
    EXPECT_GT(Compare(dimmed, pressable, 0).differing, 0);
    // White is the neutral tint: multiplying by it leaves the label's colour as it was.
    EXPECT_EQ(InteractionTint(label), Color::White());

    // The same picture as a pressable button whose face carries the tint itself: the face
    // alone changed, by exactly the tint, and the label is drawn as before.
    button.interactable = true;
    image.color = {face.r * kNotInteractableTint.r, face.g * kNotInteractableTint.g,
                   face.b * kNotInteractableTint.b, face.a * kNotInteractableTint.a};
    EXPECT_EQ(Compare(Render(), dimmed, 0).differing, 0);

    // A disabled button shows its normal look, whatever interactable says.
    image.color = face;
    // Set to false again so that the normal look can only come from the button being disabled.
    button.interactable = false;
    button.SetEnabled(false);
    EXPECT_EQ(Compare(Render(), pressable, 0).differing, 0);
}

TEST_F(RendererTest, NothingTheFrameHeldShowsThroughWhenTheClearIsLeftToAFullScreenPicture) {
    // A frame drawn again keeps its old pixels until the next clear; a first picture over the
    // whole screen may stand in for the clear only where it overwrites every pixel.
    auto picture = std::make_shared<Texture2D>(4, 4);
    picture->pixels().assign(64, 255);
    // Byte 2 of each four is blue. With yellow texels, and stale colours of pure red or green, any
    // blue in the result must come from the clear colour.
    for (size_t i = 2; i < 64; i += 4) picture->pixels()[i] = 0;  // yellow: no blue but the clear's
    auto& back = Box(*canvas, "Back", {0, 0}, {720, 1280}).AddComponent<Image>();
    back.sprite = Sprite::Create(picture);
    Renderer::Get().clearColor = {0, 0, 1, 1};
    // Draws into a frame already full of the stale colour, unlike the fixture's Render, which
    // returns a new one. 36 x 64 has the layout's own shape, so there are no bars.
    auto renderOver = [](Rgba8 stale) {
        Frame f(36, 64);
        f.FillBox(f.Bounds(), stale);
        Renderer::Get().Render(f);
        return f;
    };
    // Renders the same scene over two different stale colours; any pixel left unwritten, or
    // blended with what was there, makes the two frames differ. One render would not do, as yellow
    // itself contains both red and green.
    auto shows = [&] {
        return renderOver({255, 0, 0, 255}).pixels() != renderOver({0, 255, 0, 255}).pixels();
    };
    // The order matters, since each change builds on the state left by the one before. The texel
    // cases alter the same texture in place, so a renderer that remembered it as opaque from the
    // first frame would be caught.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool clearShows;
    } cases[] = {
        {"opaque over the whole screen", [] {}, false},
        {"one texel clear", [&] { picture->pixels()[3] = 0; }, true},  // after an opaque frame
        {"opaque again", [&] { picture->pixels()[3] = 255; }, false},
        {"half-tinted",
         [&] {
             back.color = {1, 1, 1, 0.5f};
         },
         true},
        {"radial fill",
         [&] { back.color = Color::White(), back.filled = true, back.fillAmount = 0.75f; }, true},
        {"a pixel short of the top",
         [&] {
             back.filled = false;
             // At this size a pixel is 20 units, so 1259 units reach 62.95 of the 64 rows and
             // leave the top row to the clear.
             back.gameObject().rect.SetFixed({0, 0}, {0, 0}, {720, 1259});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(shows()) << "what the frame held shows through";
        // Blue is looked for only where the picture leaves gaps or is translucent. One pixel is
        // enough, because a single clear texel or one row may be all that lets it through.
        if (c.clearShows) {
            const Frame f = renderOver({255, 0, 0, 255});
            bool blue = false;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 36; ++x) blue = blue || f.At(x, y).b > 0;
            EXPECT_TRUE(blue) << "the clear colour shows";
        }
    }
}
