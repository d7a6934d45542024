// Turns the frame's input events into presses, focus, typing and scrolling.
//
// The backend calls EventSystem::Process() once a frame right after it has fed input (the
// headless backend's afterInput hook; the desktop backend likewise). It replays
// Input::State().events in the order they arrived, so a character typed before a click goes
// to the field that had the focus then, and a button pressed after typing sees all of it.
//  - Pointers (touches; the desktop mouse arrives as touch 0): a pointer that goes down and
//    comes up on the same handler (see PointerHandlerAt) presses it when it comes up, if it is
//    a Button; a touch that begins and ends within one frame counts too. A cancelled pointer
//    presses nothing. A pointer that goes down inside a scroll view and moves further than
//    ScrollRect::kDragThreshold drags the view instead and presses nothing.
//  - Focus: going down on an interactable InputField focuses it; going down anywhere else ends
//    the edit of the focused field (its end-of-edit listeners run).
//  - Typed characters go to the focused field; "Backspace" removes its last character.
//  - "Return" (or "Keypad Enter") ends the edit, then presses the field's submitButton.
//  - "Tab" moves the focus to the next field of the screen in layout order (top to bottom,
//    then left to right; Shift+Tab goes back, both wrap around), among the interactable fields
//    a tap could reach: a field under a covering panel or outside its scroll view is skipped.
//    Without a focused field, Tab starts at the first one and Shift+Tab at the last.
//  - The mouse wheel moves the scroll view under the pointer.
//  - Any other key (and Return without a focused field) presses the topmost button that lists
//    it in its `keys` and that a tap at its centre would reach: Escape on a panel's close
//    control, Return on a dialog's default button, arrows on paging controls.
// Game code reads keys through Input as well.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Component;
class InputField;

class EventSystem {
  public:
    static void Process();
    static InputField* focused();
    // Focuses the field (ending the edit of another one); nullptr ends the current edit.
    static void Focus(InputField* field);
    // The characters typed this frame while no field had the focus (keyboard letters for
    // boards of letter buttons), in order.
    static std::vector<std::string> UnfocusedText();
    // The fields Tab moves between, in their order.
    static std::vector<InputField*> TabOrder();
    // Drops every reference to the component (a press under way, the focus); widgets call it
    // when they are disabled or destroyed.
    static void Forget(const Component* c);
    // Drops all state, as at start-up.
    static void Reset();
};

}  // namespace engine
