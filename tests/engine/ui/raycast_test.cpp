/*
 * Checks which objects lie under a screen point, and which button a tap there would reach, on
 * small trees built under the fixture's canvas. A test places boxes, then probes single points
 * through RaycastAll, ButtonAt or PointerHandlerAt, with coordinates chosen so that one property
 * decides the outcome. No frame is ticked, so the queries must work from the tree, rects and
 * screen as they stand at the call. Hits are compared by name, so objects within a test need
 * distinct names. Screen size and orientation are shared state, which the fixture resets around
 * each test.
 */
#include "engine/ui/raycast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using engine::testing::ExpectRect;

namespace {

struct RaycastTest : engine::testing::UiTest {
    // Keeps the order of the hits, so a comparison with Names checks front-to-back order as well
    // as membership.
    std::vector<std::string> NamesAt(Vec2 screenPoint) {
        std::vector<std::string> names;
        for (GameObject* o : RaycastAll(screenPoint)) names.push_back(o->name);
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(RaycastTest, ReturnsEveryTargetUnderThePointTopmostFirst) {
    ImageBox(*canvas, "Background", {0, 0}, {720, 1280});
    auto& panel = ImageBox(*canvas, "Panel", {100, 100}, {400, 400});
    ImageBox(panel, "Lower", {0, 0}, {200, 200});
    ImageBox(panel, "Upper", {100, 100}, {200, 200});  // later sibling: drawn over Lower
    auto& overlay = NewCanvas("Overlay");              // a later canvas draws over the first
    ImageBox(overlay, "Toast", {250, 250}, {10, 10});

    // A child's corner adds to its parent's: Lower spans 100..300 and Upper 200..400 on both axes.
    // So (255, 255) lies in both, while (150, 150) misses Upper and Toast.
    EXPECT_EQ(NamesAt({255, 255}), (Names{"Toast", "Upper", "Lower", "Panel", "Background"}));
    EXPECT_EQ(NamesAt({150, 150}), (Names{"Lower", "Panel", "Background"}));
    EXPECT_EQ(NamesAt({600, 1000}), (Names{"Background"}));

    // A canvas with a lower sorting order draws, and is hit, beneath.
    overlay.GetComponent<Canvas>()->sortingOrder = -1;
    // The sorting order outranks creation order for the canvas as a whole, so Toast goes from
    // first to last, behind even Background.
    EXPECT_EQ(NamesAt({255, 255}), (Names{"Upper", "Lower", "Panel", "Background", "Toast"}));
}

TEST_F(RaycastTest, SkipsInactiveDisabledAndNonTargets) {
    auto& hidden = ImageBox(*canvas, "Hidden", {0, 0}, {100, 100});
    hidden.SetActive(false);
    auto& off = ImageBox(*canvas, "Off", {0, 0}, {100, 100});
    off.GetComponent<Image>()->SetEnabled(false);
    auto& label = canvas->AddChild("Label");
    label.rect.SetStretch();
    label.AddComponent<Text>().raycastTarget = false;
    // A parent without a graphic is no hit itself, yet it must not hide its child from the search.
    auto& plain = Box(*canvas, "NoGraphic", {0, 0}, {100, 100});
    ImageBox(plain, "Child", {0, 0}, {100, 100});
    // InClosed stays active itself; it is its parent's state that must exclude it.
    auto& inactiveParent = Box(*canvas, "Closed", {0, 0}, {100, 100});
    ImageBox(inactiveParent, "InClosed", {0, 0}, {100, 100});
    inactiveParent.SetActive(false);
    auto& hiddenCanvas = NewCanvas("HiddenCanvas");
    ImageBox(hiddenCanvas, "OnHidden", {0, 0}, {100, 100});
    hiddenCanvas.SetActive(false);
    auto& outside = engine.CreateObject("NoCanvas");
    outside.AddComponent<Image>();

    EXPECT_EQ(NamesAt({50, 50}), (Names{"Child"}));
}

struct ScreenCase {
    int width, height;
    ScreenOrientation orientation;
    float scale;        // pixels per layout unit
    float canvasWidth;  // layout units
};

// An object 100 x 50 at (200, 300) of the canvas, and one pinned to the canvas's top-right.
TEST_F(RaycastTest, ScalesLayoutToTheScreenByItsHeight) {
    auto& box = ImageBox(*canvas, "Box", {200, 300}, {100, 50});
    auto& corner = canvas->AddChild("Corner");
    // Anchors and pivot share the top-right corner with no offset, so the square touches that
    // corner at any canvas width.
    corner.rect.pivot = {1, 1};
    corner.rect.SetFixed({1, 1}, {0, 0}, {40, 40});
    corner.AddComponent<Image>();

    // The canvas is 1280 units high in portrait and 720 in landscape. The scale is the pixel
    // height over that, and the width follows: 2340 / 1280 is about 1.828, and 1080 / 1.828 about
    // 590.8 units.
    const ScreenCase cases[] = {
        {720, 1280, ScreenOrientation::Portrait, 1, 720},
        {1080, 1920, ScreenOrientation::Portrait, 1.5f, 720},
        {1080, 2340, ScreenOrientation::Portrait, 2340.0f / 1280, 1080 * 1280.0f / 2340},
        {1920, 1080, ScreenOrientation::LandscapeLeft, 1.5f, 1280},
        {360, 640, ScreenOrientation::Portrait, 0.5f, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        Screen::State().orientation = c.orientation;
        EXPECT_NEAR(CanvasScale(), c.scale, 1e-4f);
        EXPECT_NEAR(CanvasSize().x, c.canvasWidth, 1e-2f);
        ExpectRect(ScreenRect(box), {200 * c.scale, 300 * c.scale, 100 * c.scale, 50 * c.scale},
                   1e-2f);

        // The probes lie one layout unit inside or outside an edge and are then scaled to pixels,
        // which keeps them off the exact edge, where rounding would decide.
        float s = c.scale;
        EXPECT_EQ(NamesAt({(200 + 1) * s, (300 + 1) * s}), (Names{"Box"}));
        EXPECT_EQ(NamesAt({(300 - 1) * s, (350 - 1) * s}), (Names{"Box"}));
        EXPECT_TRUE(NamesAt({(300 + 1) * s, (350 - 1) * s}).empty());
        EXPECT_TRUE(NamesAt({(200 - 1) * s, (300 + 1) * s}).empty());
        // The top-right corner of the screen, whatever its aspect.
        EXPECT_EQ(NamesAt({c.width - 2.0f, c.height - 2.0f}), (Names{"Corner"}));
    }
}

TEST_F(RaycastTest, FollowsParentScaleAndRotation) {
    // A 100 x 100 panel centred at (360, 640), doubled about its centre: it covers 260..460.
    auto& panel = canvas->AddChild("Panel");
    panel.rect.SetFixed({0.5f, 0.5f}, {0, 0}, {100, 100});
    panel.rect.localScale = {2, 2, 1};
    auto& fill = panel.AddChild("Fill");
    fill.rect.SetStretch();
    fill.AddComponent<Image>();
    // Fill has no scale of its own. Undoubled it would start at (310, 590), so the hit at (265,
    // 545) depends on the panel's scale.
    ExpectRect(LayoutRect(fill), {260, 540, 200, 200});
    EXPECT_EQ(NamesAt({265, 545}), (Names{"Fill"}));
    EXPECT_TRUE(NamesAt({255, 545}).empty());

    // A 200 x 20 bar turned by 90 degrees stands upright: 20 wide, 200 high.
    auto& bar = canvas->AddChild("Bar");
    bar.rect.SetFixed({0, 0}, {100, 300}, {200, 20});
    // The turn is about the pivot at (100, 300): the bar covered x 0..200 and y 290..310 before,
    // and x 90..110 and y 200..400 after.
    bar.rect.rotationZ = 90;
    bar.AddComponent<Image>();
    ExpectRect(LayoutRect(bar), {90, 200, 20, 200});
    EXPECT_EQ(NamesAt({100, 390}), (Names{"Bar"}));
    EXPECT_TRUE(NamesAt({190, 300}).empty());  // where the bar lay before turning

    bar.rect.localScale = {0, 1, 1};  // collapsed: nothing to hit
    // The bar has shrunk to a line from (90, 300) to (110, 300). The probe lies on that line, so
    // it is the missing area that makes this a miss.
    EXPECT_TRUE(NamesAt({100, 300}).empty());
}

// The search starts at the topmost hit and climbs its parents; it does not fall through to the
// next hit beneath.
TEST_F(RaycastTest, TapReachesTheButtonOfTheTopmostHitOnly) {
    auto& buttonObj = ImageBox(*canvas, "OkButton", {100, 100}, {200, 80});
    auto& button = buttonObj.AddComponent<Button>();
    auto& label = buttonObj.AddChild("Label");
    label.rect.SetStretch();
    label.AddComponent<Text>();
    EXPECT_EQ(ButtonAt({150, 140}), &button);  // through the label, to its parent's button
    EXPECT_EQ(ButtonAt({50, 50}), nullptr);

    // A button that cannot be pressed gives the same null as a point with no button.
    button.interactable = false;
    EXPECT_EQ(ButtonAt({150, 140}), nullptr);
    button.interactable = true;

    // A panel over the button swallows the tap unless it is no ray-cast target.
    auto& cover = ImageBox(*canvas, "Cover", {0, 0}, {720, 1280});
    EXPECT_EQ(ButtonAt({150, 140}), nullptr);
    EXPECT_EQ(PointerHandlerAt({150, 140}), nullptr);
    cover.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ButtonAt({150, 140}), &button);
}

TEST_F(RaycastTest, ScreenCenterIsWhereATapHitsTheObject) {
    Screen::SetSize(1080, 1920);
    auto& box = canvas->AddChild("Box");
    // With this pivot the position names the box's top-left corner, (370, 660), so a result that
    // merely returned the position would fail. The box spans x 370..470 and y 620..660, its centre
    // is (420, 640), and at scale 1.5 that is pixel (630, 960).
    box.rect.pivot = {0, 1};
    box.rect.SetFixed({0.5f, 0.5f}, {10, 20}, {100, 40});
    box.AddComponent<Image>();
    Vec2 c = ScreenCenter(box);
    EXPECT_NEAR(c.x, (360 + 10 + 50) * 1.5f, 1e-3f);
    EXPECT_NEAR(c.y, (640 + 20 - 20) * 1.5f, 1e-3f);
    EXPECT_EQ(NamesAt(c), (Names{"Box"}));
}

}  // namespace
