// The panels over the panorama view: the stage menu, a pin's dialogue and its info cards. Their
// controllers live on the view's always-active controller object, so markers can be wired to
// them before the panels are built; the panels are built over the view, hidden.
#pragma once
#include "app/panorama/sur_diag_ctrl.h"
#include "app/panorama/sur_info_ctrl.h"
#include "app/panorama/sur_loc_menu_ctrl.h"

namespace app {

class SurMenuCtrl;

// The stage menu (hidden) under `root` and its opening button in the view's corner.
void BuildPanoStageMenu(engine::GameObject& root, SurLocMenuCtrl& stages, SurMenuCtrl& menu);
// The dialogue panel (hidden) under `root`, with the sound wrapper its lines play through.
void BuildPanoDialogue(engine::GameObject& root, SurDiagCtrl& dialogue);
// The info-card layer (hidden) under `root`: the video, picture and text cards and the notice
// of a card of unknown kind.
void BuildPanoInfoCards(engine::GameObject& root, SurInfoCtrl& info);

}  // namespace app
