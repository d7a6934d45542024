// The AR matching game's screen: the camera picture, the title bar with the way out, the
// countdown, the hint card, the right/wrong mark, and the leave and result panels, with the
// game's controller wired to them, its sounds and its marks.
#pragma once
#include "engine/core/object.h"

namespace app {

class ARGameCtrl;
class AudioRoot;
class DynamicDataSetLoader;
class MainLanguage;

// Builds the hidden screen "ARGameRoot" under canvas and the controller "ARGameCtrl" beside it.
// The screen covers what lies below it; it shows the camera picture itself. Its labels are
// handed to the label setter `lang` when one is given. The course menu (MyLocCtrl) is left for
// the scene to wire.
ARGameCtrl& BuildARGameScreen(engine::GameObject& canvas, DynamicDataSetLoader& loader,
                              AudioRoot& audio, MainLanguage* lang = nullptr);

}  // namespace app
