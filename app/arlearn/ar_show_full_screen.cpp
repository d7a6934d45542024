/*
 * Opening turns the screen to landscape, borrows the shared player's texture and sizes the video
 * rectangle one frame end later. While the background object is active, Update reads the player
 * every frame and refreshes the time, bar, pause marks and picture size from it, so PlayVideo only
 * commands the player and touches no widget. Closing runs in two steps as well: CloseUI asks for
 * portrait, then WaitPortrait tells the AR controller and hides the view.
 */
#include "app/arlearn/ar_show_full_screen.h"

#include <algorithm>

#include "app/arlearn/ar_media_ctrl.h"
#include "app/core/null_safe.h"
#include "app/media/video_root.h"
#include "engine/core/input.h"

namespace app {

using engine::Screen;
using engine::ScreenOrientation;
using engine::VideoState;

namespace {

constexpr float kTallRatio = 0.5625f;  // 9 : 16

}  // namespace

void ARShowFullScreen::SetUI(const std::string& nowcall) {
    CallFrom = nowcall;
    SetActive(ARShowFullScreenBG, true);
    SetActive(ARShowVideoState, false);
    if (MyVideo) {
        // The video root is pointed at this view's bar on each opening, before the view is used.
        MyVideo->MyBarRect = ARShowVideoPlayBarBG;
        if (ARShowVideoPicture && MyVideo->scrMedia)
            ARShowVideoPicture->texture = MyVideo->scrMedia->texture();
    }
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // Nothing else sizes the rectangle: it is laid out once the turn has been asked for.
    StartTask(WaitLeft());
}

void ARShowFullScreen::OnDestroy() {
    // Only an open view has turned the screen, so a closed one leaves the orientation alone.
    if (ARShowFullScreenBG && ARShowFullScreenBG->activeSelf())
        Screen::SetOrientation(ScreenOrientation::Portrait);
}

void ARShowFullScreen::Update() {
    if (!ARShowFullScreenBG || !ARShowFullScreenBG->activeSelf() || !MyVideo) return;
    if (ARShowVideoTime)
        ARShowVideoTime->text = MyVideo->s_playTime + " | " + MyVideo->s_mediaDuration;
    // A duration of zero, as before the media is known, shows an empty bar instead of dividing by
    // zero.
    if (ARShowVideoPlayBar)
        ARShowVideoPlayBar->fillAmount =
            MyVideo->mediaDuration > 0
                ? std::clamp(MyVideo->playTime / MyVideo->mediaDuration, 0.0f, 1.0f)
                : 0.0f;
    ShowPaused(!MyVideo->playerPlaying());
    FitPicture();
}

// The picture keeps its own proportions, as large as the rectangle allows (in the rectangle's own
// units: its parent's scale applies to both).
void ARShowFullScreen::FitPicture() {
    if (!ARShowVideoPicture || !ARShowVideoframe) return;
    const engine::Vec2 box = ARShowVideoframe->rect.sizeDelta;
    const engine::Texture2D* tex = ARShowVideoPicture->texture.get();
    // Without a usable texture the picture is laid out as 16:9, which also keeps the divisions
    // below away from zero.
    const float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : 16;
    const float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : 9;
    // The smaller ratio wins so that neither side overflows: a 640 x 480 video in a 2275.5 x 1280
    // box gets min(3.56, 2.67), about 1707 x 1280.
    const float scale = std::min(box.x / tw, box.y / th);
    ARShowVideoPicture->gameObject().rect.SetFixed({0.5f, 0.5f}, {0, 0}, {tw * scale, th * scale});
}

void ARShowFullScreen::ShowPaused(bool paused) {
    SetActive(ARShowVideoState, paused);
    SetActive(ARShowVideoPlayS, paused);
}

void ARShowFullScreen::PlayVideo(const std::string& nowfunc) {
    engine::VideoPlayer* player = MyVideo ? MyVideo->scrMedia : nullptr;
    if (!player) return;
    if (nowfunc == "play") {
        if (player->state() == VideoState::Playing)
            player->Pause();
        else
            player->Play();
    } else if (nowfunc == "reset") {
        const VideoState s = player->state();
        // Seeking is limited to states with a loaded video; in the others the restart is just
        // Play.
        if (s == VideoState::Ready || s == VideoState::Playing || s == VideoState::Paused)
            player->Seek(0);
        player->Play();
    }
}

engine::Vec2 ARShowFullScreen::LandscapeFrameSize(float width, float height) {
    if (height <= 0) return {kTallWidth, kTallHeight};
    // Phones at 9:16 or narrower share the fixed size. A wider 1536 x 2048 screen (0.75) gives a =
    // 1280 / 1536 * 2048, about 1707, and a height of 960.
    if (width / height <= kTallRatio) return {kTallWidth, kTallHeight};
    const float a = 1280 / width * height;
    return {a, a * kTallRatio};
}

// The layout's figures are for the phone held upright, so the screen is measured that way
// whether or not it has turned already.
engine::Task ARShowFullScreen::WaitLeft() {
    co_await engine::WaitForEndOfFrame();
    if (!ARShowVideoframe) co_return;
    const float w = static_cast<float>(std::min(Screen::width(), Screen::height()));
    const float h = static_cast<float>(std::max(Screen::width(), Screen::height()));
    ARShowVideoframe->rect.sizeDelta = LandscapeFrameSize(w, h);
}

void ARShowFullScreen::CloseUI() {
    // Stays set until WaitPortrait ends, so a second tap can't start another closing and call
    // VideoLock twice.
    if (isClose) return;
    isClose = true;
    Screen::SetOrientation(ScreenOrientation::Portrait);
    StartTask(WaitPortrait());
}

engine::Task ARShowFullScreen::WaitPortrait() {
    co_await engine::WaitForEndOfFrame();
    if (CallFrom == kFromARMedia && MyARMedia) MyARMedia->VideoLock();
    SetActive(ARShowFullScreenBG, false);
    isClose = false;
}

}  // namespace app
