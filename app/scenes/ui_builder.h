// Helpers for scene builders: interface objects with their widgets in one call.
#pragma once
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace app::ui {

// Where an object sits: both anchors at `anchor` (fractions of the parent), the pivot in the
// middle, the centre `pos` layout units from the anchor, `size` layout units large.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pos{};
    engine::Vec2 size{100, 100};
};
// The layer of interface objects, as the engine's convention numbers it.
inline constexpr int kUiLayer = 5;

// A scene text in the edition's script (scenes are built before the app state is set up).
const std::string& T(const std::string& traditional, const std::string& simplified);
// Stretched over the whole parent.
Place Fill();

engine::GameObject& Canvas(const std::string& name, int sortingOrder = 0);
engine::GameObject& Node(engine::GameObject& parent, const std::string& name, Place place);
engine::Image& Panel(engine::GameObject& parent, const std::string& name, Place place, engine::Color color);
engine::Text& Label(engine::GameObject& parent, const std::string& name, Place place, const std::string& text,
                    int fontSize = 32, engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    engine::Color color = engine::Color::Black());
// A button with a background and a caption (the child "Text"), bound to a named operation.
engine::Button& ButtonWith(engine::GameObject& parent, const std::string& name, Place place,
                           const std::string& caption, const std::string& operation, std::function<void()> onClick,
                           engine::Color color = {0.16f, 0.5f, 0.86f, 1});
// An input field with its placeholder (child "Placeholder") and text (child "Text").
engine::InputField& Input(engine::GameObject& parent, const std::string& name, Place place,
                          const std::string& placeholder, bool password = false);
engine::Dropdown& DropdownWith(engine::GameObject& parent, const std::string& name, Place place,
                               std::vector<std::string> options);

}  // namespace app::ui
