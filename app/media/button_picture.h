// Buttons of the media panels show their picture as an icon label (child "Icon"); swapping the
// picture replaces the label's text only when it differs.
#pragma once
#include <string>

#include "engine/core/object.h"

namespace app {

void SetButtonPicture(engine::GameObject* button, const std::string& picture);
// The picture a button shows now ("" when it has none).
std::string ButtonPicture(const engine::GameObject* button);

}  // namespace app
