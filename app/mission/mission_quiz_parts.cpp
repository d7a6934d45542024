/*
 * Closes a solved stage, hiding its panel before GenUI moves the mission on.
 */
#include "app/mission/mission_quiz_parts.h"

#include "app/mission/mission_ctrl.h"

namespace app {

void MissionQuizStage::CloseUI() {
    if (!isFin || !PanelShown()) return;
    quiz::Show(StagePanel(), false);
    if (MyCtrl) MyCtrl->GenUI();
}

}  // namespace app
