// The exploration mission (course type 4): loads every question's media and the character
// videos, plays the stages strictly in list order, shows each kind's character video over its
// first stage, lets the pupil leave, and at the end posts the wrong answers per kind and shows
// the server's grade.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/records.h"
#include "app/content/course_package.h"
#include "app/kit/mission_media.h"
#include "app/mission/mission_stage.h"
#include "app/net/callers.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class VideoRoot;
class AudioRoot;
struct CourseRecordRefresher;
class MissionHelpCtrl;
class MissionARCtrl;

class MissionCtrl : public PackageActivity, public CourseResultCaller {
  public:
    // Stage kinds with a character video: modes 2 to 7, element mode - 2.
    static constexpr int kHintKinds = 6;
    static constexpr int kFirstHintMode = 2;
    // Where a loaded model waits until its AR stage puts it on a target.
    static constexpr engine::Vec3 kModelParking = app::kModelParking;

    NetCenter* MyNet = nullptr;
    VideoRoot* MyVideo = nullptr;  // the character videos
    AudioRoot* MyAudio = nullptr;
    MissionHelpCtrl* MyHelpCtrl = nullptr;
    MissionARCtrl* MyARCtrl = nullptr;
    // The stages of modes 3 to 7; a kind this build has no controller for shows MissionNoStage.
    MissionStage* MyReadCtrl = nullptr;
    MissionStage* MyLinkCtrl = nullptr;
    MissionStage* MyChooseCtrl = nullptr;
    MissionStage* MyCombineCtrl = nullptr;
    MissionStage* MySpellCtrl = nullptr;
    CourseRecordRefresher* MyLocCtrl = nullptr;

    float MyGoTime = 0;
    int32_t ChoiceWrongCount = 0, RecWrongCount = 0, TextWrongCount = 0, SenWrongCount = 0,
            SpellWrongCount = 0;
    int32_t nowQues = -1;
    bool isPause = false;
    bool isHelpLoad = false;

    engine::GameObject* MissionRoot = nullptr;
    engine::Text* MissionTitle = nullptr;
    engine::GameObject* MissionLeaveBG = nullptr;
    engine::GameObject* MissionResultBG = nullptr;
    engine::Text* MissionLinkResultScore = nullptr;
    // Under the grade, only when some question could not be asked: how many were passed over.
    engine::Text* MissionResultSkipped = nullptr;
    engine::GameObject* MissionCharacterHint = nullptr;
    engine::Text* MissionCharacterHintIcon = nullptr;  // a glyph of the icon font
    std::array<std::string, kHintKinds> HintIconState;
    std::array<std::string, kHintKinds> HintVideoLink;
    std::array<bool, kHintKinds> isHintShow{};
    std::shared_ptr<engine::AudioClip> PassSound;
    // A stage this build cannot open: says so, and offers MissionNoStageBtn (skip) for the
    // kinds still to come (modes 3 to 7); for an unknown mode only leaving.
    engine::GameObject* MissionNoStage = nullptr;
    engine::Text* MissionNoStageTxt = nullptr;
    engine::GameObject* MissionNoStageBtn = nullptr;

    void Awake() override;
    void Update() override;

    void SetUI();
    engine::Task LoadHelpVideo();
    void GenUI();
    void SetCharacter(int nowNum);
    void CloseCharacter();
    void CharacterPlayVideo();
    void IsCloseUIOpen();
    void IsCloseUIClose();
    void CloseUI(bool isFin);
    void SendData();
    void GameSuccess(const api::ApiFeedback& nowScore) override;
    // The pupil passes over a stage this build cannot open.
    void SkipStage();
    // A stage of `kind` cannot ask question `question` (why: logged): the mission goes on
    // without it, and the result says how many were passed over so.
    void PassOver(const std::string& kind, int question, const std::string& why);
    static std::string PassedOverText(int count);

    // The course being played, and its questions with what was loaded for them.
    const api::PointData* Course() const { return course_ ? &*course_ : nullptr; }
    const std::vector<api::PointQues>& Questions() const;
    int QuestionCount() const { return static_cast<int>(Questions().size()); }
    MissionQuesMedia& Media(int index) { return media_.at(static_cast<size_t>(index)); }
    const std::vector<MissionQuesMedia>& AllMedia() const { return media_; }

  protected:
    engine::Task LoadOwnResources() override;
    // Without a package the mission still runs: its AR stages find no target.
    void PackageUnavailable() override;

  private:
    engine::Task LoadQuestionMedia(size_t index);
    void OpenStage(int mode);
    void ShowNoStage(bool canSkip);
    void ReleaseMedia();
    int passedOver_ = 0;
    void CloseOpenStages();

    // The course as it was when the mission opened: a later reply of the course list does not
    // change a mission under way.
    std::optional<api::PointData> course_;
    std::vector<MissionQuesMedia> media_;
};

}  // namespace app
