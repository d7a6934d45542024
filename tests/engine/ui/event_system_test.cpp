#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

// A login form: a name field at the top, an OK button below it and empty space elsewhere.
struct EventSystemTest : engine::testing::UiTest {
    HeadlessBackend backend{engine};
    std::vector<std::string> events;
    Button& ok = ImageBox(*canvas, "OkButton", {100, 100}, {200, 100}).AddComponent<Button>();
    InputField& name =
        ImageBox(*canvas, "NameField", {100, 800}, {400, 80}).AddComponent<InputField>();
    const Vec2 onOk{150, 150}, onName{300, 840}, onNothing{600, 500};

    EventSystemTest() {
        backend.afterInput = [] { EventSystem::Process(); };
        ok.AddListener([this] { events.push_back("ok"); });
        name.onValueChanged.push_back(
            [this](const std::string& t) { events.push_back("change:" + t); });
        name.onEndEdit.push_back([this](const std::string& t) { events.push_back("end:" + t); });
    }
    void Tap(Vec2 down, Vec2 up, int finger = 0) {
        backend.TouchDown(finger, down);
        backend.Frame();
        backend.TouchUp(finger, up);
        backend.Frame();
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) Input::State().keysDown.insert(k);
        backend.Frame();
    }
    using Events = std::vector<std::string>;
};

TEST_F(EventSystemTest, ATapThatStartsAndEndsOnAButtonPressesItOnRelease) {
    backend.TouchDown(0, onOk);
    backend.Frame();
    EXPECT_TRUE(events.empty());  // not on the way down
    backend.TouchMove(0, onOk + Vec2{20, 10});
    backend.Frame();
    backend.TouchUp(0, onOk + Vec2{20, 10});
    backend.Frame();
    EXPECT_EQ(events, Events{"ok"});

    // Down and up within one frame counts as a tap.
    backend.TouchDown(1, onOk);
    backend.TouchUp(1, onOk);
    backend.Frame();
    EXPECT_EQ(events, (Events{"ok", "ok"}));
}

TEST_F(EventSystemTest, ATapThatLeavesOrArrivesOnTheButtonPressesNothing) {
    Tap(onOk, onNothing);
    Tap(onNothing, onOk);
    ok.interactable = false;
    Tap(onOk, onOk);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, AButtonDestroyedDuringAPressIsForgotten) {
    backend.TouchDown(0, onOk);
    backend.Frame();
    Destroy(ok.gameObject());
    backend.Frame();
    auto& again = ImageBox(*canvas, "Again", {100, 100}, {200, 100}).AddComponent<Button>();
    again.AddListener([this] { events.push_back("again"); });
    backend.TouchUp(0, onOk);
    backend.Frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, MouseButtonZeroTapsWithoutTouches) {
    auto& in = Input::State();
    in.mousePosition = onOk;
    in.mousePressed[0] = in.mouseDown[0] = true;
    EventSystem::Process();
    Input::EndFrame();
    in.mouseDown[0] = false;
    in.mouseReleased[0] = true;
    EventSystem::Process();
    EXPECT_EQ(events, Events{"ok"});
}

TEST_F(EventSystemTest, TappingAFieldFocusesItAndKeysTypeIntoIt) {
    Keys({"x"});  // no field has focus yet
    Tap(onName, onName);
    EXPECT_TRUE(name.isFocused());
    Keys({"a"});
    Keys({"中"});
    Keys({"Backspace", "b"});
    Keys({"Shift", "Space"});  // names of keys that type nothing
    Keys({"Return"});
    EXPECT_FALSE(name.isFocused());
    EXPECT_EQ(events, (Events{"change:a", "change:a中", "change:a", "change:ab", "end:ab"}));
    EXPECT_EQ(name.text, "ab");
}

TEST_F(EventSystemTest, TappingElsewhereEndsTheEdit) {
    Tap(onName, onName);
    Keys({"q"});
    backend.TouchDown(0, onNothing);
    backend.Frame();
    EXPECT_FALSE(name.isFocused());
    EXPECT_EQ(events, (Events{"change:q", "end:q"}));
    backend.TouchUp(0, onNothing);
    backend.Frame();

    // Hiding the focused field drops the focus silently.
    Tap(onName, onName);
    name.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::focused(), nullptr);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(EventSystemTest, NonInteractableFieldTakesNoFocus) {
    name.interactable = false;
    Tap(onName, onName);
    EXPECT_EQ(EventSystem::focused(), nullptr);
}

}  // namespace
