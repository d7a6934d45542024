/*
 * Fills textures from picture files, encodes them to PNG, answers whether they are opaque, and
 * makes sprites. Versions tie the texture methods together: LoadImage takes a fresh one with its
 * new pixels, and Opaque rescans only when its cached answer belongs to another version.
 */
#include "engine/assets/texture.h"

#include <atomic>

#include "engine/assets/decode_failure.h"
#include "engine/assets/image_codecs.h"

namespace engine {

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
    DecodedImage image;
    std::string why;
    if (!DecodeImage(bytes, image, why)) {
        ReportDecodeFailure(error, "Texture2D.LoadImage: '" + name + "' " + why);
        return false;
    }
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.rgba);
    version_ = NextVersion();
    return true;
}

uint64_t Texture2D::NextVersion() {
    static std::atomic<uint64_t> last{0};
    // Atomic, so textures changed on different threads still draw distinct numbers, the first
    // being 1.
    return ++last;
}

bool Texture2D::Opaque() const {
    // opaqueVersion_ starts with all bits set, so the first call scans.
    if (opaqueVersion_ != version_) {
        bool all = true;
        for (size_t i = 3; i < pixels_.size() && all; i += 4) all = pixels_[i] == 255;
        // A texture without pixels counts as not opaque.
        opaque_ = all && !pixels_.empty();
        opaqueVersion_ = version_;
    }
    return opaque_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG(bool keepAlpha) const {
    std::string why;
    auto png = EncodePNG(width_, height_, pixels_, why, keepAlpha);
    if (png.empty()) Debug::LogError("Texture2D.EncodeToPNG: '" + name + "' " + why);
    return png;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, std::string name) {
    return Create(std::move(tex), Rect{}, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, Rect rect,
                                       std::string name) {
    auto sprite = std::make_shared<Sprite>();
    // Must run before `tex` is moved from below.
    if (name.empty() && tex) name = tex->name;
    sprite->texture = std::move(tex);
    sprite->rect = rect;
    sprite->name = std::move(name);
    return sprite;
}

}  // namespace engine
