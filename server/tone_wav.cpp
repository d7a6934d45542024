/*
 * Builds a whole WAV file in memory: a zero-filled string sized for header and samples, then the
 * header fields, then the sine over the start. What the tone does not reach stays zero, which is
 * silence.
 */
#include "server/tone_wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace server {

std::string ToneWav(double seconds, double amplitude, double total_seconds, int rate) {
    size_t tone = static_cast<size_t>(seconds * rate);
    // With 0.5 seconds of tone, 1 in total and a rate of 8000, 4000 of 8000 frames sound and the
    // string has 16044 bytes. A total shorter than the tone does not cut it.
    size_t frames = std::max(tone, static_cast<size_t>(total_seconds * rate));
    std::string wav(44 + frames * 2, '\0');
    // Copies the host's byte order, which must be little-endian as WAV requires.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, static_cast<uint32_t>(wav.size() - 8));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, static_cast<uint32_t>(frames * 2));
    for (size_t i = 0; i < tone; ++i) {
        auto sample =
            static_cast<int16_t>(32767 * amplitude * std::sin(2 * M_PI * 220.0 * i / rate));
        std::memcpy(&wav[44 + 2 * i], &sample, 2);
    }
    return wav;
}

}  // namespace server
