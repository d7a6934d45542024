// The stage menu of the panorama view: one row per stage of the course with the pupil's
// progress in its info cards, dialogues and questions, as the school server words it; a row's
// tap shows that stage. The list is asked for afresh at every opening.
#pragma once
#include <vector>

#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class SurMenuCtrl;

class SurLocMenuCtrl : public engine::Component, public StageRecCaller {
  public:
    NetCenter* MyNet = nullptr;
    SurMenuCtrl* MyMenuCtrl = nullptr;
    engine::Text* SurLocMenuTitle = nullptr;
    engine::GameObject* SurLocMenuRoot = nullptr;
    engine::GameObject* SurLocMenuLoading = nullptr;
    std::vector<engine::GameObject*> BlockList;      // the rows, in creation order
    engine::GameObject* SurLocMenuListBG = nullptr;  // the row template, kept inactive
    engine::GameObject* SurLocMenuListRoot = nullptr;

    void Awake() override;

    void SetUI();
    // Builds the rows from SysValue::Mystagerec; the stage-record request calls it.
    void GenUI() override;
    void JumpStage(int nowid);
    void CloseUI();

    bool IsOpen() const;
};

}  // namespace app
