// The video card: the item's title and its video, which plays as the card opens; tapping the
// picture pauses and plays it, and a play mark shows while it stands still.
#pragma once

#include "app/panorama/sur_info_card.h"

namespace app {

class VideoRoot;

class SurInfoVCtrl : public SurInfoCard {
  public:
    engine::GameObject* SurVideoInfoRoot = nullptr;
    engine::Text* SurVideoName = nullptr;
    engine::LayoutGroup* SurVideoNameBG = nullptr;
    VideoRoot* MyVideo = nullptr;
    engine::GameObject* SurVideoPlay = nullptr;

    void Update() override;
    void SetUI(MakerBtn& nowBtn) override;
    void PlayVideo();
    // Stops the video too: it would go on playing, and be heard, behind the view.
    void CloseUI() override;

  protected:
    engine::GameObject* CardRoot() const override { return SurVideoInfoRoot; }
    engine::Text* CardName() const override { return SurVideoName; }
    engine::LayoutGroup* CardNameBG() const override { return SurVideoNameBG; }
};

}  // namespace app
