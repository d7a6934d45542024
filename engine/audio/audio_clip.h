// Sound held in memory as interleaved float samples in [-1, 1].
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/live_instances.h"

namespace engine {

class AudioClip {
  public:
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<float> data;  // interleaved, lengthSamples * channels values
    int samples() const { return channels ? static_cast<int>(data.size()) / channels : 0; }
    float length() const { return frequency ? static_cast<float>(samples()) / frequency : 0; }
    // Copies samples out of / into the clip starting at a sample offset (per channel). A run
    // that goes past the end wraps around to the start, as a looping recording is read. False
    // (and a log line) for an offset outside the clip or an empty clip.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    bool SetData(const std::vector<float>& in, int offsetSamples);

    // Every AudioClip alive in the process.
    static int LiveCount() { return LiveInstances<AudioClip>::Count(); }

  private:
    LiveInstances<AudioClip> live_;
};

}  // namespace engine
