// The AR matching game (course type 3): one hint at a time in a shuffled order; the pupil points
// the camera at the printed picture that answers it before the countdown runs out. The result
// (right and wrong matches, time spent) goes to the school server, whose score is shown.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "api/records.h"
#include "app/content/course_package.h"
#include "app/kit/course_record_refresher.h"
#include "app/net/callers.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
class DynamicDataSetLoader;
class NetCenter;
class UETrackableBehaviour;

class ARGameCtrl : public PackageActivity, public CourseResultCaller {
  public:
    NetCenter* MyNet = nullptr;  // found by name when the controller is created
    AudioRoot* MyAudio = nullptr;
    DynamicDataSetLoader* MyLoader = nullptr;
    CourseRecordRefresher* MyLocCtrl = nullptr;
    float MyGoTime = 0;
    bool isLoad = false;  // loading has finished at least once; no per-frame step before
    engine::Text* ARGameTitle = nullptr;
    engine::GameObject* ARGameRoot = nullptr;
    engine::Text* TimeCountTextTens = nullptr;
    engine::Text* TimeCountTextUnits = nullptr;
    engine::Image* ARGameIsRight = nullptr;
    std::array<std::shared_ptr<engine::Sprite>, 2> IsRightState;  // 0 wrong mark, 1 right mark
    engine::Text* ARGameHintText = nullptr;
    engine::GameObject* ARGameResultBG = nullptr;
    engine::Text* ARGameResultScore = nullptr;
    engine::GameObject* ARGameLeaveBG = nullptr;
    // The leave panel's question and, on its next line, the warning that nothing will be kept.
    engine::Text* ARGameLeaveText = nullptr;
    int32_t NTNum = 0;     // question (course order) of the first tracked target this frame
    int32_t LTNum = 0;     // question last judged; -1 when no target was tracked
    int32_t nowQues = -1;  // position in QuesSort of the current question
    std::vector<int32_t> QuesSort;
    float TimeCount = 0;  // seconds left
    int32_t RightCount = 0;
    int32_t WrongCount = 0;
    bool isGameOver = false;  // the result has been sent
    std::shared_ptr<engine::AudioClip> PassSound, CorrectSound, WrongSound;

    // The tracker handler of each question, in course order, bound at loading by the target's
    // name; null for a question whose target the data set lacks. Kept beside the course rather
    // than in the fetched record, and emptied when the game is left, so no handler outlives the
    // data set it came from.
    std::vector<engine::WeakRef<UETrackableBehaviour>> ar_tracker;

    void Awake() override;
    void Update() override;

    void SetUI();
    void GenUI();
    void SetQues();
    engine::Task GameRight(bool isRight);
    void SetTrackState(bool isAcvate);
    void SendData();
    void GameSuccess(const api::ApiFeedback& nowScore) override;
    void IsCloseUIOpen();
    void IsCloseUIClose();
    void CloseUI();

    // The course being played: a copy taken when the game opened.
    const api::PointData& course() const { return course_; }

  protected:
    engine::Task LoadOwnResources() override;
    void PackageUnavailable() override;

  private:
    void Judge();
    void ShowCountdown();
    void EndGame();
    UETrackableBehaviour* TrackerOf(int32_t question) const;
    int32_t questionCount() const { return static_cast<int32_t>(course_.questions.size()); }

    api::PointData course_;
    api::MapListPoint point_;
    // Bumped at every opening and leaving: a judgement pause begun in an earlier round ends
    // without moving the game on, and a score that arrives after the pupil left shows nothing.
    int round_ = 0;
    int resultRound_ = -1;
    // While tracking is suspended no target is tracked, yet none has left the camera's view:
    // nothing is judged then, nor until the tracker has looked again after resuming, so a
    // picture still held is not judged again when the next hint comes.
    bool trackSuspended_ = false;
    int64_t resumedAtFrame_ = -2;
    bool TrackingSettled() const;
    // Tracking resumes only when neither the pause after a right match nor the leave panel
    // holds it, and never once the game is over.
    bool rightPause_ = false;
    void ResumeTrackingIfFree();
    // The leave panel's full text, taken from its label the first time the panel opens.
    std::string leaveText_;
    void ShowLeaveText();
};

}  // namespace app
