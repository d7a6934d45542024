// The question panel of the panorama's question pins: the card with the character, the leave
// control, the speaking, choice and spelling panels, and the right, wrong, scoring, finished and
// leave overlays; with its controllers, wired.
#pragma once
#include "app/panorama/sur_ques_ctrl.h"

namespace app {

class MainLanguage;

// The controllers go on a child of `ctrls` (always active); the panel, hidden, under `root`
// (the panorama view's "SurUIRoot"), over what is already there. Its labels are handed to
// `lang` when there is one.
SurQuesCtrl& BuildPanoQuesScreen(engine::GameObject& ctrls, engine::GameObject& root,
                                 MainLanguage* lang);

}  // namespace app
