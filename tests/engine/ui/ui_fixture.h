// A small interface world for the interface tests: an engine, a 720 x 1280 portrait screen,
// clean input and a canvas to build on.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"

namespace engine::testing {

struct UiTest : ::testing::Test {
    Engine engine;
    GameObject* canvas = nullptr;

    UiTest() {
        Screen::State() = Screen::Data{};
        Input::Reset();
        EventSystem::Reset();
        canvas = &NewCanvas("Canvas");
    }
    ~UiTest() override {
        Screen::State() = Screen::Data{};
        Input::Reset();
        EventSystem::Reset();
    }

    GameObject& NewCanvas(const std::string& name) {
        auto& root = engine.CreateObject(name);
        root.AddComponent<Canvas>();
        return root;
    }
    // A fixed-size child: its lower-left corner at `corner` of the parent's lower-left, in
    // layout units.
    static GameObject& Box(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size) {
        auto& obj = parent.AddChild(name);
        obj.rect.pivot = {0, 0};
        obj.rect.SetFixed({0, 0}, corner, size);
        return obj;
    }
    static GameObject& ImageBox(GameObject& parent, const std::string& name, Vec2 corner,
                                Vec2 size) {
        auto& obj = Box(parent, name, corner, size);
        obj.AddComponent<Image>();
        return obj;
    }
};

inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace engine::testing
