/*
 * Drives the UI's EventSystem with simulated touches, typed text and key presses, and checks which
 * callbacks fire, in what order, and which field holds focus. Both fixtures queue input on a
 * HeadlessBackend and hook EventSystem::Process into its frame, so queued input has no effect
 * until backend.Frame() runs. Listeners append strings to a vector, which lets a single comparison
 * check both the calls and their order. The first group covers tapping and editing; the second
 * covers Tab order, Enter, keys bound to buttons and the look of a focused field.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Positions have y pointing up. onOk lies in the button's 100..300 by 100..200, onName in the
    // field's 100..500 by 800..880, and onNothing in neither.
    const Vec2 onOk{150, 150}, onName{300, 840}, onNothing{600, 500};

    EventSystemTest() {
        // Most tests never call Process themselves; without this hook their frames would deliver
        // no UI events.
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
    // One frame of keys: single characters are typed, longer names are keys pressed.
    void Keys(std::initializer_list<const char*> keys) {
        for (std::string k : keys) {
            // Length is counted in characters, not bytes, so "中" is typed although it takes three
            // bytes in UTF-8. A key whose name is a single character cannot be pressed through
            // this helper.
            if (DecodedLength(k) == 1) {
                backend.TypeText(k);
            } else {
                backend.KeyDown(k);
                backend.KeyUp(k);
            }
        }
        backend.Frame();
    }
    static size_t DecodedLength(const std::string& s) {
        return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
            // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts one
            // per character.
            return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
        }));
    }
    using Events = std::vector<std::string>;
};

TEST_F(EventSystemTest, ATapThatStartsAndEndsOnAButtonPressesItOnRelease) {
    backend.TouchDown(0, onOk);
    backend.Frame();
    EXPECT_TRUE(events.empty());  // not on the way down
    // The finger ends at (170, 160), still inside the button, so a small move does not cancel the
    // press.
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

TEST_F(EventSystemTest, TwoTapsOfOneFingerQueuedForOneFrameTakeTwoFrames) {
    for (int i = 0; i < 2; ++i) {
        backend.TouchDown(0, onOk);
        backend.TouchUp(0, onOk);
    }
    // Both down/up pairs are already queued here, yet one frame yields one press; the second pair
    // waits for the next frame instead of being merged or lost.
    backend.Frame();
    EXPECT_EQ(events, Events{"ok"});
    backend.Frame();
    EXPECT_EQ(events, (Events{"ok", "ok"}));
}

TEST_F(EventSystemTest, ATapThatLeavesOrArrivesOnTheButtonPressesNothing) {
    Tap(onOk, onNothing);
    Tap(onNothing, onOk);
    // Set only after the first two taps, so those fail because of their positions alone. The last
    // tap starts and ends on the button and is refused by this flag.
    ok.interactable = false;
    Tap(onOk, onOk);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, AButtonDestroyedDuringAPressIsForgotten) {
    backend.TouchDown(0, onOk);
    backend.Frame();
    Destroy(ok.gameObject());
    backend.Frame();
    // The replacement fills the same rectangle, so the release does land on a live button. It must
    // stay unpressed because the touch went down on the destroyed one.
    auto& again = ImageBox(*canvas, "Again", {100, 100}, {200, 100}).AddComponent<Button>();
    again.AddListener([this] { events.push_back("again"); });
    backend.TouchUp(0, onOk);
    backend.Frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, ItFollowsTheFramesEventsWhoeverWroteThem) {
    auto& in = Input::State();
    InputEvent down;
    down.kind = InputEvent::Kind::PointerDown;
    down.pointer = -1;
    down.position = onOk;
    // The event goes straight into the shared input state, bypassing the backend, and Process is
    // called by hand.
    in.events.push_back(down);
    EventSystem::Process();
    // Clears the frame's events, so the next Process sees only the release. The press begun before
    // must survive this for the button to fire.
    Input::EndFrame();
    EXPECT_TRUE(in.events.empty());
    // Copying the press keeps the same pointer and position, which pairs the release with it.
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    in.events.push_back(up);
    EventSystem::Process();
    EXPECT_EQ(events, Events{"ok"});
}

TEST_F(EventSystemTest, TappingAFieldFocusesItAndKeysTypeIntoIt) {
    // This text is dropped, not kept for later: the first change recorded below is "a", not "xa".
    Keys({"x"});  // no field has focus yet
    Tap(onName, onName);
    EXPECT_TRUE(name.isFocused());
    Keys({"a"});
    Keys({"中"});
    // Two edits in one frame are applied in order and reported separately: Backspace removes the
    // whole "中", giving "a", then "b" gives "ab".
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
    // Only the touch down is sent before the checks, so the edit ends on the press, without
    // waiting for the release.
    backend.TouchDown(0, onNothing);
    backend.Frame();
    EXPECT_FALSE(name.isFocused());
    EXPECT_EQ(events, (Events{"change:q", "end:q"}));
    backend.TouchUp(0, onNothing);
    backend.Frame();

    // Hiding the focused field drops the focus silently.
    Tap(onName, onName);
    name.gameObject().SetActive(false);
    // No frame has run since the field was hidden, so focused() must already report null. The
    // count of 2 below shows that no further "end:" was sent.
    EXPECT_EQ(EventSystem::focused(), nullptr);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(EventSystemTest, NonInteractableFieldTakesNoFocus) {
    name.interactable = false;
    Tap(onName, onName);
    EXPECT_EQ(EventSystem::focused(), nullptr);
}

}  // namespace

namespace {

// Fields laid out out of creation order: Tab follows the screen, not the tree.
struct KeyboardTest : engine::testing::UiTest {
    HeadlessBackend backend{engine};
    InputField& Field(const std::string& name, Vec2 corner) {
        auto& f = ImageBox(*canvas, name, corner, {300, 80}).AddComponent<InputField>();
        // The name is captured by value because the parameter may refer to a temporary that is
        // gone once Field returns.
        f.onEndEdit.push_back(
            [this, name](const std::string& t) { ended.push_back(name + ":" + t); });
        return f;
    }
    // Shift goes down before the key and up after it, all within one frame, so the modifier has to
    // be tracked in event order.
    void Press(const std::string& key, bool shift = false) {
        if (shift) backend.KeyDown("Left Shift");
        backend.KeyDown(key);
        backend.KeyUp(key);
        if (shift) backend.KeyUp("Left Shift");
        backend.Frame();
    }
    std::string FocusedName() {
        InputField* f = EventSystem::focused();
        return f ? f->gameObject().name : "";
    }
    std::vector<std::string> ended;
    KeyboardTest() {
        backend.afterInput = [] { EventSystem::Process(); };
    }
};

TEST_F(KeyboardTest, TabMovesThroughTheReachableFieldsInLayoutOrder) {
    Field("BottomLeft", {20, 200});
    Field("TopRight", {400, 1000});
    Field("TopLeft", {20, 1000});
    Field("Middle", {200, 600});
    Field("Hidden", {200, 400}).gameObject().SetActive(false);
    Field("Locked", {200, 300}).interactable = false;
    Field("Covered", {20, 800});
    // Spans y 780 to 900 across the full width, enclosing the field at 800 to 880.
    ImageBox(*canvas, "Cover", {0, 780}, {720, 120});  // a panel over it swallows taps

    struct Step {
        bool shift;
        const char* focused;
    };
    // Order runs from top to bottom, then left to right within a row. Each step starts from the
    // focus the previous one left, and both directions wrap around: Tab from BottomLeft gives
    // TopLeft, and Shift+Tab goes back.
    const Step steps[] = {{false, "TopLeft"},    {false, "TopRight"}, {false, "Middle"},
                          {false, "BottomLeft"}, {false, "TopLeft"},  {true, "BottomLeft"},
                          {true, "Middle"}};
    for (const Step& step : steps) {
        Press("Tab", step.shift);
        EXPECT_EQ(FocusedName(), step.focused) << (step.shift ? "Shift+Tab" : "Tab");
    }
    // Shift+Tab from nothing starts at the end.
    EventSystem::Focus(nullptr);
    Press("Tab", true);
    EXPECT_EQ(FocusedName(), "BottomLeft");
}

TEST_F(KeyboardTest, EnterEndsTheEditThenPressesTheFieldsMainButton) {
    auto& account = Field("Account", {20, 1000});
    auto& other = Field("Other", {20, 600});
    auto& login = ImageBox(*canvas, "Login", {20, 300}, {300, 100}).AddComponent<Button>();
    account.submitButton = &login;
    login.AddListener([&] { ended.push_back("login"); });

    EventSystem::Focus(&account);
    // The text and the Return reach the same frame, so the typing must be applied before the edit
    // ends for "Account:pupil" to be reported.
    backend.TypeText("pupil");
    Press("Return");
    EXPECT_EQ(ended, (std::vector<std::string>{"Account:pupil", "login"}));
    EXPECT_EQ(EventSystem::focused(), nullptr);

    // A field without a main button only ends its edit; a gone button is not pressed.
    EventSystem::Focus(&other);
    Press("Keypad Enter");
    // submitButton is left set on purpose; Return must still end the edit, adding "Account:pupil"
    // but no second "login".
    Destroy(login.gameObject());
    EventSystem::Focus(&account);
    Press("Return");
    EXPECT_EQ(ended,
              (std::vector<std::string>{"Account:pupil", "login", "Other:", "Account:pupil"}));
}

TEST_F(KeyboardTest, AKeyPressesTheTopmostReachableButtonBoundToIt) {
    std::vector<std::string> pressed;
    auto button = [&](const std::string& name, Vec2 corner, std::vector<std::string> keys) {
        auto& b = ImageBox(*canvas, name, corner, {200, 100}).AddComponent<Button>();
        b.keys = std::move(keys);
        b.AddListener([&pressed, name] { pressed.push_back(name); });
        return &b;
    };
    button("PageBack", {20, 1100}, {"Escape"});
    // Sits at y 100 to 200, below the dialog's 700 to 1200, so its key keeps working while the
    // dialog is up. PageBack at 1100 to 1200 is covered.
    button("Previous", {20, 100}, {"Left"});
    Button* locked = button("Locked", {300, 100}, {"Right"});
    locked->interactable = false;
    // A dialog over the page: its buttons take the keys, the page's back control is covered.
    ImageBox(*canvas, "Dialog", {0, 700}, {720, 500});
    button("DialogClose", {500, 1050}, {"Escape"});
    Button* ok = button("DialogOk", {260, 750}, {"Return"});

    struct Step {
        const char* key;
        // Expected lists are cumulative, since pressed is not cleared between steps; a repeated
        // list means the key pressed nothing.
        std::vector<std::string> pressed;
    } steps[] = {{"Escape", {"DialogClose"}},
                 {"Return", {"DialogClose", "DialogOk"}},
                 {"Left", {"DialogClose", "DialogOk", "Previous"}},
                 {"Right", {"DialogClose", "DialogOk", "Previous"}},  // not interactable
                 {"F5", {"DialogClose", "DialogOk", "Previous"}}};
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(pressed, step.pressed) << step.key;
    }
    // With the dialog gone, Escape reaches the page; with a field focused, Return submits it
    // and Escape still goes to the close control.
    Destroy(*canvas->FindChild("Dialog"));
    // The dialog's buttons are children of the canvas, not of the panel, so each needs its own
    // Destroy. DialogOk is kept for the submit check.
    Destroy(*canvas->FindChild("DialogClose"));
    pressed.clear();
    Press("Escape");
    EXPECT_EQ(pressed, std::vector<std::string>{"PageBack"});
    auto& field = Field("Name", {20, 500});
    // The same button is also bound to Return, so the single "DialogOk" expected below shows that
    // one key press does not trigger it twice.
    field.submitButton = ok;
    EventSystem::Focus(&field);
    Press("Escape");
    Press("Return");
    EXPECT_EQ(pressed, (std::vector<std::string>{"PageBack", "PageBack", "DialogOk"}));
}

TEST_F(KeyboardTest, TheFocusedFieldShowsACaretAndItsHighlightInsteadOfThePlaceholder) {
    InputField& field = Field("Account", {20, 1000});
    auto label = [&](const std::string& name) {
        return &field.gameObject().AddChild(name).AddComponent<Text>();
    };
    field.textComponent = label("Text");
    field.placeholder = label("Placeholder");
    field.focusMark = &field.gameObject().AddChild("FocusMark");
    Field("Other", {20, 600});
    struct Look {
        std::string shown;
        bool placeholder, mark;
        bool operator==(const Look&) const = default;
    };
    auto look = [&] {
        // A frame runs before reading, so the labels reflect the latest input and focus.
        backend.Frame();
        return Look{field.textComponent->text, field.placeholder->enabled(),
                    field.focusMark->activeSelf()};
    };
    EXPECT_EQ(look(), (Look{"", true, false}));
    Press("Tab");
    EXPECT_EQ(look(), (Look{InputField::kCaret, false, true}));
    backend.TypeText("ab");
    EXPECT_EQ(look(), (Look{std::string("ab") + InputField::kCaret, false, true}));
    Press("Tab");  // on to the other field
    // The placeholder depends on the text as well as the focus: it stays hidden here because "ab"
    // remains, and returns once the text is emptied.
    EXPECT_EQ(look(), (Look{"ab", false, false}));
    field.SetTextWithoutNotify("");
    EXPECT_EQ(look(), (Look{"", true, false}));
}

}  // namespace
