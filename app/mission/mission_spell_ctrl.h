// The spelling stage of a mission (mode 7): the answer word's letters as tiles in random order,
// tapped to build the word and sent for checking; a wrong word is one wrong answer of the spell
// kind.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/mission/mission_quiz_parts.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
class MissionSpellCtrl;

class MissionSpellAlpha : public engine::Component {
  public:
    MissionSpellCtrl* MyCtrl = nullptr;
    engine::Text* OptText = nullptr;
    std::array<engine::Color, 2> OptTextColor{};  // [0] free, [1] tapped
    engine::Image* OptImg = nullptr;
    std::array<engine::Color, 2> OptImgState{};
    bool isClick = false;

    void SetUI(const std::string& nowTxt);
    void SetState(bool nowSet);
    void ClickAction();
};

class MissionSpellCtrl : public MissionQuizStage {
  public:
    AudioRoot* MyAudio = nullptr;
    int32_t MyNum = 0;
    std::string NowWord;
    std::vector<std::string> QuesSort;  // one letter (code point) per entry
    engine::GameObject* MissionSpell = nullptr;
    engine::GameObject* MissionSpellQuesRoot = nullptr;
    engine::Text* MissionSpellQues = nullptr;
    engine::Text* MissionSpellShow = nullptr;
    std::array<engine::Color, 3> SpellShowColor{};  // [0] building, [1] wrong, [2] right
    std::vector<MissionSpellAlpha*> SpellAlphas;
    engine::Button* MissionSpellSendAns = nullptr;
    engine::Image* MissionSpellNext = nullptr;
    std::array<engine::Color, 2> SpellNextColor{};
    std::shared_ptr<engine::AudioClip> CorrectSound, WrongSound;

    // A letter typed on the keyboard taps the first free button showing it.
    void Update() override;
    void SetUI(int nowNum) override;

    void SetRandom(const std::string& nowString);
    void SetBtns();
    void SetAns(const std::string& nowalpha);
    void CheckAns();
    void ReSetAns();

  protected:
    engine::GameObject* StagePanel() const override { return MissionSpell; }
    engine::GameObject* QuesRoot() const override { return MissionSpellQuesRoot; }

  private:
    bool ShowsWrong() const;
};

}  // namespace app
