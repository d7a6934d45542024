/*
 * Fills mono clips with microphone samples as game time passes. The static Microphone calls
 * forward to the engine's MicrophoneService, which owns one MicrophoneInput and a list of running
 * recordings. Start opens the device and adds a recording; each Poll turns the frame's deltaTime
 * into a count of samples due, has the input append them, and writes them at the recording's
 * position until the clip is full or End removes it. ScriptedMicrophone answers Capture by
 * computing samples from a MicrophoneSource, so equal frame times give equal clips.
 */
#include "engine/audio/microphone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/asset_files.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace engine {

// --- MicrophoneSource ---

MicrophoneSource MicrophoneSource::Silence() {
    return {};
}

MicrophoneSource MicrophoneSource::Tone(float hz, float amplitude) {
    MicrophoneSource s;
    s.kind_ = Kind::Tone;
    s.hz_ = hz;
    s.amplitude_ = amplitude;
    return s;
}

MicrophoneSource MicrophoneSource::Samples(std::vector<float> mono, int frequency) {
    MicrophoneSource s;
    s.kind_ = Kind::Samples;
    s.samples_ = std::move(mono);
    // A rate of 0 would keep SampleAt on the first sample forever, and a negative one would give
    // it a negative index.
    s.samplesRate_ = std::max(frequency, 1);
    return s;
}

// Averages the channels of each frame, so the mix stays within their range: 0.8 and 0.2 give 0.5.
MicrophoneSource MicrophoneSource::FromClip(const AudioClip& clip) {
    std::vector<float> mono(clip.samples());
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < clip.channels; ++c) sum += clip.data[i * clip.channels + c];
        mono[i] = sum / clip.channels;
    }
    return Samples(std::move(mono), clip.frequency);
}

std::optional<MicrophoneSource> MicrophoneSource::FromWavFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    auto clip = DecodeWAV(*bytes, path);
    if (!clip) return std::nullopt;
    return FromClip(*clip);
}

float MicrophoneSource::SampleAt(int64_t index, int frequency) const {
    switch (kind_) {
        case Kind::Silence:
            return 0;
        case Kind::Tone: {
            double t = static_cast<double>(index) / frequency;
            return amplitude_ * static_cast<float>(std::sin(2 * std::numbers::pi * hz_ * t));
        }
        case Kind::Samples: {
            // Position in the source's own samples: index 3 of a 16000 Hz recording falls at 1.5
            // in an 8000 Hz source, halfway between samples 1 and 2. The last sample blends
            // towards 0, the silence that follows it.
            double at = static_cast<double>(index) * samplesRate_ / frequency;
            auto i = static_cast<size_t>(at);
            if (i >= samples_.size()) return 0;
            float a = samples_[i], b = i + 1 < samples_.size() ? samples_[i + 1] : 0.0f;
            return a + (b - a) * static_cast<float>(at - i);
        }
    }
    return 0;
}

// --- ScriptedMicrophone ---

ScriptedMicrophone::ScriptedMicrophone(MicrophoneSource source, std::vector<std::string> devices)
    : source_(std::move(source)), devices_(std::move(devices)) {}

void ScriptedMicrophone::SetSource(MicrophoneSource source) {
    source_ = std::move(source);
    // The old index counted through the previous source and could lie beyond the end of a shorter
    // new one.
    for (auto& s : streams_) s.next = 0;
}

bool ScriptedMicrophone::Open(const std::string& device, int frequency) {
    // Keeps one stream per device, which Capture relies on when it stops at the first match.
    std::erase_if(streams_, [&](const Stream& s) { return s.device == device; });
    streams_.push_back({device, frequency, 0});
    return true;
}

void ScriptedMicrophone::Capture(const std::string& device, int due, std::vector<float>& out) {
    for (auto& s : streams_) {
        if (s.device != device) continue;
        for (int i = 0; i < due; ++i) out.push_back(source_.SampleAt(s.next++, s.frequency));
        return;
    }
}

// --- MicrophoneService ---

MicrophoneService::MicrophoneService() : input_(std::make_unique<ScriptedMicrophone>()) {}

MicrophoneService::~MicrophoneService() {
    for (auto& r : recordings_) input_->Close(r.device);
}

void MicrophoneService::SetInput(std::unique_ptr<MicrophoneInput> input) {
    // The old input must close its devices before it is replaced. Clips already handed out keep
    // their samples.
    for (auto& r : recordings_) input_->Close(r.device);
    recordings_.clear();
    input_ = std::move(input);
}

// Gives the device's listed name, or an empty string when there is no such device.
std::string MicrophoneService::Resolve(const std::string& device) const {
    auto names = input_->Devices();
    if (device.empty()) return names.empty() ? std::string() : names.front();
    return std::find(names.begin(), names.end(), device) != names.end() ? device : std::string();
}

std::shared_ptr<AudioClip> MicrophoneService::Start(const std::string& device, bool loop,
                                                    int lengthSec, int frequency) {
    std::string name = Resolve(device);
    if (name.empty()) {
        Debug::LogError("Microphone.Start: no microphone named '" + device + "'");
        return nullptr;
    }
    if (lengthSec < 1 || frequency < 1) {
        Debug::LogError("Microphone.Start: '" + name + "' cannot record " +
                        std::to_string(lengthSec) + " s at " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    // Comes after the checks, so a refused request leaves a running recording alone. A failed Open
    // does not: the earlier recording has ended by then.
    End(name);
    if (!input_->Open(name, frequency)) {
        Debug::LogError("Microphone.Start: '" + name + "' could not be opened");
        return nullptr;
    }
    auto clip = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency);
    recordings_.push_back({name, clip, loop, 0, 0, Engine::Get().frameCount()});
    return clip;
}

void MicrophoneService::End(const std::string& device) {
    std::string name = Resolve(device);
    auto it = std::find_if(recordings_.begin(), recordings_.end(),
                           [&](const Recording& r) { return r.device == name; });
    if (it == recordings_.end()) return;
    input_->Close(name);
    recordings_.erase(it);
}

// An unknown device resolves to an empty name, which matches nothing because Start refuses empty
// names.
const MicrophoneService::Recording* MicrophoneService::Find(const std::string& device) const {
    std::string name = Resolve(device);
    for (const auto& r : recordings_)
        if (r.device == name) return &r;
    return nullptr;
}

int MicrophoneService::GetPosition(const std::string& device) const {
    const Recording* r = Find(device);
    return r ? r->position : 0;
}

bool MicrophoneService::IsRecording(const std::string& device) const {
    return Find(device) != nullptr;
}

// With 8000 samples, position 7990 and 20 new ones, a looping recording writes 10 at the end and
// 10 from the start, leaving position 10; a non-looping one drops the last 10 and returns false.
// The clip must not be empty, which Poll checks first.
bool MicrophoneService::Write(Recording& r, const std::vector<float>& samples) {
    const int length = r.clip->samples();
    for (float v : samples) {
        if (r.position >= length) {
            if (!r.loop) return false;
            r.position = 0;
        }
        r.clip->data[r.position++] = v;
    }
    // Wraps at once after an exact fill, so GetPosition does not report a position past the end.
    if (r.loop && r.position >= length) r.position = 0;
    return r.loop || r.position < length;
}

void MicrophoneService::Poll() {
    const Engine& engine = Engine::Get();
    // Full recordings are ended after the loop, since End erases from the list being walked.
    std::vector<std::string> full;
    std::vector<float> captured;
    for (auto& r : recordings_) {
        if (r.startFrame == engine.frameCount()) continue;
        r.owed += static_cast<double>(engine.deltaTime()) * r.clip->frequency;
        // Whole samples only; the rest stays owed. At 8000 Hz and 1/60 s, 133.33 samples fall due
        // per frame, delivered as 133, 133, 134.
        auto due = static_cast<int>(r.owed);
        r.owed -= due;
        captured.clear();
        input_->Capture(r.device, due, captured);
        // A clip destroyed under the recording ends it, as a full one does.
        if (r.clip->samples() == 0 || !Write(r, captured)) full.push_back(r.device);
    }
    for (const auto& device : full) End(device);
}

// --- Microphone ---

namespace {
MicrophoneService& Service() {
    return Engine::Get().Service<MicrophoneService>();
}
}  // namespace

std::vector<std::string> Microphone::devices() {
    return Service().input().Devices();
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSec,
                                             int frequency) {
    return Service().Start(device, loop, lengthSec, frequency);
}

int Microphone::GetPosition(const std::string& device) {
    return Service().GetPosition(device);
}
bool Microphone::IsRecording(const std::string& device) {
    return Service().IsRecording(device);
}
void Microphone::End(const std::string& device) {
    Service().End(device);
}

void Microphone::SetSource(MicrophoneSource source) {
    auto& service = Service();
    // A scripted input keeps its recordings running with the new signal; replacing any other input
    // ends them.
    if (auto* scripted = dynamic_cast<ScriptedMicrophone*>(&service.input()))
        scripted->SetSource(std::move(source));
    else
        service.SetInput(std::make_unique<ScriptedMicrophone>(std::move(source)));
}

void Microphone::SetInput(std::unique_ptr<MicrophoneInput> input) {
    Service().SetInput(std::move(input));
}

}  // namespace engine
