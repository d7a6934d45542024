// The spelling question of a question pin: the answer's letters and small filler letters on a
// board of 18 buttons in shuffled places; each button is used at most once per attempt, and the
// letters tapped build the answer, which is submitted or cleared. Letters are code points.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/panorama/sur_ques_kind.h"

namespace app {

class SurQuesSCtrl;

class SurQuesSAlpha : public engine::Component {
  public:
    SurQuesSCtrl* MyCtrl = nullptr;
    bool isChoose = false;
    engine::Text* OptText = nullptr;
    engine::Image* OptImg = nullptr;
    std::array<engine::Color, 2> OptTextState{};  // [0] free, [1] used
    std::array<engine::Color, 2> OptImgState{};

    void SetUI(const std::string& nowAlpha);
    void SetState(bool used);
    void ClickAction();
};

class SurQuesSCtrl : public SurQuesKind {
  public:
    static constexpr int kBoardSize = 18;
    static constexpr const char* kFillers = "abcdefghijklmnopqrstuvwxyz";

    std::vector<SurQuesSAlpha*> SpellBtns;
    std::vector<std::string> QuesSort;  // one letter per button
    engine::Text* SurSpellAnsText = nullptr;

    // A letter typed on the keyboard taps the first free button showing it.
    void Update() override;
    void SetUI(MakerBtn& nowBtn) override;
    bool CanAsk(const api::PinQues& question) const override;
    // The board from the answer: its letters, then small filler letters, shuffled.
    void SetRandom(const std::string& answer);
    void SetAns(const std::string& nowAlpha);
    void CheckAns();
    void ReSetAns();
};

}  // namespace app
