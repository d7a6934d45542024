// The sentence-order stage of a mission (mode 6): the words of an English sentence as buttons in
// random order, tapped in the sentence's order to build it (a capital first letter, a full stop
// after the last word) and sent for checking; a wrong sentence is one wrong answer of the
// sentence kind, and the reset after it brings the words in a new order.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/mission/mission_quiz_parts.h"
#include "engine/audio/audio_clip.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
class MissionCombineCtrl;

class MissionCombineBtn : public engine::Component {
  public:
    MissionCombineCtrl* MyCtrl = nullptr;
    bool isChoose = false;
    engine::Text* OptText = nullptr;
    std::array<engine::Color, 2> OptTextColor{};  // [0] free, [1] chosen
    engine::Image* OptImg = nullptr;
    std::array<engine::Color, 2> OptImgState{};

    void SetUI(const std::string& nowTxt);
    void SetOff();
    void ClickAction();

  private:
    void SetState(bool chosen);
};

class MissionCombineCtrl : public MissionQuizStage {
  public:
    static constexpr float kSpacing = 22;

    AudioRoot* MyAudio = nullptr;
    int32_t MyNum = 0;
    std::vector<std::string> QuesSort;  // the words in their shown order
    int32_t NowCNum = 0;
    // At most this many words fit the stage; a longer sentence is passed over.
    size_t MaxWords = 6;
    engine::GameObject* MissionCombine = nullptr;
    engine::GameObject* MissionCombineQuesRoot = nullptr;
    engine::Text* MissionCombineQues = nullptr;
    engine::Text* MissionCombineShow = nullptr;
    std::array<engine::Color, 3> CombineShowColor{};        // [0] building, [1] wrong, [2] right
    engine::GameObject* MissionCombineTextOpts = nullptr;   // with a vertical layout
    engine::GameObject* MissionCombineChooseOpt = nullptr;  // the button template
    std::vector<engine::GameObject*> ChooseBtns;
    engine::Button* MissionCombineSendAns = nullptr;
    engine::Image* MissionCombineNext = nullptr;
    std::array<engine::Color, 2> CombineNextColor{};
    std::shared_ptr<engine::AudioClip> CorrectSound, WrongSound;

    void SetUI(int nowNum) override;
    void MissionCloseUI() override;

    void SetRandom();
    void SetBtns();
    engine::Task ReLayout();
    void ClearList();
    void SetAns(const std::string& nowWord);
    void CheckAns();
    void ReSetAns();
    void CloseUI();

  protected:
    engine::GameObject* StagePanel() const override { return MissionCombine; }
    engine::GameObject* QuesRoot() const override { return MissionCombineQuesRoot; }

  private:
    bool ShowsWrong() const;
    std::vector<std::string> words_;  // the question's words in list order
    std::string answer_;
};

}  // namespace app
