// The information page of a mission (stage mode 1): a text with a picture, a sound shown with
// its picture, or a video, read and then left with the next control.
#pragma once
#include "app/mission/mission_stage.h"
#include "engine/ui/widgets.h"

namespace app {

class VideoRoot;
class AudioRoot;

class MissionHelpCtrl : public MissionStage {
  public:
    // The text holder's spacing, and what ReLayout nudges it to so the layout runs again.
    static constexpr float kTxtSpacing = 55;
    static constexpr float kTxtSpacingNudged = 55.1f;

    VideoRoot* MyVideo = nullptr;
    AudioRoot* MyAudio = nullptr;
    int32_t MyNum = 0;
    engine::GameObject* MissionHelp = nullptr;
    engine::Image* MissionHelpMediaPic = nullptr;
    engine::GameObject* MissionHelpMediaVideo = nullptr;
    engine::GameObject* MissionHelpMediaVideoPlay = nullptr;
    engine::Image* MissionHelpMediaAudio = nullptr;
    engine::GameObject* MissionHelpMediaAudioPlay = nullptr;
    engine::Text* MissionHelpTxt = nullptr;
    engine::VerticalLayoutGroup* MissionHelpTxtRoot = nullptr;

    void SetUI(int nowNum) override;
    void MissionCloseUI() override;
    bool PanelShown() const override;
    void Update() override;

    engine::Task ReLayout();
    void PlayVideo();
    void PlayAudio();
    void CloseUI();

  private:
    void Hide();
    bool VideoShown() const;
};

}  // namespace app
