// The scene builders' scroll list: rows stack from the top, the content grows with them, what
// lies outside is out of reach, and the bar follows.
#include <gtest/gtest.h>

#include <string>

#include "app/scenes/scroll_list.h"
#include "engine/backends/headless.h"
#include "engine/core/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycast.h"

using namespace engine;

TEST(ScrollViewBuilderTest, RowsStackAndOnlyTheVisibleOnesCanBeHit) {
    Screen::State() = Screen::Data{};
    Input::Reset();
    EventSystem::Reset();
    Engine engine;
    HeadlessBackend backend(engine);
    backend.afterInput = [] { EventSystem::Process(); };
    GameObject& canvas = app::ui::Canvas("Canvas");
    // 400 units high, centred: it spans y 440..840 of the screen.
    app::ui::ScrollList list =
        app::ui::ScrollView(canvas, "NewsList", {{0.5f, 0.5f}, {0, 0}, {600, 400}}, 10);
    constexpr int kRows = 12;
    for (int i = 0; i < kRows; ++i)
        app::ui::ButtonWith(*list.content, "Row" + std::to_string(i),
                            {{0, 1}, {0, 0}, {list.rowWidth, 80}}, "Row " + std::to_string(i),
                            "Test.Row", [] {});
    backend.Frames(2);

    EXPECT_NEAR(LayoutRect(*list.content).height, kRows * 80 + (kRows - 1) * 10, 1e-3f);
    EXPECT_NEAR(LayoutRect(*list.content->FindChild("Row0")).y, 840 - 80, 1e-3f);
    EXPECT_LT(LayoutRect(*list.scrollbar->handleRect).height, 400 * 0.5f);
    auto handlerAt = [](float y) { return PointerHandlerAt({360, y}); };
    EXPECT_EQ(handlerAt(800), list.content->FindChild("Row0")->GetComponent<Button>());
    EXPECT_EQ(handlerAt(400), nullptr);  // row 4 would be here, below the list

    backend.Scroll({360, 600}, {0, -100});
    backend.Frame();
    EXPECT_EQ(handlerAt(480), list.content->FindChild("Row11")->GetComponent<Button>());
    EXPECT_FLOAT_EQ(list.scrollbar->value, 0);
}
