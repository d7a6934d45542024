// The microphone, as game code uses it: a list of devices, and recording into a mono clip that
// fills as game time passes (Start, GetPosition, IsRecording, End).
//
// Samples come from a MicrophoneInput. Headless runs (tests, the automation) use a
// ScriptedMicrophone that hears a MicrophoneSource: silence (the default), a tone, or the
// samples of a WAV file; it delivers deltaTime * frequency samples each frame, carrying the
// fractions, so a recording of 2.5 s at 8000 Hz has reached sample 20000. Each recording hears
// the source from its beginning; a source set during a recording is heard at once, also from
// its beginning. Tests and the automation choose the signal with Microphone::SetSource(...)
// (the automation's `microphone` command does it). A desktop backend installs its own input
// with Microphone::SetInput(...) and hands over what the device captured each frame.
//
// Recording state belongs to the running Engine (its MicrophoneService); samples are written
// once per frame when the engine polls its services, after Update. A recording started during
// a frame gets its first samples in the next frame.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {

// Where the microphone's samples come from. Called on the main thread.
class MicrophoneInput {
  public:
    virtual ~MicrophoneInput() = default;
    virtual std::vector<std::string> Devices() const = 0;
    // A recording starts on the device at that rate (samples per second); false if it cannot.
    virtual bool Open(const std::string& device, int frequency) { return true; }
    virtual void Close(const std::string& device) {}
    // Appends the mono samples in [-1, 1] that arrived since the last call, at the opened rate.
    // `due` is how many this frame's game time calls for: a scripted input gives exactly that
    // many; a real device gives what it has captured.
    virtual void Capture(const std::string& device, int due, std::vector<float>& out) = 0;
};

// A scripted signal.
class MicrophoneSource {
  public:
    static MicrophoneSource Silence();
    // amplitude * sin(2 pi hz t), t counted from the start of the recording.
    static MicrophoneSource Tone(float hz, float amplitude);
    // Mono samples at their own rate (resampled to the recording's); silence after the last.
    static MicrophoneSource Samples(std::vector<float> mono, int frequency);
    // A clip mixed down to mono.
    static MicrophoneSource FromClip(const AudioClip& clip);
    // A WAV file; nothing (and a log line) when it is missing or does not decode.
    static std::optional<MicrophoneSource> FromWavFile(const std::string& path);

    // The i-th sample of a recording made at `frequency`.
    float SampleAt(int64_t index, int frequency) const;

  private:
    enum class Kind { Silence, Tone, Samples };
    Kind kind_ = Kind::Silence;
    float hz_ = 0, amplitude_ = 0;
    std::vector<float> samples_;
    int samplesRate_ = 0;
};

class ScriptedMicrophone : public MicrophoneInput {
  public:
    explicit ScriptedMicrophone(MicrophoneSource source = MicrophoneSource::Silence(),
                                std::vector<std::string> devices = {kDefaultDevice});
    static constexpr const char* kDefaultDevice = "Headless Microphone";

    void SetSource(MicrophoneSource source);
    std::vector<std::string> Devices() const override { return devices_; }
    bool Open(const std::string& device, int frequency) override;
    void Capture(const std::string& device, int due, std::vector<float>& out) override;

  private:
    struct Stream {
        std::string device;
        int frequency = 0;
        int64_t next = 0;  // index of the next sample, from the start of the recording
    };
    MicrophoneSource source_;
    std::vector<std::string> devices_;
    std::vector<Stream> streams_;
};

class Microphone {
  public:
    static std::vector<std::string> devices();
    // A mono clip of lengthSec * frequency samples named "Microphone", filled from sample 0 on
    // as the recording runs. With loop the write position wraps to 0 at the end; without, the
    // recording ends when the clip is full. An empty device name means the first device. An
    // unknown device, a length or frequency below 1, or an input that cannot open gives
    // nullptr and a log line. Starting again on a recording device starts a new recording.
    static std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSec,
                                            int frequency);
    // The next sample the recording will write; 0 when the device is not recording.
    static int GetPosition(const std::string& device);
    static bool IsRecording(const std::string& device);
    // Ends the recording; the clip keeps what was recorded.
    static void End(const std::string& device);

    // The signal headless recordings hear (installs a ScriptedMicrophone when another input
    // was in use).
    static void SetSource(MicrophoneSource source);
    // The backend's input; replaces the scripted one.
    static void SetInput(std::unique_ptr<MicrophoneInput> input);
};

// The engine service behind Microphone. Use Microphone.
class MicrophoneService : public FrameService {
  public:
    MicrophoneService();
    ~MicrophoneService() override;
    void Poll() override;

    MicrophoneInput& input() { return *input_; }
    void SetInput(std::unique_ptr<MicrophoneInput> input);
    std::string Resolve(const std::string& device) const;
    std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSec,
                                     int frequency);
    void End(const std::string& device);
    int GetPosition(const std::string& device) const;
    bool IsRecording(const std::string& device) const;

  private:
    struct Recording {
        std::string device;
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        int position = 0;
        double owed = 0;  // fraction of a sample carried to the next frame
        int64_t startFrame = 0;
    };
    const Recording* Find(const std::string& device) const;
    // Writes captured samples at the write position; false when a non-looping clip is full.
    static bool Write(Recording& r, const std::vector<float>& samples);
    std::unique_ptr<MicrophoneInput> input_;
    std::vector<Recording> recordings_;
};

}  // namespace engine
