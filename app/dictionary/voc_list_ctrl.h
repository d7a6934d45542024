// The illustrated dictionary (course type 1): the words of one course one at a time, with their
// picture, Chinese and English, an example sentence, the spoken sound and three stars for the
// pupil's best spoken try; paging in a ring; a recording panel where the pupil says the word,
// the speech service scores it and the school server answers with the stars.
//
// SetUI starts it for SysValue::Mypoint->data[SysValue::menuNum] at SysValue::nowPointTitle.
// LoadResource fetches every word's picture and sound on demand (missing or listed with another
// size in SysValue::UpdateList) and loads them, with the download hint up, then shows the first
// word. While the screen is open a time count goes out every SysValue::counttime seconds, and
// CloseUI posts the whole visit as a course result.
//
// A scored try is sent as a single result with the speech reply and the recording; the reply's
// star count replaces the word's best_record. Until it arrives the record button is unusable
// and the panel's close control hidden. After a scored try the word screen offers listen and
// compare: the pupil's own take, then the word's sound.
//
// A course without words shows the screen with a short message and no paging, listening or
// recording. A star answer that is not a whole number counts as no stars.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "api/records.h"
#include "app/net/callers.h"
#include "app/speech/voice_recorder.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
struct CourseRecordRefresher;
class NetCenter;

class VocListCtrl : public engine::Component,
                    public VoiceRecordOwner,
                    public VoiceResultCaller,
                    public StarResultCaller {
  public:
    // What the loading step fills for each word, in the course's word order; released by
    // CloseUI. `take` is the pupil's last scored recording of the word in this visit.
    struct WordMedia {
        std::shared_ptr<engine::Texture2D> cover2D;
        std::shared_ptr<engine::AudioClip> audioWav;
        std::shared_ptr<engine::AudioClip> take;
    };

    NetCenter* MyNet = nullptr;
    AudioRoot* MyAudio = nullptr;
    CourseRecordRefresher* MyLocCtrl = nullptr;  // told when the dictionary closes (fresh progress)
    VoiceRecorder* MyRecorder = nullptr;
    int MyVocNum = 0;
    float MyGoTime = 0;
    float Counttime = 0;
    std::vector<WordMedia> MyMedia;

    engine::GameObject* VocListRoot = nullptr;
    engine::Text* VocListTitle = nullptr;
    engine::RawImage* VocListPic = nullptr;
    engine::Text* VocListCountTxt = nullptr;
    engine::Text* VocListCht = nullptr;
    engine::Text* VocListEn = nullptr;
    std::array<engine::Text*, 3> VocListStars{};
    std::array<std::string, 2> StarState;  // [0] unlit, [1] lit
    engine::Text* VocListSentence = nullptr;
    engine::GameObject* VocListListen = nullptr;    // a button; its picture is its icon label
    std::array<std::string, 2> ListenState;         // [0] idle, [1] sound playing
    engine::GameObject* VocListControls = nullptr;  // paging, listening, recording
    engine::GameObject* VocListCompare = nullptr;   // listen and compare

    engine::GameObject* VocRecRoot = nullptr;
    engine::GameObject* VocRecClose = nullptr;
    engine::Text* VocRecTxtCht = nullptr;
    engine::Text* VocRecTxtEn = nullptr;
    std::array<engine::Text*, 3> VocRecStar{};
    engine::GameObject* VocRecStateText = nullptr;
    engine::GameObject* VocRecStarRoot = nullptr;
    std::shared_ptr<engine::AudioClip> PassSound;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetUI();
    engine::Task LoadResource();
    void GenUI();
    void SetStar();
    void LastVoc();
    void NextVoc();
    void PlayVoc();
    void SetRecUI();
    void CloseRecUI();
    void RecordMyVoc();
    // The pupil's last scored take of the word in view, then the word's sound.
    void PlayCompare();
    void SendCountRec();
    void CloseUI();

    void GetVoiceResult(const api::VoiceResult& nowVoice) override;
    void GetStarResult(const api::ApiFeedback& nowStar) override;
    void StarResultFailed() override;
    // Said when a take could not be sent, in the edition's script.
    static const std::string& UnsentTakeMessage();

    // The course of this visit and its words; null or empty when there is none.
    static api::PointData* Course();
    int WordCount() const;
    // The position label: "2<size=26>/3</size>".
    static std::string PositionText(int index, int count);
    // The title in the edition's script.
    static std::string TitleText(const std::string& pointTitle);
    // A star answer as a number of stars: its whole number, 0 for anything else.
    static int StarsOf(const std::string& score);
    static const std::string& EmptyCourseMessage();

  protected:
    void RecordStarting() override;
    void RecordStarted() override;
    void SendRecording(const std::string& sentence) override;
    void RecordSent() override;

  private:
    api::PointQues* Word(int index) const;
    engine::Task PlayTakeThenWord(int run, int word);
    void StopCompare();
    void ReleaseMedia();
    void ShowListenState();
    bool loading_ = false;
    int recordedWord_ = -1;  // the word the recording in flight was made for
    int compareRun_ = 0;     // a listen-and-compare run goes on while it is the newest
};

}  // namespace app
