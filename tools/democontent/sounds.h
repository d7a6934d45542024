#pragma once
// The demo sounds: spoken words and sentences (English and Mandarin, by espeak-ng) and short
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

// One stretch of speech: an espeak-ng voice and the text it reads.
struct Utterance {
    std::string voice;  // "en-us" or "cmn-latn-pinyin" (reads Chinese characters in Mandarin)
    std::string text;
};

struct SoundRecipe {
    std::string path;
    std::function<Pcm()> make;
    std::vector<Utterance> spoken;  // what the sound says, in order; empty for a tone
};
const std::vector<SoundRecipe>& soundSpecs();

// Throws ToolError when lame or espeak-ng is missing, before anything is written.
void requireSoundTools();
Bytes encodeMp3(const Pcm& pcm);

// Decodes the whole MP3; its length in seconds, or nullopt with an error text.
std::optional<double> decodeMp3Seconds(const Bytes& bytes, std::string* error);

}  // namespace democontent
