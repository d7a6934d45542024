#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using engine::testing::ExpectRect;

namespace {

// A 300 x 600 group whose lower-left corner sits at (100, 200) of the canvas: its top is 800.
struct LayoutTest : engine::testing::UiTest {
    GameObject& group = Box(*canvas, "List", {100, 200}, {300, 600});
};

// Offsets of a child's corner from the group's top-left corner, x right and y down.
Vec2 FromTopLeft(const GameObject& group, const GameObject& child) {
    Rect g = LayoutRect(group), c = LayoutRect(child);
    return {c.x - g.x, (g.y + g.height) - (c.y + c.height)};
}

TEST_F(LayoutTest, VerticalPlacesActiveChildrenInOrderWithSpacingAndPadding) {
    auto& layout = group.AddComponent<VerticalLayoutGroup>();
    layout.spacing = 20;
    layout.paddingLeft = 5;
    layout.paddingTop = 10;
    auto& first = Box(group, "First", {0, 0}, {80, 100});
    auto& second = Box(group, "Second", {0, 0}, {60, 50});
    second.rect.pivot = {0.5f, 0.5f};  // the pivot does not move the child's place
    auto& hidden = Box(group, "Hidden", {7, 9}, {40, 30});
    hidden.SetActive(false);
    auto& stretched = group.AddChild("Stretched");
    stretched.rect.SetStretch();
    stretched.rect.sizeDelta = {-230, -570};  // 70 x 30 in the 300 x 600 group

    engine.Tick(1.0f / 30);

    ExpectRect(LayoutRect(first), {105, 690, 80, 100});
    ExpectRect(LayoutRect(second), {105, 620, 60, 50});
    ExpectRect(LayoutRect(stretched), {105, 570, 70, 30});
    ExpectRect(LayoutRect(hidden), {107, 209, 40, 30});  // skipped, left where it was
}

struct AlignmentCase {
    TextAnchor alignment;
    Vec2 first, second;  // from the group's top-left
};

TEST_F(LayoutTest, HorizontalAlignsTheRowAlongAndEachChildAcross) {
    // Row content 50 + 10 + 70 = 130 in 300 - 30 of padding: 140 to spare along x; across,
    // 100 - 20 of padding leaves 40 beside the first child and 20 beside the second.
    group.rect.sizeDelta = {300, 100};
    auto& layout = group.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.paddingLeft = 10;
    layout.paddingRight = 20;
    layout.paddingTop = 5;
    layout.paddingBottom = 15;
    auto& first = Box(group, "First", {0, 0}, {50, 40});
    auto& second = Box(group, "Second", {0, 0}, {70, 60});

    const AlignmentCase cases[] = {
        {TextAnchor::UpperLeft, {10, 5}, {70, 5}},
        {TextAnchor::MiddleCenter, {80, 25}, {140, 15}},
        {TextAnchor::LowerRight, {150, 45}, {210, 25}},
        {TextAnchor::LowerLeft, {10, 45}, {70, 25}},
        {TextAnchor::UpperRight, {150, 5}, {210, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        layout.childAlignment = c.alignment;
        engine.Tick(1.0f / 30);
        Vec2 a = FromTopLeft(group, first), b = FromTopLeft(group, second);
        EXPECT_NEAR(a.x, c.first.x, 1e-3f);
        EXPECT_NEAR(a.y, c.first.y, 1e-3f);
        EXPECT_NEAR(b.x, c.second.x, 1e-3f);
        EXPECT_NEAR(b.y, c.second.y, 1e-3f);
    }
}

TEST_F(LayoutTest, SpacingChangeRecomputesAtOnceAndHandMovesStayUntilThen) {
    auto& layout = group.AddComponent<VerticalLayoutGroup>();
    auto& first = Box(group, "First", {0, 0}, {100, 100});
    auto& second = Box(group, "Second", {0, 0}, {100, 100});
    engine.Tick(1.0f / 30);
    EXPECT_NEAR(FromTopLeft(group, second).y, 100, 1e-3f);

    // Nothing the layout depends on changed, so a child moved by hand stays put.
    second.rect.anchoredPosition = {0, 0};
    engine.Tick(1.0f / 30);
    Vec2 moved = FromTopLeft(group, second);
    EXPECT_GT(std::abs(moved.y - 100), 1.0f);

    // "0.1 and back": each change of the spacing lays out at once, without a frame.
    layout.SetSpacing(0.1f);
    EXPECT_NEAR(FromTopLeft(group, second).y, 100.1f, 1e-3f);
    layout.SetSpacing(0);
    EXPECT_NEAR(FromTopLeft(group, second).y, 100, 1e-3f);
    EXPECT_NEAR(FromTopLeft(group, first).y, 0, 1e-3f);
}

TEST_F(LayoutTest, NewOrShownChildrenAreLaidOutInTheNextLateUpdate) {
    group.AddComponent<VerticalLayoutGroup>().spacing = 10;
    auto& first = Box(group, "First", {0, 0}, {100, 40});
    first.SetActive(false);
    auto& tmpl = group.AddTemplate("Row", [](GameObject& row) {
        row.rect.SetFixed({0.5f, 0.5f}, {0, 0}, {100, 30});
    });
    engine.Tick(1.0f / 30);

    auto& copy = engine.Instantiate(tmpl, &group);
    copy.SetActive(true);
    first.SetActive(true);
    engine.Tick(1.0f / 30);
    EXPECT_NEAR(FromTopLeft(group, first).y, 0, 1e-3f);
    EXPECT_NEAR(FromTopLeft(group, copy).y, 50, 1e-3f);
}

TEST_F(LayoutTest, InactiveGroupLaysOutOnceShown) {
    auto& layout = group.AddComponent<HorizontalLayoutGroup>();
    auto& first = Box(group, "First", {0, 0}, {40, 40});
    auto& second = Box(group, "Second", {0, 0}, {40, 40});
    group.SetActive(false);
    layout.SetSpacing(15);
    engine.Tick(1.0f / 30);
    EXPECT_NEAR(FromTopLeft(group, second).x, 0, 1e-3f);  // untouched while hidden

    group.SetActive(true);
    engine.Tick(1.0f / 30);
    EXPECT_NEAR(FromTopLeft(group, first).x, 0, 1e-3f);
    EXPECT_NEAR(FromTopLeft(group, second).x, 55, 1e-3f);
}

}  // namespace
