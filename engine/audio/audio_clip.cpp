/*
 * Creates silent clips and copies runs of interleaved values in and out of them. Both copies share
 * one argument check, then walk the data as a ring, counting the start in samples per channel but
 * the length in single values.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

namespace engine {
namespace {
// Checks the arguments of GetData/SetData; logs why a run cannot be copied.
bool CanCopyRun(const AudioClip& clip, size_t values, int offsetSamples, const char* op) {
    // An empty run succeeds before the other checks, even on an empty clip or with an offset
    // outside it.
    if (values == 0) return true;
    if (clip.data.empty() || offsetSamples < 0 || offsetSamples >= clip.samples()) {
        Debug::LogError(std::string("AudioClip.") + op + ": offset " +
                        std::to_string(offsetSamples) + " is outside clip '" + clip.name + "' of " +
                        std::to_string(clip.samples()) + " samples");
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (lengthSamples < 0 || channels < 1 || frequency < 1) {
        Debug::LogError("AudioClip.Create: invalid clip '" + name + "' (" +
                        std::to_string(lengthSamples) + " samples, " + std::to_string(channels) +
                        " channels, " + std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = frequency;
    clip->data.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (!CanCopyRun(*this, out.size(), offsetSamples, "GetData")) return false;
    // In a stereo clip of 4 samples (8 values), offset 3 starts at value 6; a run of 4 reads
    // values 6, 7, 0 and 1.
    size_t at = static_cast<size_t>(offsetSamples) * channels;
    for (float& v : out) {
        v = data[at];
        if (++at == data.size()) at = 0;
    }
    return true;
}

bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (!CanCopyRun(*this, in.size(), offsetSamples, "SetData")) return false;
    size_t at = static_cast<size_t>(offsetSamples) * channels;
    // A run longer than the clip goes round again, so its later values overwrite the earlier ones.
    for (float v : in) {
        data[at] = v;
        if (++at == data.size()) at = 0;
    }
    return true;
}

}  // namespace engine
