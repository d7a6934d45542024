// A list of twenty rows in a viewport five rows high: clipping, taps, drags, the wheel and the
// scroll bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backends/headless.h"
#include "engine/ui/raycast.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/render/reference_images.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

constexpr int kRows = 20;
constexpr float kRowHeight = 100;
// The viewport spans x 100..620 and y 300..800 of the 720 x 1280 screen (1 px = 1 unit).
constexpr Vec2 kViewCorner{100, 300}, kViewSize{520, 500};
constexpr float kBottomEnd = kRows * kRowHeight - kViewSize.y;  // content y when at the end

struct ScrollViewTest : RenderTest {
    HeadlessBackend backend{engine};
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<int> pressed;

    ScrollViewTest() {
        backend.afterInput = [] { EventSystem::Process(); };
        Panel(*canvas, "Backdrop", {0, 0}, {720, 1280}, {0.9f, 0.9f, 0.9f}).raycastTarget = false;
        auto& view = Panel(*canvas, "List", kViewCorner, kViewSize, {1, 1, 1}).gameObject();
        view.AddComponent<RectMask2D>();
        scroll = &view.AddComponent<ScrollRect>();
        content = &view.AddChild("Content");
        content->rect.anchorMin = {0, 1};
        content->rect.anchorMax = {1, 1};
        content->rect.pivot = {0.5f, 1};
        content->rect.sizeDelta = {0, 0};
        content->AddComponent<VerticalLayoutGroup>();
        content->AddComponent<ContentSizeFitter>();
        for (int i = 0; i < kRows; ++i) {
            float shade = i % 2 ? 0.35f : 0.6f;
            auto& row = Panel(*content, "Row" + std::to_string(i), {0, 0}, {520, kRowHeight},
                              {shade, 0.5f, 1 - shade});
            row.gameObject().AddComponent<Button>().AddListener(
                [this, i] { pressed.push_back(i); });
            Label(row.gameObject(), "Caption", {20, 20}, {480, 60}, "Row " + std::to_string(i), 40);
        }
        scroll->content = content;
        auto& track = Panel(*canvas, "Bar", {630, 300}, {16, 500}, {0.8f, 0.8f, 0.8f});
        bar = &track.gameObject().AddComponent<Scrollbar>();
        bar->handleRect =
            &Panel(track.gameObject(), "Handle", {0, 0}, {16, 16}, {0.3f, 0.3f, 0.3f}).gameObject();
        scroll->verticalScrollbar = bar;
        backend.Frames(2);  // layout, then the content's size
    }
    float Offset() const { return content->rect.anchoredPosition.y; }
    // A finger from `from`, moved by `by` in `steps` frames, held `hold` frames, then lifted.
    void Drag(Vec2 from, Vec2 by, int steps, int hold = 0) {
        backend.TouchDown(0, from);
        backend.Frame();
        for (int i = 1; i <= steps; ++i) {
            backend.TouchMove(0, from + by * (static_cast<float>(i) / steps));
            backend.Frame();
        }
        backend.Frames(hold);
        backend.TouchUp(0, from + by);
        backend.Frame();
    }
    void Tap(Vec2 at) {
        backend.TouchDown(0, at);
        backend.TouchUp(0, at);
        backend.Frame();
    }
    // Frames until the list stands still (at most three seconds).
    int FramesToRest() {
        int frames = 0;
        while (frames < 90 && (scroll->velocity() != Vec2{} || Moved())) ++frames;
        return frames;
    }
    bool Moved() {
        float before = Offset();
        backend.Frame();
        return Offset() != before;
    }
};

TEST_F(ScrollViewTest, OnlyWhatIsInsideTheViewportIsDrawn) {
    scroll->SetVerticalNormalizedPosition(1 - 250 / kBottomEnd);  // rows 2.5 to 7.5 in view
    backend.Frame();
    Frame f = Render(720, 1280);
    EXPECT_TRUE(MatchesReference(f, "scroll_list"));
    auto at = [&](float x, float y) {
        return f.At(static_cast<int>(x), static_cast<int>(1280 - y));
    };
    const Rgba8 backdrop = Rgba8::From({0.9f, 0.9f, 0.9f});
    EXPECT_EQ(at(300, 805), backdrop);  // rows 0 to 2 lie above the viewport, clipped
    EXPECT_EQ(at(300, 295), backdrop);  // rows 8 and on below it
    EXPECT_NE(at(300, 795), backdrop);
    EXPECT_NE(at(300, 305), backdrop);
}

TEST_F(ScrollViewTest, ATapReachesVisibleRowsOnlyAndRaysStopAtTheViewport) {
    // At the top, rows 0 to 4 are visible; row 5 would lie at y 250, below the viewport.
    Vec2 hiddenRow5{300, 250}, row1{300, 650};
    Tap(hiddenRow5);
    Tap(row1);
    EXPECT_EQ(pressed, std::vector<int>{1});
    for (GameObject* hit : RaycastAll(hiddenRow5))
        EXPECT_EQ(hit->name.rfind("Row", 0), std::string::npos) << hit->name;
}

TEST_F(ScrollViewTest, ADragMovesTheListAndPressesNothing) {
    Drag({300, 500}, {0, 240}, 8, 10);  // held still before lifting: no glide
    EXPECT_NEAR(Offset(), 240, 0.01f);
    EXPECT_TRUE(pressed.empty());
    FramesToRest();
    EXPECT_NEAR(Offset(), 240, 0.01f);
    // A move shorter than the drag threshold is still a tap.
    backend.TouchDown(0, {300, 500});
    backend.Frame();
    backend.TouchMove(0, {300, 505});
    backend.TouchUp(0, {300, 505});
    backend.Frame();
    EXPECT_EQ(pressed, std::vector<int>{5});  // row 5 is under y 500 after 240 units up
}

TEST_F(ScrollViewTest, ReleasedDragsComeToRestAtTheEnds) {
    struct Case {
        const char* what;
        ScrollRect::MovementType movement;
        Vec2 by;
        int steps;
        float rest;
    } cases[] = {
        {"pulled down past the top", ScrollRect::MovementType::Elastic, {0, -300}, 6, 0},
        {"flung up past the end", ScrollRect::MovementType::Elastic, {0, 400}, 2, kBottomEnd},
        {"flung up, clamped", ScrollRect::MovementType::Clamped, {0, 400}, 2, kBottomEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->movementType = c.movement;
        scroll->SetVerticalNormalizedPosition(1);
        backend.Frame();
        float furthest = 0;
        backend.TouchDown(0, {300, 500});
        backend.Frame();
        for (int i = 1; i <= c.steps; ++i) {
            backend.TouchMove(0, Vec2{300, 500} + c.by * (static_cast<float>(i) / c.steps));
            backend.Frame();
        }
        if (c.by.y < 0) {
            EXPECT_LT(Offset(), 0);  // past the top, by less than the pull
            EXPECT_GT(Offset(), c.by.y);
        }
        backend.TouchUp(0, Vec2{300, 500} + c.by);
        for (int i = 0; i < 150; ++i) {
            backend.Frame();
            furthest = std::max(furthest, Offset());
        }
        EXPECT_NEAR(Offset(), c.rest, 1e-3f);
        EXPECT_EQ(scroll->velocity(), Vec2{});
        if (c.movement == ScrollRect::MovementType::Clamped) {
            EXPECT_LE(furthest, kBottomEnd);
        }
        if (c.rest == kBottomEnd) {
            EXPECT_LT(FramesToRest(), 1) << "still moving";
        }
    }
    EXPECT_TRUE(pressed.empty());
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheEndsAndTheBarFollows) {
    EXPECT_FLOAT_EQ(bar->size, kViewSize.y / (kRows * kRowHeight));
    EXPECT_FLOAT_EQ(bar->value, 1);  // at the top
    EXPECT_FLOAT_EQ(bar->handleRect->rect.anchorMax.y, 1);

    backend.Scroll({300, 500}, {0, -2});  // towards the user: further down the list
    backend.Frame();
    EXPECT_FLOAT_EQ(Offset(), 2 * scroll->scrollSensitivity);
    backend.Scroll({300, 500}, {0, 5});
    backend.Scroll({300, 100}, {0, -5});  // not over the list
    backend.Frame();
    EXPECT_FLOAT_EQ(Offset(), 0);
    backend.Scroll({300, 500}, {0, -1000});
    backend.Frame();
    EXPECT_FLOAT_EQ(Offset(), kBottomEnd);
    EXPECT_FLOAT_EQ(bar->value, 0);
    EXPECT_FLOAT_EQ(bar->handleRect->rect.anchorMin.y, 0);
    EXPECT_FLOAT_EQ(bar->handleRect->rect.anchorMax.y, bar->size);
}

}  // namespace
