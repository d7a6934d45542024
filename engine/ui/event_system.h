// Turns the frame's pointer and key input into presses, focus and typing.
//
// The backend calls EventSystem::Process() once a frame right after it has fed input (the
// headless backend's afterInput hook; the desktop backend likewise).
//  - Pointers: every touch; without touches, mouse button 0 at the mouse position. A pointer
//    that goes down and comes up on the same handler (see PointerHandlerAt) presses it when it
//    comes up, if it is a Button; a touch that begins and ends within one frame counts too.
//    A touch that is cancelled presses nothing.
//  - Focus: going down on an interactable InputField focuses it; going down anywhere else ends
//    the edit of the focused field (its end-of-edit listeners run).
//  - Keys, from Input::State().keysDown, go to the focused field: "Backspace" removes the last
//    character, every name that is a single character (one UTF-8 code point, " " for a space)
//    is typed, then "Return" ends the edit. Other key names are ignored. keysDown is a set, so
//    one frame types each character at most once; the backend feeds one key a frame.
#pragma once

namespace engine {

class Component;
class InputField;

class EventSystem {
  public:
    static void Process();
    static InputField* focused();
    // Focuses the field (ending the edit of another one); nullptr ends the current edit.
    static void Focus(InputField* field);
    // Drops every reference to the component (a press under way, the focus); widgets call it
    // when they are disabled or destroyed.
    static void Forget(const Component* c);
    // Drops all state, as at start-up.
    static void Reset();
};

}  // namespace engine
