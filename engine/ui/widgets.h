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
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Marks a widget that the interface ray cast can hit.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
};

// A text label. Rich text: <size=N>...</size> and <color=#RRGGBB[AA] or name>...</color>;
// "\r\n" and "\n" break lines. ParseRichText (engine/ui/rich_text.h) turns it into styled runs.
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
    ~Button() override;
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
    // Keys that press it, by name ("Escape", "Return", "Left"): a key press goes to the
    // button bound to it that a tap at its centre would reach, the topmost one.
    std::vector<std::string> keys;
    // Calls every listener, as a tap does. Does nothing when not interactable, disabled or
    // inactive in the hierarchy; true when the listeners were called.
    bool Press();
    void OnDisable() override;  // a press under way is dropped
};

// A button that cannot be pressed looks it: an enabled Button with interactable false has the
// first graphic on its own object (its target graphic) drawn with this colour multiplied in.
// Its children (the label) keep their colours, and a disabled Button shows its normal look.
inline constexpr Color kNotInteractableTint{0.784f, 0.784f, 0.784f, 0.502f};
// What the renderer multiplies into the graphic's colour for its object's button: white, or
// kNotInteractableTint when the graphic is the target of a button that is not interactable.
Color InteractionTint(const Graphic& graphic);

class InputField : public Component {
  public:
    ~InputField() override;
    std::string text;
    Text* textComponent = nullptr;  // shows the text
    Text* placeholder = nullptr;    // shown while the text is empty
    bool isPassword = false;
    bool interactable = true;
    // Shown only while the field has the focus (a highlight the scene builder makes); the
    // focused field also shows a caret after its text, and no placeholder.
    GameObject* focusMark = nullptr;
    static constexpr const char* kCaret = "|";
    // The screen's main button for this field (a login form's login button), declared by the
    // scene builder: Enter in the field ends the edit, then presses it.
    WeakRef<Button> submitButton;
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    // Sets the text as typing would, calling the change listeners (when the text changed) and
    // then the end-of-edit listeners. False, and nothing happens, when the field is not
    // interactable or not active and enabled.
    bool Type(const std::string& value);

    // Keyboard editing of the focused field (the event system calls these for typed keys).
    void Append(const std::string& typed);  // change listeners when something was added
    void Backspace();                       // removes the last character (UTF-8 code point)
    void EndEdit();                         // end-of-edit listeners; the field loses focus
    bool isFocused() const;

    // Sets the text without calling any listener.
    void SetTextWithoutNotify(std::string value);
    // The text as the field shows it: one '*' per character for a password.
    std::string shownText() const;
    // Shows the text in textComponent ('*' per character for a password, then the caret while
    // focused) and enables the placeholder only while the text is empty and the field is not
    // focused. Runs after every change and each LateUpdate,
    // so a direct write to `text` shows by the next render.
    void RefreshDisplay();
    void LateUpdate() override { RefreshDisplay(); }
    void OnDisable() override;  // an inactive field loses focus (no end-of-edit call)

  private:
    void ChangeText(std::string value);
};

class Dropdown : public Component {
  public:
    std::vector<std::string> options;
    int value = 0;
    bool interactable = true;
    Text* captionText = nullptr;
    std::vector<std::function<void(int)>> onValueChanged;
    // Selects an entry as the user would; listeners hear only a change. False, and nothing
    // happens, when not interactable or not active and enabled.
    bool Select(int index);
    // Sets the value as code does (interactable or not): clamped to the options, caption
    // updated, listeners called when the value changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The caption shows the current option ("" without options).
    void RefreshShownValue();
    void Start() override { RefreshShownValue(); }
};

class Scrollbar : public Component {
  public:
    enum class Direction { LeftToRight, BottomToTop };
    float value = 0;    // 0 to 1
    float size = 0.2f;  // the handle's share of the bar
    bool interactable = true;
    Direction direction = Direction::BottomToTop;
    // The handle, a child of the bar's object: UpdateVisuals anchors it to its share of the
    // bar, at the value's place (value 1 puts it at the top or right end).
    GameObject* handleRect = nullptr;
    std::vector<std::function<void(float)>> onValueChanged;
    // Clamped to 0..1 (NaN is ignored); listeners hear only a change.
    void SetValue(float v);
    void UpdateVisuals();
    void LateUpdate() override { UpdateVisuals(); }
};

class LayoutGroup : public Component {
  public:
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Places the active children (activeSelf) in order from the left (horizontal) or the top
    // (vertical) with the spacing between them, inside the padding; the whole row is aligned
    // by childAlignment along the layout and each child across it. Children keep their sizes;
    // each gets top-left anchors with its size as size delta.
    // Runs when the layout is computed: in LateUpdate when dirty or when anything it depends on
    // changed (children, their active flags and sizes, own size, spacing, padding,
    // alignment), and at once whenever SetSpacing changes the spacing. Positions set by hand
    // stay until the layout is computed again.
    virtual void Layout() = 0;
    // The size the active children need with spacing and padding (ContentSizeFitter uses it).
    virtual Vec2 PreferredSize() const = 0;
    void SetSpacing(float s);
    void SetDirty() { dirty_ = true; }
    void LateUpdate() override;
    void OnEnable() override { dirty_ = true; }

  protected:
    // Lays out along x (axis 0) or y (axis 1).
    void LayoutAlong(int axis);
    Vec2 PreferredSizeAlong(int axis) const;
    struct ChildInput {
        GameObject* child;
        bool active;
        Vec2 size;
        bool operator==(const ChildInput&) const = default;
    };
    struct Inputs {
        Vec2 size;
        float spacing, left, right, top, bottom;
        TextAnchor alignment;
        std::vector<ChildInput> children;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;

    bool dirty_ = true;
    float laidOutSpacing_ = -1;
    Inputs laidOut_{};
};
class HorizontalLayoutGroup : public LayoutGroup {
  public:
    void Layout() override { LayoutAlong(0); }
    Vec2 PreferredSize() const override { return PreferredSizeAlong(0); }
};
class VerticalLayoutGroup : public LayoutGroup {
  public:
    void Layout() override { LayoutAlong(1); }
    Vec2 PreferredSize() const override { return PreferredSizeAlong(1); }
};

// Named animation states. Playing a state records it; widgets read their current state.
class Animator : public Component {
  public:
    // Enters the state (again, when it is the current one) and appends it to the history.
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    const std::vector<std::string>& history() const { return history_; }
    // Told of every Play, as it happens (a model's clip player starts the state's clip).
    std::function<void(const std::string& state)> onStateEntered;

  private:
    std::string state_;
    std::vector<std::string> history_;
};

}  // namespace engine
