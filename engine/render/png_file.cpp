/*
 * Moves frames to and from PNG files through libpng's simplified API, whose RGBA layout matches a
 * frame's bytes, so no pixel is rearranged here.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

bool WritePng(const std::string& path, const Frame& frame) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width());
    image.height = static_cast<png_uint_32>(frame.height());
    image.format = PNG_FORMAT_RGBA;
    if (frame.width() <= 0 || frame.height() <= 0) return false;
    // A row stride of 0 tells libpng the rows are tightly packed, top row first, as Frame stores
    // them.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, frame.pixels().data(), 0, nullptr);
    if (!ok) Debug::LogWarning("screenshot: cannot write " + path + ": " + image.message);
    return ok;
}

bool ReadPng(const std::string& path, Frame& frame) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read, because that call fills in the file's own format; libpng then
    // converts to RGBA while finishing.
    image.format = PNG_FORMAT_RGBA;
    Frame read(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, read.pixels().data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    frame = std::move(read);
    return true;
}

}  // namespace engine
