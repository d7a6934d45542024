// The illustrated dictionary's screens: the word screen "VocListRoot" and, inside it, the
// recording panel "VocRecRoot", both hidden until VocListCtrl::SetUI shows them; the
// controller "VocListCtrl" with its recording routine and its audio player "VocAudioRoot".
#pragma once
#include "app/speech/voc_list_ctrl.h"
#include "engine/core/object.h"

namespace app {

class MainLanguage;

// Builds the screens over `canvas`; `lang` (may be null) gets the labels the simplified-script
// edition replaces.
VocListCtrl& BuildVocListScreen(engine::GameObject& canvas, MainLanguage* lang);

}  // namespace app
