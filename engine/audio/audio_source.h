// Playing clips: the AudioSource component and the AudioMixer that an output device pulls from.
//
// Game time drives playback: once per frame (when the engine polls its services, after
// Update) every playing source moves on by that frame's deltaTime, so a test that ticks 30
// frames of 1/30 s sees a source one second further, and a non-looping clip stops at its end.
// A source started or moved during a frame counts from that frame's end. The mixer only reads;
// headless runs never pull from it and stay silent.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {

class AudioMixer;

// The clip field of a source. It reads like the shared_ptr it holds; every assignment stops and
// rewinds the source, the same clip included (game code sets none and then the clip again to
// start a sound over).
class AudioClipField {
  public:
    AudioClipField& operator=(std::shared_ptr<AudioClip> clip) {
        clip_ = std::move(clip);
        ++assignments_;
        return *this;
    }
    AudioClipField& operator=(const AudioClipField& other) { return *this = other.clip_; }
    operator const std::shared_ptr<AudioClip>&() const { return clip_; }
    const std::shared_ptr<AudioClip>& shared() const { return clip_; }
    AudioClip* get() const { return clip_.get(); }
    AudioClip* operator->() const { return clip_.get(); }
    AudioClip& operator*() const { return *clip_; }
    explicit operator bool() const { return clip_ != nullptr; }
    friend bool operator==(const AudioClipField& a, const std::shared_ptr<AudioClip>& b) {
        return a.clip_ == b;
    }
    friend bool operator==(const AudioClipField& a, std::nullptr_t) { return !a.clip_; }
    uint64_t assignments() const { return assignments_; }

  private:
    std::shared_ptr<AudioClip> clip_;
    uint64_t assignments_ = 0;
};

class AudioSource : public Component {
  public:
    ~AudioSource() override;

    AudioClipField clip;
    float volume = 1;  // 0 to 1
    bool loop = false;
    bool mute = false;
    // Plays the clip whenever the source becomes enabled (first activation included).
    bool playOnAwake = true;

    // Plays from the start when already playing, resumes when paused, and otherwise plays from
    // the current time (0 unless it was set). A disabled or inactive source does not play.
    void Play();
    // Pauses the clip and the one-shots sounding; UnPause (or Play) carries on where they were.
    void Pause();
    void UnPause();
    // Stops the clip and any one-shots and rewinds to 0.
    void Stop();
    // Plays a clip once, over whatever the source plays; it does not change clip, time or
    // isPlaying. Its volume is the source's volume times volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    // The source's own clip is playing (not paused, not one-shots).
    bool isPlaying() const;
    // Position in the clip, in seconds; setting it seeks (clamped to the clip), paused or not.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);
    // One-shots still sounding.
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioMixer;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;   // in clip sample frames, by game time
        double mixCursor = 0;  // where the output device reads, following position
        float gain = 1;
        int64_t heldFrame = -1;  // set during this frame: does not move until the next one
        bool paused = false;     // one-shots only; the clip's own voice follows state_
    };
    enum class State { Stopped, Playing, Paused };

    // Called by the mixer: a frame's worth of game time.
    void Advance(float seconds);
    void MixInto(float* out, int frames, int channels, int rate, float masterVolume);
    // Moves a voice on; false when a non-looping voice has reached its end.
    static bool AdvanceVoice(Voice& v, double seconds, bool looping, int64_t frame);
    static void RenderVoice(Voice& v, bool looping, float gain, float* out, int frames,
                            int channels, int rate);
    void FollowClip();
    void Register();
    void MarkMoved(Voice& v) const;

    Voice main_;
    uint64_t followedAssignment_ = 0;  // the assignment of `clip` that main_ plays
    State state_ = State::Stopped;
    std::vector<Voice> oneShots_;
    AudioMixer* mixer_ = nullptr;
};

// The engine's mix of every source (Engine::Service<AudioMixer>()).
class AudioMixer : public FrameService {
  public:
    float volume = 1;  // master volume

    // Advances every source by the frame's deltaTime.
    void Poll() override;
    // Writes `frames` frames of interleaved float samples in [-1, 1] at the given rate and
    // channel count, mixed from every playing source and one-shot, and moves the readers on.
    // Called on the main thread, between frames (e.g. queueing each frame's sound to a device).
    void Mix(float* out, int frames, int channels, int rate);
    const std::vector<AudioSource*>& sources() const { return sources_; }

  private:
    friend class AudioSource;
    void Add(AudioSource* s) { sources_.push_back(s); }
    void Remove(AudioSource* s) { std::erase(sources_, s); }
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
