// The choice question of a question pin: one button per option, in the item's order, built from
// a template each time the question is set up; an option equal to the answer is right.
#pragma once
#include <string>
#include <vector>

#include "app/panorama/sur_ques_kind.h"

namespace app {

class SurQuesCCtrl;

class SurQuesCBtn : public engine::Component {
  public:
    SurQuesCCtrl* MyCtrl = nullptr;
    int MyNum = 0;
    bool isRight = false;
    engine::Text* OptText = nullptr;

    void ClickAction();
};

class SurQuesCCtrl : public SurQuesKind {
  public:
    engine::GameObject* SurChooseOptRoot = nullptr;
    engine::GameObject* SurChooseOpt = nullptr;  // the option template, kept inactive
    std::vector<SurQuesCBtn*> ChooseBtns;

    void SetUI(MakerBtn& nowBtn) override;
    bool CanAsk(const api::PinQues& question) const override;
    void SetAns(bool nowRight, int nowNum);

  private:
    void BuildOptions(const api::PinQues& question);
};

}  // namespace app
