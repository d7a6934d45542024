// The full-screen video view of AR multimedia: the phone turns to landscape and the video that
// plays on the scanned picture fills the screen, with its own time label, progress bar, seek
// bar and play and restart controls. Closing it turns the phone back and hands control back
// to the activity that opened it.
#pragma once
#include <string>

#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class ARMediaCtrl;
class VideoRoot;

class ARShowFullScreen : public engine::Component {
  public:
    static constexpr const char* kFromARMedia = "armedia";
    // The video rectangle of a 9:16 phone, in the layout the rectangle's parent scales to the
    // landscape screen (1280 layout units on the phone's short side).
    static constexpr float kTallWidth = 2275.5f, kTallHeight = 1280;

    VideoRoot* MyVideo = nullptr;
    ARMediaCtrl* MyARMedia = nullptr;
    std::string CallFrom;
    bool isClose = false;
    engine::GameObject* ARShowFullScreenBG = nullptr;
    engine::GameObject* ARShowVideoframe = nullptr;
    engine::RawImage* ARShowVideoPicture = nullptr;  // shows the player's pictures
    engine::RawImage* ARShowVideoPlayBarBG = nullptr;
    engine::Image* ARShowVideoPlayBar = nullptr;
    engine::Text* ARShowVideoTime = nullptr;
    engine::GameObject* ARShowVideoState = nullptr;
    engine::GameObject* ARShowVideoPlayS = nullptr;

    void Update() override;
    // Gone with its scene while open (a scene change): the screen is left upright.
    void OnDestroy() override;

    void SetUI(const std::string& nowcall);
    // "play" toggles play and pause; "reset" starts the video again from its beginning.
    void PlayVideo(const std::string& nowfunc);
    void CloseUI();
    engine::Task WaitLeft();
    engine::Task WaitPortrait();
    // The video rectangle for a screen of this size, measured upright (width the short side).
    static engine::Vec2 LandscapeFrameSize(float width, float height);

  private:
    void ShowPaused(bool paused);
    void FitPicture();
};

}  // namespace app
