#pragma once
// The demo sounds: spoken dictionary words (English then Mandarin, by espeak-ng) and short
// tones synthesised here, all encoded to MP3 by lame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/democontent/image_codec.h"

namespace democontent {

constexpr int kSampleRate = 22050;

struct Pcm {
    std::vector<int16_t> samples;  // mono, kSampleRate
};

struct SoundRecipe {
    std::string path;
    std::function<Pcm()> make;
};
const std::vector<SoundRecipe>& soundSpecs();

// Throws ToolError when lame or espeak-ng is missing, before anything is written.
void requireSoundTools();
Bytes encodeMp3(const Pcm& pcm);

// Decodes the whole MP3; its length in seconds, or nullopt with an error text.
std::optional<double> decodeMp3Seconds(const Bytes& bytes, std::string* error);

}  // namespace democontent
