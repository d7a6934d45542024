/*
 * Replays the frame's input events one by one against the interface and turns them into button
 * presses, focus changes, typing and scrolling. Process hands each event to Dispatch, which looks
 * up what lies under the pointer at that moment, so an event already sees what earlier ones
 * changed. A pointer's press is remembered from down to up in one shared state, together with the
 * focused field. That state holds plain pointers, so Forget must be called for a component before
 * it goes away.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycast.h"
#include "engine/ui/scroll_rect.h"

namespace engine {
namespace {
using Kind = InputEvent::Kind;

// A pointer that is down, the handler it went down on and the scroll view under it. Plain
// pointers only, so the state needs no destructor: widgets clear themselves from it
// (EventSystem::Forget) when they go.
struct Press {
    bool down = false;
    int pointer = 0;
    Component* handler = nullptr;
    ScrollRect* scroll = nullptr;
    Vec2 start;
    bool dragging = false;
};

struct State {
    // At most 16 pointers are tracked at once; a further one finds no free slot in PointerDown,
    // and its moves and release are then ignored.
    std::array<Press, 16> presses;
    InputField* focused = nullptr;
};

State& S() {
    static State s;
    return s;
}

// The down flag has to be tested as well: a free slot holds pointer 0, which is also a real
// pointer's number.
Press* FindPress(int pointer) {
    for (Press& p : S().presses)
        if (p.down && p.pointer == pointer) return &p;
    return nullptr;
}

void PointerDown(int pointer, Vec2 pos) {
    Component* handler = PointerHandlerAt(pos);
    auto* field = dynamic_cast<InputField*>(handler);
    EventSystem::Focus(field && field->interactable ? field : nullptr);
    ScrollRect* scroll = ScrollRectAt(pos);
    if (scroll) scroll->StopMovement();  // a finger on a gliding list holds it
    // A second down of the same pointer overwrites its old slot, so no pointer ever holds two.
    Press* slot = FindPress(pointer);
    for (Press& p : S().presses)
        if (!slot && !p.down) slot = &p;
    if (slot) *slot = {true, pointer, handler, scroll, pos, false};
}

void PointerMove(int pointer, Vec2 pos) {
    Press* press = FindPress(pointer);
    if (!press || !press->scroll) return;
    if (!press->dragging) {
        // The distance is compared in layout units: at 1.5 pixels per unit, a move of 30 pixels
        // counts as 20.
        float scale = CanvasScale();
        float moved = scale > 0 ? (pos - press->start).Magnitude() / scale : 0;
        if (moved < ScrollRect::kDragThreshold) return;
        press->dragging = true;
        press->handler = nullptr;  // a drag presses nothing
        // The drag begins at the point where the pointer went down, and the Drag below then brings
        // the view to the current position.
        press->scroll->BeginDrag(press->start);
    }
    press->scroll->Drag(pos);
}

void PointerUp(int pointer, Vec2 pos, bool canceled) {
    Press* press = FindPress(pointer);
    if (!press) return;
    // The slot is freed before anything is called, so listeners run by the press already find the
    // pointer up.
    Press ended = *press;
    *press = {};
    // A cancelled pointer still ends its drag; only the press below is withheld.
    if (ended.dragging && ended.scroll) {
        ended.scroll->Drag(pos);
        ended.scroll->EndDrag();
    }
    Component* handler = ended.handler;
    if (canceled || !handler || PointerHandlerAt(pos) != handler) return;
    if (auto* button = dynamic_cast<Button*>(handler)) button->Press();
}

// A focused field that stops being interactable keeps its place in the state but receives no
// typing.
InputField* FocusedField() {
    InputField* field = S().focused;
    return field && field->interactable ? field : nullptr;
}

void MoveFocus(bool backwards) {
    std::vector<InputField*> order = EventSystem::TabOrder();
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), S().focused);
    size_t n = order.size();
    size_t next;
    if (at == order.end())
        next = backwards ? n - 1 : 0;
    else
        next = (static_cast<size_t>(at - order.begin()) + (backwards ? n - 1 : 1)) % n;
    EventSystem::Focus(order[next]);
}

void Submit(InputField& field) {
    // Read first, so the field is not touched again once its end-of-edit listeners have run.
    Button* button = field.submitButton.get();
    field.EndEdit();
    if (button) button->Press();
}

// The button bound to the key that a tap at its centre reaches, the topmost such one: a
// button under a covering panel does not take keys.
Button* KeyButton(const std::string& key) {
    // The visit follows drawing order, so the last match is the topmost.
    Button* top = nullptr;
    VisitInterface([&](GameObject& obj, const UiPlacement&) {
        auto* button = obj.GetComponent<Button>();
        if (button && button->interactable && button->isActiveAndEnabled() &&
            std::find(button->keys.begin(), button->keys.end(), key) != button->keys.end() &&
            PointerHandlerAt(ScreenCenter(obj)) == button)
            top = button;
        return true;
    });
    return top;
}

void KeyPressed(const InputEvent& ev) {
    if (ev.text == "Tab") return MoveFocus(ev.shift);
    const bool enter = ev.text == "Return" || ev.text == "Keypad Enter";
    if (InputField* field = FocusedField()) {
        if (ev.text == "Backspace") return field->Backspace();
        if (enter) return Submit(*field);
    }
    // Reached with a focused field too, for keys such as Escape. The press happens after
    // KeyButton's visit has ended, since listeners may change the tree.
    if (Button* button = KeyButton(enter ? "Return" : ev.text)) button->Press();
}

void Dispatch(const InputEvent& ev) {
    switch (ev.kind) {
        case Kind::PointerDown:
            return PointerDown(ev.pointer, ev.position);
        case Kind::PointerMove:
            return PointerMove(ev.pointer, ev.position);
        case Kind::PointerUp:
        case Kind::PointerCancel:
            return PointerUp(ev.pointer, ev.position, ev.kind == Kind::PointerCancel);
        case Kind::Key:
            return KeyPressed(ev);
        case Kind::Text:
            if (InputField* field = FocusedField()) field->Append(ev.text);
            return;
        case Kind::Scroll:
            if (ScrollRect* scroll = ScrollRectAt(ev.position)) scroll->Scroll(ev.delta);
            return;
        case Kind::KeyUp:
            return;
    }
}
}  // namespace

void EventSystem::Process() {
    if (!Engine::Exists()) return;
    // Listeners may change the tree but not the input; replay a copy all the same.
    const std::vector<InputEvent> events = Input::State().events;
    for (const InputEvent& ev : events) Dispatch(ev);
}

std::vector<std::string> EventSystem::UnfocusedText() {
    std::vector<std::string> typed;
    if (FocusedField()) return typed;
    for (const InputEvent& ev : Input::State().events)
        if (ev.kind == Kind::Text) typed.push_back(ev.text);
    return typed;
}

InputField* EventSystem::focused() {
    return S().focused;
}

void EventSystem::Focus(InputField* field) {
    InputField* previous = S().focused;
    if (previous == field) return;
    // Stored before EndEdit runs, so a listener that calls focused or Focus meets the new field
    // and the old edit is not ended twice.
    S().focused = field;
    if (previous) previous->EndEdit();
}

std::vector<InputField*> EventSystem::TabOrder() {
    struct Entry {
        Rect box;
        InputField* field;
    };
    std::vector<Entry> entries;
    VisitInterface([&](GameObject& obj, const UiPlacement& at) {
        auto* field = obj.GetComponent<InputField>();
        if (field && field->interactable && field->isActiveAndEnabled())
            entries.push_back({at.Bounds(), field});
        return true;
    });
    std::erase_if(entries, [](const Entry& e) {
        return PointerHandlerAt(ScreenCenter(e.field->gameObject())) != e.field;
    });
    // Rows first (top edges within a layout unit count as one row), then left to right.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // With y up, the top edge is y + height and the larger one comes first; 1199.6 and 1200.3
        // both round to 1200 and share a row. Comparing rounded values keeps the order consistent
        // for the sort, which a tolerance between pairs would not.
        float topA = std::round(a.box.y + a.box.height), topB = std::round(b.box.y + b.box.height);
        if (topA != topB) return topA > topB;
        return a.box.x < b.box.x;
    });
    std::vector<InputField*> out;
    for (const Entry& e : entries) out.push_back(e.field);
    return out;
}

// Only the pointers are cleared: the press stays down until its release frees the slot, and no
// edit is ended.
void EventSystem::Forget(const Component* c) {
    if (S().focused == c) S().focused = nullptr;
    for (Press& p : S().presses) {
        if (p.handler == c) p.handler = nullptr;
        if (p.scroll == c) p.scroll = nullptr;
    }
}

void EventSystem::Reset() {
    S() = State{};
}

}  // namespace engine
