// The letter-link stage of a mission (mode 4): the answer word hidden on a path of neighbouring
// tiles in a 5 x 5 grid, every other tile a letter the word does not use. The pupil links the
// word with one finger; lifting it judges the letters linked, and a wrong word is one wrong
// answer of the text kind and brings a new grid after two seconds.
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
class MissionLinkCtrl;

class MissionLinkAlpha : public engine::Component {
  public:
    // Neighbours lie at most this far apart in the grid's units; two columns or rows apart lie
    // further.
    static constexpr float kNearX = 100, kNearY = 111;
    // Random picks of a neighbour before a path is given up as run into a corner.
    static constexpr int kPicks = 30;

    MissionLinkCtrl* MyCtrl = nullptr;
    std::vector<MissionLinkAlpha*> MyArounds;
    int32_t MyNum = 0;
    bool isSet = false;
    engine::Text* MyAlpha = nullptr;
    engine::Vec2 MyPos{};
    // The tile's face, drawn under the lines while its letter is drawn over them.
    engine::Image* MyFace = nullptr;
    std::array<engine::Color, 2> FaceColor{};  // [0] free, [1] linked

    void SetLinked(bool linked);

    void SetNum(int nowNum);
    // Clears the letter and, the first time, works out the neighbours.
    void SetArounds();
    void SetUI(const std::string& nowTxt);
    // A free neighbour picked at random, or nullptr when kPicks picks all hit tiles of the path.
    MissionLinkAlpha* SetNext() const;
};

class MissionLinkCtrl : public MissionQuizStage {
  public:
    static constexpr int kColumns = 5;
    // Grids laid out for one word before its question is given up as unplayable; a word as long
    // as the grid still finds a path within this many almost always.
    static constexpr int kMaxLayouts = 1000;
    static constexpr float kWrongShowSeconds = 2;
    inline static const std::string kLinkTag = "Alphabet";
    inline static const std::string kLinkedTag = "Untagged";

    AudioRoot* MyAudio = nullptr;
    int32_t MyNum = 0;
    engine::GameObject* AlphRoot = nullptr;
    std::vector<MissionLinkAlpha*> MyAlphas;
    int32_t AlphaNum = 0;
    std::string NowWord;
    std::string NowAns;
    float TimeCount = 0;
    bool isLock = true;
    int MaxLayouts = kMaxLayouts;
    engine::GameObject* MissionLink = nullptr;
    engine::Text* MissionLinkTimeCount = nullptr;
    engine::GameObject* MissionLinkQuesRoot = nullptr;
    engine::Text* MissionLinkQues = nullptr;
    engine::Image* MissionLinkNext = nullptr;
    std::array<engine::Color, 2> LinkNextState{};
    engine::GameObject* LastHitObj = nullptr;
    engine::GameObject* NowHitObj = nullptr;
    engine::Vec2 MyTouchPos{};
    engine::GameObject* LinkLine = nullptr;    // template of one segment, pivot at its left end
    std::array<engine::Color, 2> LineColor{};  // [0] wrong word, [1] right word
    engine::GameObject* MissionLinkLines = nullptr;
    std::vector<engine::GameObject*> LineObjs;
    std::vector<engine::GameObject*> HitObjs;
    int32_t LineNum = -1;
    std::array<int32_t, 9> StartPool{6, 7, 8, 11, 12, 13, 16, 17, 18};
    std::vector<std::string> GameAlpha;
    std::shared_ptr<engine::AudioClip> CorrectSound, WrongSound;
    engine::GameObject* MissionLinkIsRightMask = nullptr;
    engine::Text* MissionLinkIsRight = nullptr;   // a glyph of the icon font
    std::array<std::string, 2> IsRightIcon;       // [0] wrong, [1] right
    std::array<engine::Color, 2> IsRightColor{};  // the glyph's colour, as IsRightIcon

    void Update() override;

    void SetUI(int nowNum) override;
    void MissionCloseUI() override;
    void CloseUI();
    // Lays out a new grid; false when no path was found in MaxLayouts layouts.
    bool SetGameUI();
    void SetAlpha(MissionLinkAlpha& nowAlpha);
    bool CheckUItouch();
    void GetTouchPos();
    void ImageLink();
    void ImageUnLink();
    engine::Task ShowResult();

    // The word's letters, one code point each, as they were placed.
    const std::vector<std::string>& WordLetters() const { return letters_; }

  protected:
    engine::GameObject* StagePanel() const override { return MissionLink; }
    engine::GameObject* QuesRoot() const override { return MissionLinkQuesRoot; }

  private:
    void TakeTiles();
    bool LayOutPath();
    void FillFreeTiles();
    bool InputOpen() const;
    // Leaves the stage with nothing counted: its question cannot be played.
    void PassOver(const std::string& why);
    void TurnSegment(engine::GameObject& segment, engine::Vec2 from, engine::Vec2 to) const;
    void ClearStage();

    std::vector<std::string> letters_;
    bool fingerHeldOver_ = false;
};

}  // namespace app
