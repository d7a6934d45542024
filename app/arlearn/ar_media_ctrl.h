// AR multimedia (course type 2): each question belongs to one printed picture of the course's
// data set and carries a video played on it (mode 1), an animated model standing on it (2) or a
// picture laid over it (3), the last two with an optional sound. The content of the first
// recognised picture is shown and taken down again when the picture leaves the view. Each
// recognised picture, each video watched to more than 80 %, a time count every ten seconds and
// the whole run on closing go to the school server.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "api/records.h"
#include "app/content/course_package.h"
#include "app/kit/course_record_refresher.h"
#include "app/kit/mission_media.h"
#include "app/tracking/target_sizes.h"
#include "engine/ui/widgets.h"

namespace app {

class ARPhotoCtrl;
class ARShowFullScreen;
class AudioRoot;
class DynamicDataSetLoader;
class NetCenter;
class VideoRoot;

class ARMediaCtrl : public PackageActivity {
  public:
    static constexpr int32_t kVideoMode = 1, kModelMode = 2, kPictureMode = 3;
    static constexpr int32_t kRecordMode = 2;  // the activity's code in its records

    NetCenter* MyNet = nullptr;  // found by name when the controller is created
    AudioRoot* MyAudio = nullptr;
    VideoRoot* MyVideo = nullptr;  // its pictures show on the video plane
    DynamicDataSetLoader* MyLoader = nullptr;
    CourseRecordRefresher* MyLocCtrl = nullptr;
    ARShowFullScreen* MyFullScreen = nullptr;
    ARPhotoCtrl* MyPhotoCtrl = nullptr;
    float MyGoTime = 0;
    float Counttime = 0;  // seconds since the last time count
    bool isLoad = false;
    bool isTrack = false;
    int32_t NTNum = -1;    // question whose target is tracked now
    int32_t LTNum = -1;    // question whose content is shown; -1 for none
    bool isVideo = false;  // the video is locked: the full-screen view is open
    float TrackTime = 0;   // seconds the shown content has been shown, locked time included
    engine::GameObject* ARShowRoot = nullptr;
    engine::Text* ARShowTitle = nullptr;
    engine::GameObject* ARShowVideoPlay = nullptr;  // shown while the pupil paused the video
    engine::GameObject* ARShowVideoBtn = nullptr;   // play/pause, shown with a video
    engine::GameObject* ARShowScanHint = nullptr;   // shown while nothing is recognised
    engine::GameObject* ARShowPicList = nullptr;    // the pictures to look for
    engine::GameObject* ARShowPicListRoot = nullptr;
    engine::GameObject* ARShowPicFrame = nullptr;  // template of an entry; child 0 shows a picture
    std::vector<engine::GameObject*> PicObjs;
    engine::GameObject* ARShowPhotoBtn = nullptr;    // shown with a model
    engine::GameObject* ARShowVideoLock = nullptr;   // shown with a video
    std::array<std::string, 2> VideoLockState;       // its pictures: unlocked, locked
    engine::GameObject* ARShowVideoFrame = nullptr;  // shown while the video is locked
    // Opens and closes the picture list; shown while nothing is recognised. Its looks for the
    // list closed (0) and open (1).
    engine::GameObject* ARShowPicBtn = nullptr;
    engine::Text* ARShowPicBtnText = nullptr;
    std::array<engine::Color, 2> PinBtnState{};
    std::array<std::string, 2> PinBtnStateText, PinBtnStateTextCn;
    std::array<engine::Color, 2> PinBtnStateTextColor{};
    engine::GameObject* ARVideoRoot = nullptr;  // its first child carries the video surface
    engine::GameObject* ARImageRoot = nullptr;
    engine::GameObject* ARImage = nullptr;
    std::vector<ARData> MyARDatas;

    void Awake() override;
    void Update() override;

    void SetUI();
    void ReadXml(const std::string& fileName);
    void GenUI();
    void SetNowAction();
    void SetLastToInitial();
    void PlayEffect();
    void SendData(int32_t nowNum, bool isWatch);
    void SendCountRec();
    void SetTrackState(bool isAcvate);
    void ClearObjs();
    void ShowPicHint();
    void VideoLock();
    void PlayVideoLock();
    void PhotoOpen();
    void CloseUI();

    const api::PointData& course() const { return course_; }
    const MissionQuesMedia& Media(int32_t question) const { return media_.at(question); }

  protected:
    engine::Task LoadOwnResources() override;
    void PackageUnavailable() override;

  private:
    engine::Task LoadQuestionMedia(size_t index);
    void BindTarget(size_t index);
    void TrackStep(float dt);
    void SetPicBtnLook(int state);
    void BuildPicList();
    void TakeDownShown();
    bool WatchedLongEnough() const;
    void ReleaseMedia();
    void PlaySoundOf(const MissionQuesMedia& media);
    engine::GameObject* TargetOf(int32_t question) const;
    int32_t questionCount() const { return static_cast<int32_t>(course_.questions.size()); }

    api::PointData course_;
    api::MapListPoint point_;
    std::vector<MissionQuesMedia> media_;
    // Bumped at every opening and closing: a load begun in an earlier run stops at its next wait.
    int round_ = 0;
    // The length of the video shown (ms), kept once its player knew it: a clip played to its end
    // is loaded again and reads 0 until the player knows it anew.
    float videoMs_ = 0;
    void NoteVideoLength();
};

}  // namespace app
