/*
 * Reads and writes a button's picture through the text of its icon child. If the button, the child
 * or its text component is absent, setting does nothing and reading gives an empty string.
 */
#include "app/media/button_picture.h"

#include "engine/ui/widgets.h"

namespace app {

namespace {
engine::Text* IconOf(const engine::GameObject* button) {
    engine::GameObject* icon = button ? button->FindChild("Icon") : nullptr;
    return icon ? icon->GetComponent<engine::Text>() : nullptr;
}
}  // namespace

void SetButtonPicture(engine::GameObject* button, const std::string& picture) {
    engine::Text* icon = IconOf(button);
    // Panels call this every frame, so the comparison avoids rewriting an unchanged label.
    if (icon && icon->text != picture) icon->text = picture;
}

std::string ButtonPicture(const engine::GameObject* button) {
    engine::Text* icon = IconOf(button);
    return icon ? icon->text : "";
}

}  // namespace app
