// Sound through SDL's audio devices, pumped on the main thread once a frame: the engine's mix
// goes out to the default output device, and the default capture device feeds the microphone.
// SDL's queueing interface is used on purpose (no callback), so no engine code runs on SDL's
// audio thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/microphone.h"

namespace engine {

class SdlAudioOutput {
  public:
    ~SdlAudioOutput() { Close(); }
    // Opens the default output device. Without one it opens a silent device that takes sound
    // at the real rate (one log line says so); false only when not even that opens.
    bool Open();
    void Close();
    // Tops the device's queue up to kLeadSeconds of sound mixed from the engine's AudioMixer.
    void Pump();
    bool isOpen() const { return device_ != 0; }
    bool silent() const { return silent_; }
    int rate() const { return rate_; }
    double queuedSeconds() const;

    // How far ahead of the speaker the mix runs: a little over two frames at 30 per second.
    static constexpr double kLeadSeconds = 0.08;

  private:
    bool OpenDevice(std::string& why);
    bool subsystem_ = false;
    bool silent_ = false;
    uint32_t device_ = 0;
    int rate_ = 0, channels_ = 0;
    std::vector<float> buffer_;
};

// The capture devices SDL knows, as the engine's microphone input.
class SdlMicrophone : public MicrophoneInput {
  public:
    // The input, or nullptr (and a log line) when SDL has no capture device.
    static std::unique_ptr<SdlMicrophone> Create();
    ~SdlMicrophone() override;
    std::vector<std::string> Devices() const override;
    bool Open(const std::string& device, int frequency) override;
    void Close(const std::string& device) override;
    void Capture(const std::string& device, int due, std::vector<float>& out) override;

  private:
    SdlMicrophone() = default;
    std::map<std::string, uint32_t> open_;
};

}  // namespace engine
