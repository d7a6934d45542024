// For controllers whose scene fields may stay unwired (a screen built without one of its
// pieces, a test's bare controller): changes that skip a field that is not there.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

inline void SetActive(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
// A widget field shows or hides its whole object.
inline void SetActive(engine::Component* widget, bool on) {
    if (widget) widget->gameObject().SetActive(on);
}
inline void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace app
