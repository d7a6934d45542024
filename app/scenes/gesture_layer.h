// The app-wide gesture reader and touch mark, on one object kept across scenes.
#pragma once

namespace app {

// Creates the object "TouchEffectCtrl" once per run; later calls find it and do nothing.
void BuildGestureLayer();

}  // namespace app
