// PNG (libpng) and JPEG (libjpeg) in memory to RGBA pixels, top row first, and RGBA to PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The largest side of a picture, a video frame or a model texture: more than a screen ever
// shows, and what the renderer's texture sampling is made for. A picture beyond it is refused
// from its header, before any of its pixels are allocated.
inline constexpr int kMaxPictureSide = 4096;

bool IsPNG(const std::vector<uint8_t>& bytes);
bool IsJPEG(const std::vector<uint8_t>& bytes);
// False with the reason in `why` when the bytes are neither format, do not decode, or the header
// gives a side of more than maxSide pixels (refused before the pixels are allocated).
bool DecodeImage(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string& why,
                 int maxSide = kMaxPictureSide);
// Empty (and the reason in `why`) when the picture has no pixels or cannot be written. With
// keepAlpha false the file is 24-bit RGB (the alpha channel dropped), as photos are.
std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba,
                               std::string& why, bool keepAlpha = true);

}  // namespace engine
