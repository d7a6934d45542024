// The video panel's root: loads one local video at a time into its player, keeps the play
// position, duration and their texts, rewinds a video that has run to its end and leaves it
// paused at its start, plays time segments that pause by themselves, and seeks along an
// attached seek-bar picture while a finger drags over it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/widgets.h"
#include "engine/video/video_player.h"

namespace app {

class VideoFullScreen;

class VideoRoot : public engine::Component {
  public:
    static constexpr const char* kBlankVideo = "blank.mp4";

    engine::VideoPlayer* scrMedia = nullptr;
    bool isVideoLoad = false;
    bool isFullScreen = false;
    float playTime = 0;       // ms
    float mediaDuration = 0;  // ms, 0 until the player knows it
    std::string s_playTime, s_mediaDuration;
    VideoFullScreen* MyFullScreen = nullptr;
    std::string MyLink;
    float stopTime = 0;  // s; 0: no segment
    float stopTimeCount = 0;
    float lastPlayTime = 0;
    engine::RawImage* MyBarRect = nullptr;
    float SeekTimeRatio = 0;

    VideoRoot();
    void Awake() override;
    void Update() override;

    // Starts the load routine and returns at once; isVideoLoad is set at the end of the
    // second frame after the call.
    void SetVideoMgn(const std::string& videoLink);
    void UnSetVideoMgn();
    void JumpTime(int nowTime, float timeLength);
    void setFullScreen();
    void VideoReLoad();
    engine::Task PauseVideo();
    void SeekTimeBar();

    // mm:ss of whole milliseconds, at least two digits each ("100:00" for 100 minutes).
    static std::string SetTimeString(int64_t ms);
    bool playerPlaying() const;
    bool playerPaused() const;

  private:
    engine::Task SetVideoMgnStr(std::string videoLink);
    void CheckEnd();
    void CheckSegment();
};

}  // namespace app
