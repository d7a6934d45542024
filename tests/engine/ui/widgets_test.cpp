/*
 * Drives UI widgets on a test canvas without real touches, calling the entry points that stand for
 * user actions and checking return values, displayed text and listener calls. User-style calls
 * such as Press, Type and Select report whether the widget accepted them, while code-side writes
 * go past that check. The input field tests share a fixture that wires one field to two texts and
 * logs its callbacks in order, so a single vector comparison proves both which events fired and
 * their sequence.
 */
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

struct WidgetsTest : engine::testing::UiTest {
    std::vector<std::string> events;
};

struct PressCase {
    const char* name;
    bool interactable, componentEnabled, objectActive, parentActive;
    bool fires;
};

TEST_F(WidgetsTest, ButtonPressFiresOnlyWhenItCouldBeTapped) {
    const PressCase cases[] = {
        {"ready", true, true, true, true, true},
        {"not interactable", false, true, true, true, false},
        {"component disabled", true, false, true, true, false},
        {"object hidden", true, true, false, true, false},
        {"parent hidden", true, true, true, false, false},
    };
    // Every case builds its own parent and button, so listeners and flags from an earlier case
    // can't affect the count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& parent = canvas->AddChild("Parent");
        auto& button = parent.AddChild("Button").AddComponent<Button>();
        int calls = 0;
        button.AddListener([&] { ++calls; });
        // A second listener makes the expected count 2, which shows that one press reaches both
        // and calls each just once.
        button.AddListener([&] { ++calls; });
        button.interactable = c.interactable;
        button.SetEnabled(c.componentEnabled);
        button.gameObject().SetActive(c.objectActive);
        parent.SetActive(c.parentActive);
        EXPECT_EQ(button.Press(), c.fires);
        EXPECT_EQ(calls, c.fires ? 2 : 0);
    }
}

TEST_F(WidgetsTest, ListenerAddedDuringAPressRunsFromTheNextOne) {
    auto& button = canvas->AddChild("Button").AddComponent<Button>();
    button.Bind("Menu.Open", [&] {
        events.push_back("open");
        // Each press adds another listener. The first press logs "open" only; the second logs
        // "open" and then the one "added" from the first press, while the listener it registers
        // itself stays silent.
        button.AddListener([&] { events.push_back("added"); });
    });
    button.Press();
    button.Press();
    EXPECT_EQ(button.binding, "Menu.Open");
    EXPECT_EQ(events, (std::vector<std::string>{"open", "open", "added"}));
}

struct InputFieldTest : WidgetsTest {
    // These references are set by member initializers, which run after the base fixture is built
    // and before the constructor body, so canvas must already exist and the body can wire the
    // three together.
    InputField& field = canvas->AddChild("Field").AddComponent<InputField>();
    Text& shown = canvas->AddChild("Shown").AddComponent<Text>();
    Text& hint = canvas->AddChild("Hint").AddComponent<Text>();
    InputFieldTest() {
        field.textComponent = &shown;
        field.placeholder = &hint;
        field.onValueChanged.push_back(
            [this](const std::string& t) { events.push_back("change:" + t); });
        field.onEndEdit.push_back([this](const std::string& t) { events.push_back("end:" + t); });
    }
};

TEST_F(InputFieldTest, TypeChangesThenEndsTheEdit) {
    EXPECT_TRUE(field.Type("pupil01"));
    EXPECT_TRUE(field.Type("pupil01"));  // same text: no change, the edit still ends
    EXPECT_EQ(events, (std::vector<std::string>{"change:pupil01", "end:pupil01", "end:pupil01"}));
    EXPECT_EQ(shown.text, "pupil01");
    EXPECT_FALSE(hint.enabled());

    // Both refusals, by flag and by hidden object, must leave the text and the event log as they
    // were.
    events.clear();
    field.interactable = false;
    EXPECT_FALSE(field.Type("other"));
    field.interactable = true;
    field.gameObject().SetActive(false);
    EXPECT_FALSE(field.Type("other"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(field.text, "pupil01");
}

TEST_F(InputFieldTest, PasswordShowsOneStarPerCharacterAndBackspaceTakesWholeCharacters) {
    field.isPassword = true;
    field.Append("a");
    // This character takes three bytes in UTF-8, so counting bytes would show four stars and a
    // bytewise Backspace would leave a broken sequence.
    field.Append("中");
    EXPECT_EQ(shown.text, "**");
    field.Backspace();
    EXPECT_EQ(field.text, "a");
    field.Backspace();
    field.Backspace();  // nothing left: no change heard
    EXPECT_EQ(events, (std::vector<std::string>{"change:a", "change:a中", "change:a", "change:"}));
    EXPECT_EQ(shown.text, "");
    EXPECT_TRUE(hint.enabled());
}

TEST_F(InputFieldTest, TextWrittenDirectlyShowsAfterTheFrame) {
    engine.Tick(1.0f / 30);
    // Writing the member directly runs no code, so the hint stays until the next tick refreshes
    // the display, and no change event is raised.
    field.text = "remembered";
    EXPECT_TRUE(hint.enabled());
    engine.Tick(1.0f / 30);
    EXPECT_EQ(shown.text, "remembered");
    EXPECT_FALSE(hint.enabled());
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetsTest, DropdownSelectUpdatesCaptionAndReportsChangesOnly) {
    auto& dropdown = canvas->AddChild("Grade").AddComponent<Dropdown>();
    auto& caption = canvas->AddChild("Caption").AddComponent<Text>();
    dropdown.options = {"One", "Two", "Three"};
    dropdown.captionText = &caption;
    std::vector<int> heard;
    dropdown.onValueChanged.push_back([&](int v) { heard.push_back(v); });

    engine.Tick(1.0f / 30);
    EXPECT_EQ(caption.text, "One");  // shown from the start
    EXPECT_TRUE(dropdown.Select(2));
    EXPECT_TRUE(dropdown.Select(2));
    EXPECT_EQ(caption.text, "Three");
    dropdown.Select(9);  // clamped to the last option, already selected
    // Clamped to 0, which is a real change from 2. The repeated 2 and the clamped 9 add nothing,
    // so only 2 and 0 are heard.
    dropdown.Select(-4);
    EXPECT_EQ(dropdown.value, 0);
    EXPECT_EQ(heard, (std::vector<int>{2, 0}));

    dropdown.interactable = false;
    EXPECT_FALSE(dropdown.Select(1));
    EXPECT_EQ(dropdown.value, 0);
    dropdown.SetValue(1);  // code may still set it
    EXPECT_EQ(caption.text, "Two");
    EXPECT_EQ(heard, (std::vector<int>{2, 0, 1}));

    dropdown.options.clear();
    // With no options left there is no valid index: the value falls back to 0 and the caption goes
    // blank.
    dropdown.SetValue(3);
    EXPECT_EQ(dropdown.value, 0);
    EXPECT_EQ(caption.text, "");
}

TEST_F(WidgetsTest, ScrollbarValueIsClampedAndChangesAreHeard) {
    auto& bar = canvas->AddChild("Bar").AddComponent<Scrollbar>();
    std::vector<float> heard;
    bar.onValueChanged.push_back([&](float v) { heard.push_back(v); });
    // The repeat of 0.25 is silent and 2.0 is clamped to 1.0. NaN and -1 together add a single
    // 0.0, so NaN itself never reaches a listener.
    for (float v : {0.25f, 0.25f, 2.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f})
        bar.SetValue(v);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f, 0.0f}));
    EXPECT_EQ(bar.value, 0.0f);
}

TEST_F(WidgetsTest, AnimatorRecordsEveryPlay) {
    auto& animator = canvas->AddChild("Mark").AddComponent<Animator>();
    EXPECT_EQ(animator.currentState(), "");
    // The repeated "Idle" must appear twice in the history, though the current state doesn't
    // change.
    for (const char* s : {"Show", "Idle", "Idle"}) animator.Play(s);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(animator.history(), (std::vector<std::string>{"Show", "Idle", "Idle"}));
}

}  // namespace
