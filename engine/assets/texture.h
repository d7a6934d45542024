// Pictures: textures (RGBA8, rows from the top) and sprites cut from them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/live_instances.h"
#include "engine/core/math.h"

namespace engine {

class Texture2D {
  public:
    Texture2D() = default;
    Texture2D(int w, int h) : width_(w), height_(h), pixels_(static_cast<size_t>(w) * h * 4, 0) {}
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    // RGBA, 4 bytes a pixel, the top row first. Writable access counts as a change (see
    // version), so a video frame written into a texture is shown without further notice.
    std::vector<uint8_t>& pixels() {
        version_ = NextVersion();
        return pixels_;
    }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void Resize(int w, int h) {
        width_ = w;
        height_ = h;
        pixels_.assign(static_cast<size_t>(w) * h * 4, 0);
        version_ = NextVersion();
    }
    // Grows whenever the pixels may have changed: the window redraws a picture showing it.
    // Versions are unique in the process: no two textures' pixels, nor one texture's at two
    // times, share one unless they are copies of each other.
    uint64_t version() const { return version_; }
    // Whether every texel's alpha is 255 (worked out once per version).
    bool Opaque() const;

    // PNG or JPEG bytes into this texture; false (texture unchanged) when they do not decode.
    // Why goes to the log, or into *error when given (decoder threads do not log).
    bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // 8-bit RGBA PNG (RGB without keepAlpha); empty for a texture without pixels.
    std::vector<uint8_t> EncodeToPNG(bool keepAlpha = true) const;

    // Every Texture2D alive in the process.
    static int LiveCount() { return LiveInstances<Texture2D>::Count(); }

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    static uint64_t NextVersion();
    uint64_t version_ = NextVersion();
    mutable uint64_t opaqueVersion_ = ~uint64_t{0};  // the version opaque_ was worked out for
    mutable bool opaque_ = false;
    LiveInstances<Texture2D> live_;
};

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // in texture pixels; empty means the whole texture
    std::string name;
    // The whole texture; the sprite is named after the texture unless a name is given.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> tex, std::string name = {});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> tex, Rect rect,
                                          std::string name = {});
};

}  // namespace engine
