// Controls that the screen draws over: a button a tap reaches, with something of another tree
// (a notice that lets taps through, a label) drawn after it over its rectangle.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/raycast.h"
#include "engine/ui/widgets.h"

namespace apptest {

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1 && h > 1;
}

inline bool Within(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Something drawn: a graphic with some colour (and, for a label, some text).
inline bool Visible(const engine::GameObject& object) {
    const auto* graphic = object.GetComponent<engine::Graphic>();
    if (!graphic || !graphic->enabled() || graphic->color.a <= 0.01f) return false;
    const auto* text = dynamic_cast<const engine::Text*>(graphic);
    return !text || !text->text.empty();
}

// The middle of a button's box, where taps land (a turned button's box is wider than it).
inline engine::Rect Core(engine::Rect r) {
    return {r.x + r.width * 0.15f, r.y + r.height * 0.15f, r.width * 0.7f, r.height * 0.7f};
}

// "button <- cover" for each reachable button with a visible object of another tree drawn
// after it over the middle of its rectangle.
inline std::vector<std::string> CoveredControls() {
    std::vector<engine::GameObject*> drawn;
    engine::VisitInterface([&](engine::GameObject& object, const engine::UiPlacement&) {
        if (Visible(object) || object.GetComponent<engine::Button>()) drawn.push_back(&object);
        return true;
    });
    std::vector<std::string> covered;
    for (size_t i = 0; i < drawn.size(); ++i) {
        auto* button = drawn[i]->GetComponent<engine::Button>();
        if (!button || engine::PointerHandlerAt(engine::ScreenCenter(*drawn[i])) != button)
            continue;
        const engine::Rect box = Core(engine::ScreenRect(*drawn[i]));
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (Visible(*drawn[j]) && !Within(*drawn[j], *drawn[i]) &&
                Overlap(box, engine::ScreenRect(*drawn[j])))
                covered.push_back(drawn[i]->name + " <- " + drawn[j]->Path());
    }
    return covered;
}

}  // namespace apptest
