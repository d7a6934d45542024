// The video player: plays one local file at a time into a texture that a RawImage shows, with
// its sound through an AudioSource of the same object.
//
// Game time drives playback, as it drives audio: once per frame, when the engine polls its
// services (after Update), a playing video moves on by that frame's deltaTime, and the picture
// due at the new position replaces the texture's pixels. A call that starts or moves playback
// during a frame counts from that frame's end. Decoding runs ahead on a thread of the player;
// a headless frame waits for the picture it needs, so a test that ticks N frames always sees
// the same picture, while a window never waits and shows the newest picture decoded.
//
// After a load the player reports position and duration 0 and the state not ready until it
// knows the new file; then it plays by itself. A file it cannot open, or whose first picture
// does not decode (one larger than the side limit, say), gives the error state; a picture that
// fails later ends the clip there.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace engine {

enum class VideoState { NotReady, Ready, Ended, Playing, Paused, Stopped, Error };
const char* VideoStateName(VideoState s);

class DecodeWorker;

class VideoPlayer : public Component {
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    // Where bare names ("blank.mp4") are found: the app's packaged assets.
    static void SetAssetFolder(std::string folder);
    static const std::string& AssetFolder();
    // "file://" + path or an absolute path as it stands; any other name below the asset folder.
    static std::string ResolveLink(const std::string& link);
    // Decoding threads of the codec per player (0: the codec chooses).
    static int codecThreads;

    // Shows the pictures (its texture is set to this player's). Optional.
    RawImage* targetImage = nullptr;

    void Load(const std::string& link);
    // Ready, paused or stopped: plays on; ended: plays again from the start.
    void Play();
    void Pause();
    // Back to the start, not playing.
    void Stop();
    // Clamped to the video; an ended video stands paused at the new place.
    void Seek(int64_t ms);

    int64_t position() const;  // ms, 0 until the file is known
    int64_t duration() const { return durationMs_; }
    VideoState state() const { return state_; }
    const std::string& link() const { return link_; }
    const std::string& error() const { return error_; }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    AudioSource* audio() const { return audio_; }
    // Pictures shown since the player was made (each replaces the texture's pixels).
    int64_t picturesShown() const { return picturesShown_; }
    // Loads asked for since the player was made.
    int64_t loadsStarted() const { return loadsStarted_; }

    void Awake() override;

  private:
    friend class VideoSystem;
    void Advance(float seconds);
    void TakeOpenResult();
    void TakeDecodeFailure();
    void ShowDuePicture();
    bool WaitingForDecoder() const;
    int64_t WantedBeyond() const;
    void WaitForDecoder(double maxSeconds);
    void Hold();
    void StartSound();

    std::unique_ptr<DecodeWorker> worker_;
    std::shared_ptr<Texture2D> texture_;
    AudioSource* audio_ = nullptr;
    std::string link_, error_;
    VideoState state_ = VideoState::NotReady;
    VideoState afterOpen_ = VideoState::Playing;
    double positionSeconds_ = 0;
    int64_t durationMs_ = 0;
    int64_t pendingSeekMs_ = -1;  // asked for before the file was known
    int64_t heldFrame_ = -1;
    int64_t picturesShown_ = 0;
    int64_t picturesOfFile_ = 0;  // shown since the last load
    bool failureLogged_ = false;
    int64_t loadsStarted_ = 0;
};

// Every player of the engine (Engine::Service<VideoSystem>()).
class VideoSystem : public FrameService {
  public:
    void Poll() override;
    bool Busy() const override;
    void WaitForProgress(double maxSeconds) override;

  private:
    friend class VideoPlayer;
    std::vector<VideoPlayer*> players_;
};

}  // namespace engine
