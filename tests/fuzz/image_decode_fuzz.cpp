// The PNG and JPEG decoders: any bytes decode or are refused with a reason, a decoded picture
// is never past the largest side and has exactly its pixels, and it writes to PNG and reads back
// the same.
#include <string>
#include <vector>

#include "engine/assets/image_codecs.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    engine::DecodedImage image;
    std::string why;
    if (!engine::DecodeImage(bytes, image, why)) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(image.width > 0 && image.width <= engine::kMaxPictureSide);
    FUZZ_CHECK(image.height > 0 && image.height <= engine::kMaxPictureSide);
    FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
    const std::vector<uint8_t> png = engine::EncodePNG(image.width, image.height, image.rgba, why);
    FUZZ_CHECK(!png.empty());
    engine::DecodedImage again;
    FUZZ_CHECK(engine::DecodeImage(png, again, why));
    FUZZ_CHECK(again.width == image.width && again.height == image.height);
    FUZZ_CHECK(again.rgba == image.rgba);
    return 0;
}
