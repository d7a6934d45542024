// The choice stage of a mission (mode 5): the question's options in the server's order, tapped
// until the right one is found; every wrong tap is one wrong answer of the choice kind.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "app/mission/mission_quiz_parts.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
class MissionChooseCtrl;

class MissionChooseOpt : public engine::Component {
  public:
    MissionChooseCtrl* MyCtrl = nullptr;
    int32_t MyNum = 0;
    engine::Text* OptText = nullptr;
    bool isRight = false;
    engine::Image* OptImg = nullptr;
    // The face: [0] not chosen, [1] chosen and wrong, [2] chosen and right.
    std::array<engine::Color, 3> OptImgState{};

    void SetUI(const std::string& nowTxt, bool nowRight, int nowNum);
    void SetState(bool nowSet);
    void ClickAction();
};

class MissionChooseCtrl : public MissionQuizStage {
  public:
    AudioRoot* MyAudio = nullptr;
    int32_t MyNum = 0;
    engine::GameObject* MissionChoose = nullptr;
    engine::GameObject* MissionChooseQuesRoot = nullptr;
    engine::Text* MissionChooseQues = nullptr;
    std::vector<MissionChooseOpt*> ChooseOpts;
    engine::Image* MissionChooseNext = nullptr;
    std::array<engine::Color, 2> ChooseNextColor{};
    std::shared_ptr<engine::AudioClip> CorrectSound, WrongSound;

    void SetUI(int nowNum) override;

    void SetAns(bool nowRight, int nowNum);

  protected:
    engine::GameObject* StagePanel() const override { return MissionChoose; }
    engine::GameObject* QuesRoot() const override { return MissionChooseQuesRoot; }

  private:
    // No option to tap, more than the slots hold, or none right: the pupil could never go on.
    bool Playable(const std::vector<std::string>& options, const std::string& answer) const;
    size_t optionCount_ = 0;
};

}  // namespace app
