// Widgets every scene carries: the data-loading overlay, the download hint, the version label
// and the test-mode hint.
#pragma once
#include "engine/core/object.h"

namespace app {

void BuildCommonWidgets(engine::GameObject& canvas);

}  // namespace app
