/*
 * Applies state changes to the interface widgets and tells their listeners. The calls that stand
 * for user input (Press, Type, Select) refuse when the widget is not interactable or not active;
 * Type and Select then share a path with the internal or code setter. State is stored first and
 * listeners run last, so they see the new value. Buttons and input fields have the event system
 * forget them when disabled or destroyed.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/event_system.h"

namespace engine {
namespace {
// Listeners may add listeners or change the widget; they run from a copy of the list.
template <typename List, typename... Args>
void Notify(const List& listeners, const Args&... args) {
    // A listener that adds another may reallocate the original vector, which would break a loop
    // running over it. The added one is first called at the next notification.
    auto copy = listeners;
    for (auto& fn : copy)
        if (fn) fn(args...);
}

bool IsUtf8Continuation(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9) only A9 matches.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

size_t CountCodePoints(const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !IsUtf8Continuation(c); }));
}
}  // namespace

// --- Button ---

Button::~Button() {
    EventSystem::Forget(this);
}

bool Button::Press() {
    if (!interactable || IsDestroyed() || !isActiveAndEnabled()) return false;
    Notify(onClick);
    return true;
}

void Button::OnDisable() {
    EventSystem::Forget(this);
}

Color InteractionTint(const Graphic& graphic) {
    const Graphic* target = nullptr;
    const Button* button = nullptr;
    for (const auto& owned : graphic.gameObject().components()) {
        const Component* c = owned.get();
        if (c->IsDestroyed()) continue;
        // Only the first graphic in component order can be the target, so a second one on the same
        // object keeps its colour.
        if (!target) target = dynamic_cast<const Graphic*>(c);
        if (!button) button = dynamic_cast<const Button*>(c);
    }
    bool dimmed = target == &graphic && button && button->enabled() && !button->interactable;
    return dimmed ? kNotInteractableTint : Color::White();
}

// --- InputField ---

InputField::~InputField() {
    EventSystem::Forget(this);
}

bool InputField::Type(const std::string& value) {
    if (!interactable || IsDestroyed() || !isActiveAndEnabled()) return false;
    ChangeText(value);
    // End-of-edit listeners run even when the value equals the old text; ChangeText stays silent
    // then.
    Notify(onEndEdit, text);
    return true;
}

void InputField::Append(const std::string& typed) {
    if (!typed.empty()) ChangeText(text + typed);
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Steps back to the lead byte: for "aé" (61 C3 A9) cut goes from 2 to 1, leaving "a".
    size_t cut = text.size() - 1;
    while (cut > 0 && IsUtf8Continuation(text[cut])) --cut;
    ChangeText(text.substr(0, cut));
}

void InputField::EndEdit() {
    EventSystem::Forget(this);
    Notify(onEndEdit, text);
}

bool InputField::isFocused() const {
    return EventSystem::focused() == this;
}

void InputField::SetTextWithoutNotify(std::string value) {
    text = std::move(value);
    RefreshDisplay();
}

void InputField::ChangeText(std::string value) {
    if (value == text) return;
    SetTextWithoutNotify(std::move(value));
    Notify(onValueChanged, text);
}

std::string InputField::shownText() const {
    return isPassword ? std::string(CountCodePoints(text), '*') : text;
}

void InputField::RefreshDisplay() {
    const bool editing = isFocused() && interactable;
    if (textComponent) textComponent->text = shownText() + (editing ? kCaret : "");
    if (placeholder) placeholder->SetEnabled(text.empty() && !editing);
    // This runs every frame, so SetActive is called only on a real change.
    if (focusMark && focusMark->activeSelf() != editing) focusMark->SetActive(editing);
}

void InputField::OnDisable() {
    EventSystem::Forget(this);
}

// --- Dropdown ---

bool Dropdown::Select(int index) {
    if (!interactable || IsDestroyed() || !isActiveAndEnabled()) return false;
    SetValue(index);
    return true;
}

void Dropdown::SetValue(int index) {
    // Compared after clamping: with three options and value 2, SetValue(9) ends at 2 again and no
    // listener is called.
    int before = value;
    SetValueWithoutNotify(index);
    if (value != before) Notify(onValueChanged, value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    // Without options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    bool valid = value >= 0 && value < static_cast<int>(options.size());
    captionText->text = valid ? options[static_cast<size_t>(value)] : std::string();
}

// --- Scrollbar ---

void Scrollbar::SetValue(float v) {
    // NaN would pass the clamp and differ from any stored value.
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value) return;
    value = v;
    Notify(onValueChanged, value);
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect) return;
    float share = std::clamp(size, 0.0f, 1.0f);
    // The handle travels over what its share leaves free: size 0.2 and value 0.5 give anchors 0.4
    // to 0.6, value 1 gives 0.8 to 1.
    float start = std::clamp(value, 0.0f, 1.0f) * (1 - share);
    RectTransform& rt = handleRect->rect;
    if (direction == Direction::BottomToTop) {
        rt.anchorMin = {0, start};
        rt.anchorMax = {1, start + share};
    } else {
        rt.anchorMin = {start, 0};
        rt.anchorMax = {start + share, 1};
    }
    // With no offset and no extra size the handle fills exactly the span between its anchors.
    rt.anchoredPosition = {};
    rt.sizeDelta = {};
}

// --- Animator ---

void Animator::Play(const std::string& state) {
    state_ = state;
    history_.push_back(state);
    if (onStateEntered) onStateEntered(state);
}

}  // namespace engine
