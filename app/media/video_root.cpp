/*
 * Owns the video panel's playback state, which the panel's other components read and partly
 * change. Loading runs as a task; once it has set isVideoLoad, every update copies position and
 * duration from the player, then checks for the end of the file, the end of a segment and a finger
 * on the seek bar. A stopTime of zero means no segment, and user actions reset it to cancel one.
 */
#include "app/media/video_root.h"

#include <cstdio>

#include "app/gesture/ui_ctrl_action.h"
#include "app/media/app_assets.h"
#include "app/media/video_full_screen.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycast.h"

namespace app {

using engine::VideoState;

namespace {
engine::Vec2 PointerPosition() {
    // A touch takes precedence over the mouse position.
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::mousePosition();
}
}  // namespace

VideoRoot::VideoRoot() {
    // Before any load: a scene builder may load the empty video before the root is awake.
    UseAppAssetsForVideos();
}

void VideoRoot::Awake() {
    isVideoLoad = false;
    isFullScreen = false;
    stopTime = 0;
    mediaDuration = 0;
    playTime = 0;
}

bool VideoRoot::playerPlaying() const {
    return scrMedia && scrMedia->state() == VideoState::Playing;
}

bool VideoRoot::playerPaused() const {
    return scrMedia && scrMedia->state() == VideoState::Paused;
}

std::string VideoRoot::SetTimeString(int64_t ms) {
    const int64_t minutes = ms / 60000;
    // Whole seconds less the full minutes: 125500 ms gives 2 minutes and 125 - 120 = 5, shown as
    // "02:05".
    const int64_t seconds = ms / 1000 - minutes * 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds));
    return buf;
}

// The player must be attached before this call, as the load routine uses it unchecked.
void VideoRoot::SetVideoMgn(const std::string& videoLink) {
    StartTask(SetVideoMgnStr(videoLink));
}

// The link is taken by value because the task outlives the call, and the caller's string may be
// gone after the first wait.
engine::Task VideoRoot::SetVideoMgnStr(std::string videoLink) {
    // Kept so that VideoReLoad can open the same file again.
    MyLink = videoLink;
    scrMedia->Load(kBlankVideo);
    co_await engine::WaitForEndOfFrame();
    scrMedia->Load(videoLink);
    co_await engine::WaitForEndOfFrame();
    scrMedia->Load(kBlankVideo);
    co_await engine::WaitForEndOfFrame();
    scrMedia->Load(videoLink);
    // Update and the panel's other components skip their work while this is false.
    isVideoLoad = true;
}

void VideoRoot::UnSetVideoMgn() {
    scrMedia->Load(kBlankVideo);
    isVideoLoad = false;
}

void VideoRoot::Update() {
    if (!isVideoLoad || !scrMedia) return;
    // Refreshed before the checks below, which compare these copies rather than ask the player
    // again.
    mediaDuration = static_cast<float>(scrMedia->duration());
    playTime = static_cast<float>(scrMedia->position());
    s_playTime = SetTimeString(scrMedia->position());
    s_mediaDuration = SetTimeString(scrMedia->duration());
    CheckEnd();
    CheckSegment();
    if (MyBarRect) SeekTimeBar();
}

void VideoRoot::CheckEnd() {
    // Until the player knows the file its duration is 0, and there is no end to check.
    if (mediaDuration <= 0) return;
    // Longer videos count as ended later: a 60 s one past 59.4 s, a 5 s one past 4.5 s. Beyond
    // that point, not playing is taken as the end.
    const float threshold = mediaDuration / 1000 > 10 ? 0.99f : 0.9f;
    if (playTime / mediaDuration > threshold && !playerPlaying()) VideoReLoad();
}

void VideoRoot::CheckSegment() {
    // Frames in which the position stands still add no time, so a stalled or paused video does not
    // use up its segment.
    if (stopTime == 0 || playTime == lastPlayTime) return;
    stopTimeCount += engine::Time::deltaTime();
    lastPlayTime = playTime;
    if (stopTimeCount > stopTime) {
        scrMedia->Pause();
        stopTime = 0;
    }
}

void VideoRoot::VideoReLoad() {
    // The new load reports position and duration 0 until the file is known, so this end is
    // seen once.
    scrMedia->Load(kBlankVideo);
    scrMedia->Load(MyLink);
    StartTask(PauseVideo());
}

engine::Task VideoRoot::PauseVideo() {
    // Relies on the load starting playback by itself. It looks again at every frame end and pauses
    // as soon as the player reports playing.
    co_await engine::WaitForEndOfFrame();
    while (!playerPlaying()) co_await engine::WaitForEndOfFrame();
    scrMedia->Pause();
}

// The units differ: nowTime is in milliseconds, timeLength in seconds. JumpTime(5000, 3) plays
// from 5 s and pauses once more than 3 s have been counted.
void VideoRoot::JumpTime(int nowTime, float timeLength) {
    scrMedia->Seek(nowTime);
    scrMedia->Play();
    stopTime = timeLength;
    stopTimeCount = 0;
    // Starting from the target position, the count waits until playback moves on from it.
    lastPlayTime = static_cast<float>(nowTime);
}

void VideoRoot::setFullScreen() {
    stopTime = 0;
    const bool wasFull = isFullScreen;
    // The flag flips at once, while the layout follows over the next frames.
    isFullScreen = !isFullScreen;
    if (MyFullScreen)
        MyFullScreen->SetState(wasFull ? VideoFullScreen::Mode::Leave
                                       : VideoFullScreen::Mode::Enter);
}

void VideoRoot::SeekTimeBar() {
    const engine::Vec2 pointer = PointerPosition();
    const engine::GameObject& bar = MyBarRect->gameObject();
    bool overBar = false;
    // Hits are compared by name, so the bar's name has to be unique among the objects a ray can
    // hit.
    for (engine::GameObject* hit : engine::RaycastAll(pointer))
        overBar = overBar || hit->name == bar.name;
    if (!overBar) return;
    const engine::UiPlacement placement = engine::PlacementOf(bar);
    // The pointer has to be in the bar's own space to be compared with its rectangle; a placement
    // that cannot be inverted is skipped.
    auto toLocal = placement.toCanvas.Inverse();
    if (!toLocal) return;
    const engine::Vec2 local = toLocal->Apply(engine::ScreenToCanvas(pointer));
    const engine::Rect& r = placement.local;
    if (!r.Contains(local) || r.width <= 0) return;
    // A raw image here always shows its whole texture: texture coordinates (0, 0, 1, 1).
    const engine::Rect uv{0, 0, 1, 1};
    // With r.x = -200 and width 400, local.x = 100 gives 300 / 400 = 0.75; in a 60000 ms video
    // that seeks to 45000.
    SeekTimeRatio = (local.x - r.x) * (uv.width / r.width) + uv.x;
    // The ratio follows a pointer that merely rests on the bar; seeking needs a single-finger
    // action as well.
    if (!UICtrlAction::isSingleAct) return;
    scrMedia->Seek(static_cast<int64_t>(SeekTimeRatio * mediaDuration));
    scrMedia->Play();
}

}  // namespace app
