// Widgets every scene carries: the data-loading overlay, the download hint, the version label
// and the test-mode hint.
#pragma once
#include "engine/core/object.h"

namespace app {

// The version label goes under versionParent when one is given (a screen where it covers
// nothing), else at the canvas's bottom corner.
void BuildCommonWidgets(engine::GameObject& canvas, engine::GameObject* versionParent = nullptr);

}  // namespace app
