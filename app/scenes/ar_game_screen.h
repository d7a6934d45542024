// The AR matching game's screen, drawn over the camera view: the title bar with the way out, the
// countdown, the hint card, the right/wrong mark, and the leave and result panels, with the
// game's controller wired to them, its sounds and its marks.
#pragma once
#include "engine/core/object.h"

namespace app {

class ARGameCtrl;
class AudioRoot;
class DynamicDataSetLoader;

// Builds the hidden screen "ARGameRoot" under canvas (which should lie over "ARCameraView") and
// the controller "ARGameCtrl" beside it. The course menu's refresher (MyLocCtrl) is left for the
// Main scene to wire.
ARGameCtrl& BuildARGameScreen(engine::GameObject& canvas, DynamicDataSetLoader& loader,
                              AudioRoot& audio);

}  // namespace app
