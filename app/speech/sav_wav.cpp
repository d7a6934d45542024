/*
 * Encodes the whole clip in memory and writes it to the path PathOf gives, so a reader finds the
 * file by passing PathOf the same name.
 */
#include "app/speech/sav_wav.h"

#include "engine/app/application.h"
#include "engine/assets/asset_files.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace app {

std::string SavWav::PathOf(const std::string& filename) {
    // The match is case-sensitive: "take" and "take.wav" name one file, but "take.WAV" becomes
    // "take.WAV.wav".
    const bool hasExtension =
        filename.size() >= 4 && filename.compare(filename.size() - 4, 4, ".wav") == 0;
    return engine::Application::temporaryCachePath() + "/" + filename +
           (hasExtension ? "" : ".wav");
}

bool SavWav::Save(const std::string& filename, const engine::AudioClip& clip) {
    const std::string path = PathOf(filename);
    if (engine::WriteFileBytes(path, engine::EncodeWAV(clip))) return true;
    engine::Debug::LogError("SavWav: could not write " + path);
    return false;
}

}  // namespace app
