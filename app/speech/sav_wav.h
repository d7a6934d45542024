// The WAV writer of the recordings: a clip saved under a name in the app's temporary cache
// folder, as a canonical 16-bit PCM file (engine::EncodeWAV: a 44-byte header, the clip's
// channels and rate, each sample clamped to [-1, 1], times 32767, truncated toward zero).
#pragma once
#include <string>

#include "engine/audio/audio_clip.h"

namespace app {

class SavWav {
  public:
    // Writes temporaryCachePath/NAME.wav (".wav" is appended when the name lacks it), creating
    // the folder when it is missing and replacing an older file. False, and a log line, when
    // the file could not be written.
    static bool Save(const std::string& filename, const engine::AudioClip& clip);
    // Where Save puts a file of that name.
    static std::string PathOf(const std::string& filename);
};

}  // namespace app
