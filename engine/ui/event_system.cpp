#include "engine/ui/event_system.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/raycast.h"

namespace engine {
namespace {
constexpr int kMousePointer = -1;

// A pointer that is down, and the handler it went down on. Plain pointers only, so the state
// needs no destructor: widgets clear themselves from it (EventSystem::Forget) when they go.
struct Press {
    bool down = false;
    int pointer = 0;
    Component* handler = nullptr;
};

struct State {
    std::array<Press, 16> presses;
    InputField* focused = nullptr;
};

State& S() {
    static State s;
    return s;
}

Press* FindPress(int pointer) {
    for (Press& p : S().presses)
        if (p.down && p.pointer == pointer) return &p;
    return nullptr;
}

void PointerDown(int pointer, Vec2 pos) {
    Component* handler = PointerHandlerAt(pos);
    auto* field = dynamic_cast<InputField*>(handler);
    EventSystem::Focus(field && field->interactable ? field : nullptr);
    Press* slot = FindPress(pointer);
    for (Press& p : S().presses)
        if (!slot && !p.down) slot = &p;
    if (slot) *slot = {true, pointer, handler};
}

void PointerUp(int pointer, Vec2 pos, bool canceled) {
    Press* press = FindPress(pointer);
    if (!press) return;
    Component* handler = press->handler;
    *press = {};
    if (canceled || !handler || PointerHandlerAt(pos) != handler) return;
    if (auto* button = dynamic_cast<Button*>(handler)) button->Press();
}

void ProcessPointers() {
    const Input::Data& in = Input::State();
    if (in.touches.empty()) {
        if (in.mousePressed[0]) PointerDown(kMousePointer, in.mousePosition);
        if (in.mouseReleased[0]) PointerUp(kMousePointer, in.mousePosition, false);
        return;
    }
    // Listeners may change the tree but not the input; copy the touches all the same.
    const std::vector<Touch> touches = in.touches;
    for (const Touch& t : touches) {
        bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (t.phase == TouchPhase::Began || (ends && !FindPress(t.fingerId)))
            PointerDown(t.fingerId, t.position);
        if (ends) PointerUp(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
    }
}

bool IsSingleCharacter(const std::string& key) {
    if (key.empty()) return false;
    size_t points = 0;
    for (char c : key)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++points;
    return points == 1;
}

void ProcessKeys() {
    InputField* field = S().focused;
    if (!field || !field->interactable) return;
    const std::set<std::string> keys = Input::State().keysDown;
    if (keys.count("Backspace")) field->Backspace();
    for (const std::string& key : keys)
        if (S().focused == field && IsSingleCharacter(key)) field->Append(key);
    if (S().focused == field && keys.count("Return")) field->EndEdit();
}
}  // namespace

void EventSystem::Process() {
    if (!Engine::Exists()) return;
    ProcessPointers();
    ProcessKeys();
}

InputField* EventSystem::focused() {
    return S().focused;
}

void EventSystem::Focus(InputField* field) {
    InputField* previous = S().focused;
    if (previous == field) return;
    S().focused = field;
    if (previous) previous->EndEdit();
}

void EventSystem::Forget(const Component* c) {
    if (S().focused == c) S().focused = nullptr;
    for (Press& p : S().presses)
        if (p.handler == c) p.handler = nullptr;
}

void EventSystem::Reset() {
    S() = State{};
}

}  // namespace engine
