// Sound files in memory to clips and back: MP3 (decode), WAV 16-bit PCM (encode and decode).
//
// Decoders return nullptr for bytes they cannot use. Without `error` they say why in the log;
// with it (a decoder thread, whose lines the main thread logs later) they say why there instead.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

std::shared_ptr<AudioClip> DecodeMP3(const std::vector<uint8_t>& bytes, std::string name,
                                     std::string* error = nullptr);

// A canonical 44-byte-header RIFF/WAVE file: PCM, the clip's channels and rate, 16 bits. Each
// sample is clamped to [-1, 1], multiplied by 32767 and truncated toward zero.
std::vector<uint8_t> EncodeWAV(const AudioClip& clip);
// RIFF/WAVE with 16-bit PCM or 32-bit float samples; other chunks are skipped.
std::shared_ptr<AudioClip> DecodeWAV(const std::vector<uint8_t>& bytes, std::string name,
                                     std::string* error = nullptr);

bool LooksLikeWAV(const std::vector<uint8_t>& bytes);
// WAV or MP3, told apart by the bytes themselves (file names of downloads are not trusted).
std::shared_ptr<AudioClip> DecodeAudio(const std::vector<uint8_t>& bytes, std::string name,
                                       std::string* error = nullptr);

}  // namespace engine
