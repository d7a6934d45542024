#include "engine/backends/sdl_audio.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

bool SdlAudioOutput::Open() {
    if (device_) return true;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::Log(std::string("audio: unavailable (") + SDL_GetError() + "); running silent");
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        Debug::Log(std::string("audio: no output device (") + SDL_GetError() + "); running silent");
        return false;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

double SdlAudioOutput::queuedSeconds() const {
    if (!device_) return 0;
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) /
           (sizeof(float) * channels_ * rate_);
}

void SdlAudioOutput::Pump() {
    if (!device_ || !Engine::Exists()) return;
    const int bytesPerFrame = channels_ * static_cast<int>(sizeof(float));
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / bytesPerFrame;
    const int wanted = static_cast<int>(rate_ * kLeadSeconds) - queued;
    if (wanted <= 0) return;
    buffer_.resize(static_cast<size_t>(wanted) * channels_);
    Engine::Get().Service<AudioMixer>().Mix(buffer_.data(), wanted, channels_, rate_);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(wanted * bytesPerFrame));
}

std::unique_ptr<SdlMicrophone> SdlMicrophone::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("microphone: audio unavailable (") + SDL_GetError() + ")");
        return nullptr;
    }
    // From here on the destructor gives the subsystem back.
    std::unique_ptr<SdlMicrophone> mic(new SdlMicrophone());
    if (SDL_GetNumAudioDevices(1) <= 0) {
        Debug::Log("microphone: no capture device; the microphone stays silent");
        return nullptr;
    }
    return mic;
}

SdlMicrophone::~SdlMicrophone() {
    for (auto& [name, id] : open_) SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlMicrophone::Devices() const {
    std::vector<std::string> names;
    for (int i = 0, n = SDL_GetNumAudioDevices(1); i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

bool SdlMicrophone::Open(const std::string& device, int frequency) {
    Close(device);
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    // No changes allowed: SDL converts the device's own format to the recording's rate.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(device.c_str(), 1, &want, nullptr, 0);
    if (!id) {
        Debug::Log("microphone: cannot open '" + device + "': " + SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(id, 0);
    open_[device] = id;
    return true;
}

void SdlMicrophone::Close(const std::string& device) {
    auto it = open_.find(device);
    if (it == open_.end()) return;
    SDL_CloseAudioDevice(it->second);
    open_.erase(it);
}

void SdlMicrophone::Capture(const std::string& device, int due, std::vector<float>& out) {
    auto it = open_.find(device);
    if (it == open_.end()) return;
    Uint32 bytes = SDL_GetQueuedAudioSize(it->second);
    size_t n = bytes / sizeof(float);
    if (n == 0) return;
    size_t at = out.size();
    out.resize(at + n);
    Uint32 got =
        SDL_DequeueAudio(it->second, out.data() + at, static_cast<Uint32>(n * sizeof(float)));
    out.resize(at + got / sizeof(float));
}

}  // namespace engine
