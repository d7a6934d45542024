#include "engine/backends/sdl_audio.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// ALSA's library prints its own errors to stderr (a machine without a sound card gets a screen
// of them when SDL probes it). Its handler is set through the library SDL itself loads; our
// handle keeps it loaded, so the quiet handler stays in place however often SDL reopens it.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}

}  // namespace

bool SdlAudioOutput::Open() {
    if (device_) return true;
    SilenceAlsa();
    std::string why;
    if (OpenDevice(why)) return true;
    // No sound hardware (or none SDL can use): a silent device that plays at the real rate, so
    // sound keeps its timing and nothing else needs to know.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string silentWhy;
    silent_ = OpenDevice(silentWhy);
    if (!silent_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (silent_)
        Debug::Log("audio: no sound device (" + why + "); playing to a silent one");
    else
        Debug::Log("audio: unavailable (" + why + "); running without sound");
    return silent_;
}

bool SdlAudioOutput::OpenDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        why = SDL_GetError();
        Close();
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
    if (silent_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    silent_ = false;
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
