#pragma once
// PNG and JPEG encoding of canvases, and the full decode the self-check uses to prove a file is
// a picture of the expected size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/democontent/canvas.h"

namespace democontent {

using Bytes = std::vector<uint8_t>;

// RGB unless the canvas has transparent pixels, then RGBA.
Bytes encodePng(const Canvas& canvas);
Bytes encodeJpeg(const Canvas& canvas, int quality = 85);

struct PictureInfo {
    int width = 0;
    int height = 0;
};
// Decodes every pixel; an error text on failure.
std::optional<PictureInfo> decodePng(const Bytes& bytes, std::string* error);
std::optional<PictureInfo> decodeJpeg(const Bytes& bytes, std::string* error);

}  // namespace democontent
