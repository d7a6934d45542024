/*
 * Plays clips by keeping two positions for each voice: one moves with the game clock, the other
 * with the samples the device has asked for. AudioMixer.Poll advances the first for registered
 * sources and ends or wraps voices; Mix sums the voices into the device buffer with the second. A
 * source has one main voice for its clip and a list of one-shots, and joins the mixer before it
 * plays. Calls that change the main voice first check whether the clip was assigned anew.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {
// The device reader runs ahead of the game position by the device's queue (a few frames); it
// is pulled back to the game position only when it strays further than this, e.g. after the
// device stopped pulling for a while or the game clock jumped.
constexpr double kMaxReaderDriftSeconds = 0.25;

int64_t CurrentFrame() {
    return Engine::Get().frameCount();
}

// One interpolated value of a clip channel at a fractional sample position.
float SampleAt(const AudioClip& clip, double position, int channel, bool looping) {
    const int n = clip.samples();
    auto at = static_cast<int>(position);
    int next = at + 1;
    // Past the last sample a looping clip blends into its first one, any other into silence.
    if (next >= n) next = looping ? 0 : -1;
    float a = clip.data[static_cast<size_t>(at) * clip.channels + channel];
    float b = next < 0 ? 0.0f : clip.data[static_cast<size_t>(next) * clip.channels + channel];
    auto frac = static_cast<float>(position - at);
    return a + (b - a) * frac;
}

// The clip's value for one output channel: mono spreads to all, a mono output averages.
float ChannelValue(const AudioClip& clip, double position, int outChannel, int outChannels,
                   bool looping) {
    if (clip.channels == 1) return SampleAt(clip, position, 0, looping);
    if (outChannels == 1) {
        float sum = 0;
        for (int c = 0; c < clip.channels; ++c) sum += SampleAt(clip, position, c, looping);
        return sum / clip.channels;
    }
    return outChannel < clip.channels ? SampleAt(clip, position, outChannel, looping) : 0.0f;
}
}  // namespace

AudioSource::~AudioSource() {
    // The mixer keeps a plain pointer to this source, which must not stay there after the source
    // is gone.
    if (mixer_) mixer_->Remove(this);
}

void AudioSource::Register() {
    if (mixer_) return;
    mixer_ = &Engine::Get().Service<AudioMixer>();
    mixer_->Add(this);
}

void AudioSource::Awake() {
    Register();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::FollowClip() {
    // Compares a count of assignments, not the clip, so giving the same clip again also stops the
    // source and rewinds it. One-shots play on.
    if (clip.assignments() == followedAssignment_) return;
    followedAssignment_ = clip.assignments();
    main_ = Voice{clip.shared()};
    state_ = State::Stopped;
}

void AudioSource::MarkMoved(Voice& v) const {
    v.mixCursor = v.position;
    // Keeps AdvanceVoice from moving the voice in this same frame, so a sound starts from its
    // first sample instead of one frame in.
    v.heldFrame = CurrentFrame();
}

void AudioSource::Play() {
    FollowClip();
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource.Play: source on '" + gameObject().name +
                          "' is disabled or inactive and does not play");
        return;
    }
    Register();
    // A playing source restarts; a paused one goes on from where it was, and a stopped one starts
    // at 0 or where SetTime put it.
    if (state_ == State::Playing) main_.position = 0;
    UnPause();
    state_ = State::Playing;
    MarkMoved(main_);
}

void AudioSource::Pause() {
    FollowClip();
    if (state_ == State::Playing) state_ = State::Paused;
    for (auto& v : oneShots_) v.paused = true;
}

void AudioSource::UnPause() {
    FollowClip();
    if (state_ == State::Paused) {
        state_ = State::Playing;
        MarkMoved(main_);
    }
    for (auto& v : oneShots_)
        if (v.paused) {
            v.paused = false;
            MarkMoved(v);
        }
}

void AudioSource::Stop() {
    FollowClip();
    state_ = State::Stopped;
    main_.position = main_.mixCursor = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || oneShot->samples() == 0) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource.PlayOneShot: source on '" + gameObject().name +
                          "' is disabled or inactive and does not play");
        return;
    }
    Register();
    Voice v{std::move(oneShot)};
    v.gain = volumeScale;
    MarkMoved(v);
    oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    // A clip assigned since the last operation has stopped the source, the same clip included.
    return clip.assignments() == followedAssignment_ && clip == main_.clip &&
           state_ == State::Playing;
}

float AudioSource::time() const {
    // After a new assignment main_ still belongs to the old clip until FollowClip runs, so its
    // position is not reported.
    if (!clip || clip.assignments() != followedAssignment_) return 0;
    return static_cast<float>(main_.position / clip->frequency);
}

void AudioSource::SetTime(float seconds) {
    FollowClip();
    if (!clip) return;
    SetTimeSamples(static_cast<int>(std::max(0.0f, seconds) * clip->frequency));
}

int AudioSource::timeSamples() const {
    return clip && clip.assignments() == followedAssignment_ ? static_cast<int>(main_.position) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    FollowClip();
    if (!clip) return;
    // The end itself is allowed; for a playing source the next frame's Advance then stops it, or
    // wraps it to 0 when looping.
    main_.position = std::clamp(samples, 0, clip->samples());
    MarkMoved(main_);
}

bool AudioSource::AdvanceVoice(Voice& v, double seconds, bool looping, int64_t frame) {
    const int n = v.clip ? v.clip->samples() : 0;
    if (n == 0) return false;  // destroyed or emptied under us
    if (v.heldFrame == frame) return true;
    // At 44100 Hz a frame of 0.02 s moves 882 samples: in a looping clip of 44100, 43900 becomes
    // 44782 and wraps to 682.
    v.position += seconds * v.clip->frequency;
    if (v.position < n) return true;
    if (!looping) return false;
    v.position = std::fmod(v.position, n);
    return true;
}

void AudioSource::Advance(float seconds) {
    const int64_t frame = CurrentFrame();
    FollowClip();
    if (state_ == State::Playing && !AdvanceVoice(main_, seconds, loop, frame)) {
        state_ = State::Stopped;
        main_.position = main_.mixCursor = 0;
    }
    std::erase_if(oneShots_,
                  [&](Voice& v) { return !v.paused && !AdvanceVoice(v, seconds, false, frame); });
}

void AudioSource::RenderVoice(Voice& v, bool looping, float gain, float* out, int frames,
                              int channels, int rate) {
    const AudioClip& c = *v.clip;
    const int n = c.samples();
    if (n == 0 || c.frequency <= 0) return;
    // At 44100 Hz the limit is 11025 samples. Smaller gaps are left alone, as a jump of the cursor
    // can be heard.
    if (std::abs(v.mixCursor - v.position) > kMaxReaderDriftSeconds * c.frequency)
        v.mixCursor = v.position;
    // Clip samples per output frame: 22050 Hz on a 48000 Hz device moves about 0.46 each time, and
    // SampleAt fills in between.
    const double step = static_cast<double>(c.frequency) / rate;
    for (int f = 0; f < frames; ++f) {
        if (v.mixCursor >= n) {
            // The cursor can reach the end ahead of the game position; the voice still counts as
            // playing until Advance gets there.
            if (!looping) return;
            v.mixCursor = std::fmod(v.mixCursor, n);
        }
        for (int ch = 0; ch < channels; ++ch)
            out[f * channels + ch] += gain * ChannelValue(c, v.mixCursor, ch, channels, looping);
        v.mixCursor += step;
    }
}

void AudioSource::MixInto(float* out, int frames, int channels, int rate, float masterVolume) {
    FollowClip();
    // The cursors stand still while muted but Advance keeps moving the positions, so after a long
    // mute the drift check in RenderVoice brings the cursor up to the game position.
    if (mute) return;
    const float gain = volume * masterVolume;
    if (state_ == State::Playing) RenderVoice(main_, loop, gain, out, frames, channels, rate);
    for (auto& v : oneShots_)
        if (!v.paused) RenderVoice(v, false, gain * v.gain, out, frames, channels, rate);
}

void AudioMixer::Poll() {
    if (!Engine::Exists()) return;
    const float dt = Engine::Get().deltaTime();
    for (AudioSource* s : sources_) s->Advance(dt);
}

void AudioMixer::Mix(float* out, int frames, int channels, int rate) {
    if (frames <= 0 || channels <= 0) return;
    // Cleared before the rate check so that a bad rate gives silence, and because the sources add
    // to what is there.
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    if (rate <= 0) return;
    for (AudioSource* s : sources_) s->MixInto(out, frames, channels, rate, volume);
    // Limits the sum, not each source: two at 0.8 make 1.6 and come out as 1.
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
