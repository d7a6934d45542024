// Interface widgets. Each is a component on an object whose RectTransform places it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/object.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// Marks a widget that the interface ray cast can hit.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

// A text label. Rich text: <size=N>...</size> (and <color=#RRGGBB>...</color>); "\r\n" and
// "\n" break lines.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    bool filled = false;  // when false the fill amount is ignored
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0 draws nothing, 1 all
    bool preserveAspect = false;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture;
};

class Button : public Component {
public:
    bool interactable = true;
    // The controller operation the button is bound to, by name ("UserLogin.DoLogin").
    std::string binding;
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Binds to a named operation: remembers the name and calls fn on click.
    void Bind(std::string operation, std::function<void()> fn) {
        binding = std::move(operation);
        AddListener(std::move(fn));
    }
    // Calls every listener, as a tap does. Does nothing when not interactable or inactive.
    bool Press();
};

class InputField : public Component {
public:
    std::string text;
    Text* textComponent = nullptr;  // shows the text
    Text* placeholder = nullptr;    // shown while the text is empty
    bool isPassword = false;
    bool interactable = true;
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    // Sets the text as typing would, calling the change and end-of-edit listeners.
    void Type(const std::string& value);
};

class Dropdown : public Component {
public:
    std::vector<std::string> options;
    int value = 0;
    bool interactable = true;
    Text* captionText = nullptr;
    std::vector<std::function<void(int)>> onValueChanged;
    // Selects an entry as the user would; listeners hear only a change.
    void Select(int index);
};

class Scrollbar : public Component {
public:
    float value = 0;  // 0 to 1
    float size = 0.2f;
    bool interactable = true;
    std::vector<std::function<void(float)>> onValueChanged;
    void SetValue(float v);
};

class LayoutGroup : public Component {
public:
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Places the active children; runs when the layout is computed (after LateUpdate, and
    // whenever the spacing changes).
    virtual void Layout() = 0;
    void SetSpacing(float s);
    void LateUpdate() override;

protected:
    bool dirty_ = true;
    float laidOutSpacing_ = -1;
};
class HorizontalLayoutGroup : public LayoutGroup {
public:
    void Layout() override;
};
class VerticalLayoutGroup : public LayoutGroup {
public:
    void Layout() override;
};

// Named animation states. Playing a state records it; widgets read their current state.
class Animator : public Component {
public:
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    const std::vector<std::string>& history() const { return history_; }

private:
    std::string state_;
    std::vector<std::string> history_;
};

}  // namespace engine
