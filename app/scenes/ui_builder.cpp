/*
 * Creates interface objects with their widgets and returns references to the new components, which
 * belong to their objects. Everything below a canvas passes through Node, which sets the layer and
 * turns the Place into a rectangle. The composite widgets start from a Panel as background and add
 * their texts as stretched children.
 */
#include "app/scenes/ui_builder.h"

#include "app/core/settings.h"

namespace app::ui {

using namespace engine;

// Returns one of its arguments by reference. When called with literals, the strings live only
// until the end of the full expression, so use or copy the result there and do not keep the
// reference.
const std::string& T(const std::string& traditional, const std::string& simplified) {
    return SimplifiedEdition() ? simplified : traditional;
}

Place Fill() {
    return Place{{0.5f, 0.5f}, {0, 0}, {0, 0}};
}

namespace {
void Apply(GameObject& o, const Place& p) {
    // Only a size of zero both ways means stretch, and then anchor and position are ignored. A
    // size such as {0, 6} stays fixed, which the focus mark in Input relies on.
    if (p.size.x == 0 && p.size.y == 0) {
        o.rect.SetStretch();
        return;
    }
    o.rect.SetFixed(p.anchor, p.pos, p.size);
}
}  // namespace

GameObject& Canvas(const std::string& name, int sortingOrder) {
    GameObject& o = Engine::Get().CreateObject(name);
    o.layer = kUiLayer;
    // Qualified because the plain name Canvas means this function here.
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return o;
}

GameObject& Node(GameObject& parent, const std::string& name, Place place) {
    GameObject& o = parent.AddChild(name);
    o.layer = kUiLayer;
    Apply(o, place);
    return o;
}

Image& Panel(GameObject& parent, const std::string& name, Place place, Color color) {
    Image& img = Node(parent, name, place).AddComponent<Image>();
    img.color = color;
    return img;
}

Text& Label(GameObject& parent, const std::string& name, Place place, const std::string& text,
            int fontSize, TextAnchor align, Color color) {
    Text& t = Node(parent, name, place).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    t.raycastTarget = false;
    return t;
}

Button& ButtonWith(GameObject& parent, const std::string& name, Place place,
                   const std::string& caption, const std::string& operation,
                   std::function<void()> onClick, Color color) {
    Image& bg = Panel(parent, name, place, color);
    // The caption takes no touches, so a tap on it reaches the background that carries the Button.
    Label(bg.gameObject(), "Text", Fill(), caption, 32, TextAnchor::MiddleCenter, Color::White());
    Button& b = bg.gameObject().AddComponent<Button>();
    b.Bind(operation, std::move(onClick));
    return b;
}

namespace {
constexpr Color kFocusColour{0.16f, 0.5f, 0.86f, 1};
}  // namespace

InputField& Input(GameObject& parent, const std::string& name, Place place,
                  const std::string& placeholder, bool password) {
    Image& bg = Panel(parent, name, place, Color::White());
    InputField& f = bg.gameObject().AddComponent<InputField>();
    f.placeholder = &Label(bg.gameObject(), "Placeholder", Fill(), placeholder, 28,
                           TextAnchor::MiddleLeft, {0.55f, 0.55f, 0.55f, 1});
    f.textComponent = &Label(bg.gameObject(), "Text", Fill(), "", 28, TextAnchor::MiddleLeft);
    f.isPassword = password;
    // While the field has the focus: a bar of the accent colour along its bottom edge.
    Image& mark = Panel(bg.gameObject(), "FocusMark", {{0.5f, 0}, {0, 3}, {0, 6}}, kFocusColour);
    // Spreads the anchors over the full width, so the size's 0 means no extra width beyond the
    // field. With centre 3 and height 6, the bar covers the lowest 6 units.
    mark.gameObject().rect.anchorMin = {0, 0};
    mark.gameObject().rect.anchorMax = {1, 0};
    mark.raycastTarget = false;
    mark.gameObject().SetActive(false);
    f.focusMark = &mark.gameObject();
    return f;
}

Dropdown& DropdownWith(GameObject& parent, const std::string& name, Place place,
                       std::vector<std::string> options) {
    Image& bg = Panel(parent, name, place, Color::White());
    Dropdown& d = bg.gameObject().AddComponent<Dropdown>();
    d.options = std::move(options);
    // Reads d.options, because the parameter has been moved from by now. An empty list gives an
    // empty caption.
    d.captionText =
        &Label(bg.gameObject(), "Label", Fill(), d.options.empty() ? "" : d.options[0], 28);
    return d;
}

}  // namespace app::ui
