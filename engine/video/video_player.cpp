/*
 * Runs the playback state machine on the main thread and leaves decoding to a DecodeWorker. Load
 * starts an open; VideoSystem::Poll then calls Advance on each player once a frame, which collects
 * the open's result, moves the position by the frame time, detects the end and shows the picture
 * due. Play, Pause, Stop and Seek called before the file is known are only remembered, and
 * TakeOpenResult applies them. States other than NotReady are reached only after a Load, which is
 * why those calls use worker_ unchecked. Busy and WaitForProgress let the engine hold a frame
 * until the decoder has caught up.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/video/decode_worker.h"

namespace engine {
namespace {
// Built on first use, so the folder can be set even while other statics are being initialised.
std::string& AssetFolderValue() {
    static std::string folder;
    return folder;
}
// How far past the play position a playing video wants its next picture decoded before a
// headless frame goes on.
constexpr int64_t kLookAheadMs = 100;
}  // namespace

// Read when a player's first Load creates its worker; a later change does not reach that worker.
int VideoPlayer::codecThreads = 0;

const char* VideoStateName(VideoState s) {
    switch (s) {
        case VideoState::NotReady:
            return "notready";
        case VideoState::Ready:
            return "ready";
        case VideoState::Ended:
            return "ended";
        case VideoState::Playing:
            return "playing";
        case VideoState::Paused:
            return "paused";
        case VideoState::Stopped:
            return "stopped";
        case VideoState::Error:
            return "error";
    }
    return "?";
}

void VideoPlayer::SetAssetFolder(std::string folder) {
    AssetFolderValue() = std::move(folder);
}
const std::string& VideoPlayer::AssetFolder() {
    return AssetFolderValue();
}

std::string VideoPlayer::ResolveLink(const std::string& link) {
    const std::string scheme = "file://";
    if (link.rfind(scheme, 0) == 0) return link.substr(scheme.size());
    if (!link.empty() && link[0] == '/') return link;
    return AssetFolder().empty() ? link : AssetFolder() + "/" + link;
}

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture2D>()) {}

VideoPlayer::~VideoPlayer() {
    // The system holds raw pointers, so the player must leave its list before it goes, unless the
    // engine itself is already gone.
    if (Engine::Exists()) std::erase(Engine::Get().Service<VideoSystem>().players_, this);
}

void VideoPlayer::Awake() {
    auto& system = Engine::Get().Service<VideoSystem>();
    // Keeps a player from being listed twice, which would advance it twice a frame.
    if (std::find(system.players_.begin(), system.players_.end(), this) == system.players_.end())
        system.players_.push_back(this);
    audio_ = gameObject().GetComponent<AudioSource>();
    if (!audio_) audio_ = &gameObject().AddComponent<AudioSource>();
    audio_->playOnAwake = false;
    texture_->name = gameObject().name;
}

int64_t VideoPlayer::position() const {
    // Cuts off fractions: 1.2345 s is reported as 1234 ms. The sum stays in double so that short
    // frames are not lost to rounding.
    return static_cast<int64_t>(positionSeconds_ * 1000);
}

void VideoPlayer::Hold() {
    // Advance leaves the position alone while the frame count still equals this value, so the time
    // of the current frame is not added to playback that began during it.
    heldFrame_ = Engine::Get().frameCount();
}

// Clears everything that belonged to the former file, remembered commands included. The texture is
// left alone and keeps its picture until a new one is due.
void VideoPlayer::Load(const std::string& link) {
    if (!worker_) worker_ = std::make_unique<DecodeWorker>(codecThreads);
    link_ = link;
    ++loadsStarted_;
    picturesOfFile_ = 0;
    failureLogged_ = false;
    error_.clear();
    state_ = VideoState::NotReady;
    afterOpen_ = VideoState::Playing;
    positionSeconds_ = 0;
    durationMs_ = 0;
    pendingSeekMs_ = -1;
    if (audio_) audio_->clip = nullptr;
    worker_->Open(ResolveLink(link));
}

void VideoPlayer::StartSound() {
    if (!audio_ || !audio_->clip || !audio_->isActiveAndEnabled()) return;
    if (!audio_->isPlaying()) audio_->Play();
    // Set on every start, so that sound resumes from the picture's position rather than its own.
    audio_->SetTime(static_cast<float>(positionSeconds_));
}

void VideoPlayer::Play() {
    switch (state_) {
        case VideoState::NotReady:
            afterOpen_ = VideoState::Playing;
            return;
        case VideoState::Error:
        case VideoState::Playing:
            return;
        case VideoState::Ended:
            positionSeconds_ = 0;
            worker_->Seek(0);
            break;
        default:
            break;
    }
    state_ = VideoState::Playing;
    Hold();
    StartSound();
}

void VideoPlayer::Pause() {
    if (state_ == VideoState::NotReady) {
        afterOpen_ = VideoState::Paused;
        return;
    }
    if (state_ != VideoState::Playing && state_ != VideoState::Ready) return;
    state_ = VideoState::Paused;
    if (audio_) audio_->Pause();
}

void VideoPlayer::Stop() {
    if (state_ == VideoState::NotReady) {
        afterOpen_ = VideoState::Stopped;
        return;
    }
    if (state_ == VideoState::Error) return;
    // A player already stopped at the start has nothing to redo, so its decoded pictures are kept.
    if (state_ != VideoState::Stopped || positionSeconds_ != 0) worker_->Seek(0);
    state_ = VideoState::Stopped;
    positionSeconds_ = 0;
    if (audio_) audio_->Stop();
}

void VideoPlayer::Seek(int64_t ms) {
    if (state_ == VideoState::NotReady) {
        // The length is not known yet, so only the lower bound applies; the upper one follows when
        // TakeOpenResult calls Seek again. A request for 5000 on a 3000 ms file ends up at 3000.
        pendingSeekMs_ = std::max<int64_t>(0, ms);
        return;
    }
    if (state_ == VideoState::Error) return;
    ms = std::max<int64_t>(ms, 0);
    if (durationMs_ > 0) ms = std::min(ms, durationMs_);
    positionSeconds_ = static_cast<double>(ms) / 1000;
    worker_->Seek(ms);
    if (state_ == VideoState::Ended) state_ = VideoState::Paused;
    if (state_ == VideoState::Playing) Hold();
    if (audio_ && audio_->clip) audio_->SetTime(static_cast<float>(positionSeconds_));
}

void VideoPlayer::TakeOpenResult() {
    auto opened = worker_->TakeOpened();
    if (!opened) return;
    if (!opened->ok) {
        state_ = VideoState::Error;
        error_ = opened->error;
        Debug::LogError("VideoPlayer: " + error_);
        return;
    }
    durationMs_ = opened->info.durationMs;
    if (opened->sound && audio_) {
        DecodedSound& s = *opened->sound;
        auto clip = AudioClip::Create(link_, 0, s.channels, s.rate);
        clip->data = std::move(s.samples);
        audio_->clip = std::move(clip);
    }
    // The state has to leave NotReady first, or Seek and the calls below would merely store their
    // request again. The seek comes before Play so that sound starts at the new position.
    state_ = VideoState::Ready;
    if (pendingSeekMs_ >= 0) Seek(pendingSeekMs_);
    if (afterOpen_ == VideoState::Playing)
        Play();
    else if (afterOpen_ == VideoState::Paused)
        Pause();
    else if (afterOpen_ == VideoState::Stopped)
        Stop();
}

// A clip whose decoding stopped short: refused when it gave no picture at all, otherwise it ends
// where its pictures do (logged once).
void VideoPlayer::TakeDecodeFailure() {
    // The flag limits this to one report per load, as Advance asks again every frame.
    if (failureLogged_ || !worker_->atEnd()) return;
    const std::string failure = worker_->failure();
    if (failure.empty()) return;
    failureLogged_ = true;
    if (picturesOfFile_ > 0) {
        Debug::LogWarning("VideoPlayer: ends early, " + failure);
        return;
    }
    // As a file that does not open: no length, no position.
    state_ = VideoState::Error;
    error_ = failure;
    positionSeconds_ = 0;
    durationMs_ = 0;
    Debug::LogError("VideoPlayer: refused, " + error_);
    if (audio_) audio_->Stop();
}

void VideoPlayer::ShowDuePicture() {
    DecodedPicture picture;
    if (!worker_->TakePictureAt(position(), picture)) return;
    if (texture_->width() != picture.width || texture_->height() != picture.height)
        texture_->Resize(picture.width, picture.height);
    // Trades buffers instead of copying: the texture gets the new pixels and its old buffer goes
    // back to the worker. The resize comes first so that the texture's size matches them.
    std::swap(texture_->pixels(), picture.rgba);
    worker_->Recycle(std::move(picture.rgba));
    ++picturesShown_;
    ++picturesOfFile_;
    if (targetImage && targetImage->texture != texture_) targetImage->texture = texture_;
}

void VideoPlayer::Advance(float seconds) {
    if (!worker_) return;
    // Opening and failures are handled before the visibility test, so a hidden player still
    // becomes ready or reports an error.
    if (state_ == VideoState::NotReady) TakeOpenResult();
    if (state_ != VideoState::NotReady) TakeDecodeFailure();
    if (state_ == VideoState::Error || state_ == VideoState::NotReady) return;
    // A hidden player stands still; its sound stopped when it was hidden and starts again
    // where the picture is once it shows.
    if (!isActiveAndEnabled()) return;
    // The length test keeps a sound track shorter than the pictures from being started again once
    // it has run out.
    if (state_ == VideoState::Playing && audio_ && audio_->clip && !audio_->isPlaying() &&
        positionSeconds_ < audio_->clip->length())
        StartSound();
    if (state_ == VideoState::Playing && heldFrame_ != Engine::Get().frameCount()) {
        positionSeconds_ += seconds;
        const bool pastKnownEnd = durationMs_ > 0 && position() >= durationMs_;
        // A file that does not give its length ends where its pictures do.
        const bool pastLastPicture = durationMs_ == 0 && worker_->atEnd();
        if (pastKnownEnd || pastLastPicture) {
            // At 2990 of 3000 ms, a 16 ms frame would give 3006; the position is set back to 3000.
            if (pastKnownEnd) positionSeconds_ = static_cast<double>(durationMs_) / 1000;
            // The length found this way is kept, so a replay ends by the known-length test.
            if (pastLastPicture) durationMs_ = position();
            state_ = VideoState::Ended;
            if (audio_) audio_->Stop();
        }
    }
    // Also reached when paused or stopped, so a seek shows its picture without playback.
    ShowDuePicture();
}

int64_t VideoPlayer::WantedBeyond() const {
    // Playing at 1500 ms asks for a picture later than 1600; paused at 1500, one later than 1500
    // is enough.
    return position() + (state_ == VideoState::Playing ? kLookAheadMs : 0);
}

bool VideoPlayer::WaitingForDecoder() const {
    if (!worker_ || IsDestroyed() || !isActiveAndEnabled()) return false;
    if (state_ == VideoState::Error || state_ == VideoState::Ended) return false;
    // Not ready: the open, then the first picture.
    return !worker_->ReadyBeyond(WantedBeyond());
}

void VideoPlayer::WaitForDecoder(double maxSeconds) {
    // Needs a worker; WaitForProgress calls it only after WaitingForDecoder has confirmed there is
    // one.
    worker_->WaitUntilReadyBeyond(WantedBeyond(), maxSeconds);
}

void VideoSystem::Poll() {
    if (!Engine::Exists()) return;
    const float dt = Engine::Get().deltaTime();
    for (VideoPlayer* p : players_)
        if (!p->IsDestroyed()) p->Advance(dt);
}

bool VideoSystem::Busy() const {
    return std::any_of(players_.begin(), players_.end(),
                       [](VideoPlayer* p) { return p->WaitingForDecoder(); });
}

void VideoSystem::WaitForProgress(double maxSeconds) {
    // Players are waited for one after another, each with the full maxSeconds.
    for (VideoPlayer* p : players_)
        if (p->WaitingForDecoder()) p->WaitForDecoder(maxSeconds);
}

}  // namespace engine
