// The AR stage of a mission (stage mode 2): the camera opens, a hint picture shows which printed
// picture to look for, and while the tracker follows it the stage shows the question's answer
// on it (a video, a model with its animation and sound, or a picture with its sound) and offers
// the continue control.
#pragma once
#include <string>
#include <vector>

#include "api/records.h"
#include "app/mission/mission_stage.h"
#include "app/tracking/target_sizes.h"
#include "engine/ui/widgets.h"

namespace app {

class DynamicDataSetLoader;
class VideoRoot;
class AudioRoot;
struct MissionQuesMedia;

class MissionARCtrl : public MissionStage {
  public:
    using ARData = app::ARData;

    DynamicDataSetLoader* MyLoader = nullptr;
    VideoRoot* MyVideo = nullptr;
    AudioRoot* MyAudio = nullptr;
    int32_t MyNum = 0;
    bool isFin = false;
    std::string ARDBname;
    bool isLoad = false;
    bool isTrack = false;
    bool isAction = false;
    engine::GameObject* MissionAR = nullptr;
    engine::Image* MissionARHintPic = nullptr;
    engine::GameObject* MissionARBtn = nullptr;
    engine::GameObject* ARVideoRoot = nullptr;  // its first child carries the video's surface
    engine::GameObject* ARImageRoot = nullptr;
    engine::GameObject* ARImage = nullptr;
    std::vector<ARData> MyARDatas;
    // Shown while the question's picture is not among the course's targets.
    engine::GameObject* MissionARNoTarget = nullptr;

    void SetUI(int nowNum) override;
    void MissionCloseUI() override;
    bool PanelShown() const override;
    void Update() override;

    engine::Task LoadResource();
    void ReadXml(const std::string& fileName);
    void GenUI();
    void SetNowAction();
    void SetLastToInitial();
    void PlayEffect();
    void CloseUI();

    // The target object of this stage's question, while it exists.
    engine::GameObject* TargetObject() const;

  private:
    void EndStage();
    void BindTarget();
    MissionQuesMedia* Media() const;
    const api::PointQues* Question() const;
    bool hasTarget_ = false;
};

}  // namespace app
