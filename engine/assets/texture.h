// Pictures: textures (RGBA8, rows from the top) and sprites cut from them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int w, int h) : width_(w), height_(h), pixels_(static_cast<size_t>(w) * h * 4, 0) {}
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    // RGBA, 4 bytes a pixel, the top row first.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void Resize(int w, int h) {
        width_ = w;
        height_ = h;
        pixels_.assign(static_cast<size_t>(w) * h * 4, 0);
    }

    // PNG or JPEG bytes into this texture; false (texture unchanged) when they do not decode.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> EncodeToPNG() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // in texture pixels; empty means the whole texture
    std::string name;
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> tex, std::string name = {});
};

}  // namespace engine
