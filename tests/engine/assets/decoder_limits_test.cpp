// Pictures and video frames past the largest side are refused from their headers, before their
// pixels are allocated: a few hundred bytes claiming 16384 x 16384 pixels cost no gigabyte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "engine/assets/image_codecs.h"
#include "engine/assets/texture.h"
#include "engine/video/video_decoder.h"
#include "tests/engine/audio/media_test_support.h"
#include "tests/support/peak_memory.h"
#include "tests/support/video_clips.h"

using namespace engine;
using media_test::LogWatch;
using media_test::ReadFixture;
using Bytes = std::vector<uint8_t>;
using testsupport::ClaimingSides;
using testsupport::PutBigEndian;

namespace {

Bytes PlainPng(int width, int height) {
    std::string why;
    return EncodePNG(width, height, Bytes(size_t(width) * height * 4, 200), why);
}

// A 1 x 1 PNG whose header claims width x height (its checksum made right).
Bytes PngClaiming(uint32_t width, uint32_t height) {
    std::string why;
    Bytes png = EncodePNG(1, 1, {1, 2, 3, 255}, why);
    PutBigEndian(png, 16, width, 4);  // IHDR's data follows the signature, length and type
    PutBigEndian(png, 20, height, 4);
    PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, &png[12], 17)), 4);
    return png;
}

// A picture read into a texture: the reason logged when it is refused.
std::string LoadPicture(const Bytes& bytes) {
    Texture2D texture;
    texture.name = "probe";
    LogWatch log;
    if (texture.LoadImage(bytes)) return {};
    return engine::Debug::Lines().empty() ? "refused" : engine::Debug::Lines().back();
}

// A clip opened for decoding and its first picture asked for: the reason it was refused.
std::string OpenClip(const std::string& path) {
    VideoDecoder decoder;
    std::string why;
    if (!decoder.Open(path, 1, &why)) return why;
    DecodedPicture picture;
    if (decoder.Next(picture)) return {};
    return decoder.failure().empty() ? "no picture decodes" : decoder.failure();
}

}  // namespace

TEST(DecoderLimits, AHeaderOverTheCapIsRefusedBeforeAllocation) {
    const std::string bigClip = testsupport::MakeMjpegClip(8192, 8192);
    const std::string smallClip = testsupport::MakeMjpegClip(64, 48);
    const std::string lyingClip = testsupport::MakeMjpegClipClaiming(8192, 8192);
    ASSERT_FALSE(bigClip.empty());
    ASSERT_FALSE(smallClip.empty());
    ASSERT_FALSE(lyingClip.empty());
    const Bytes jpeg = ReadFixture("red_16x8.jpg");
    struct Case {
        std::string what;
        std::function<std::string()> decode;
        std::string refusal;  // empty: it decodes
    } cases[] = {
        {"a PNG at the largest side", [] { return LoadPicture(PlainPng(kMaxPictureSide, 1)); }, ""},
        {"a PNG one pixel wider", [] { return LoadPicture(PngClaiming(kMaxPictureSide + 1, 1)); },
         "larger than 4096 a side"},
        {"a PNG header of 16384 x 16384", [] { return LoadPicture(PngClaiming(16384, 16384)); },
         "larger than 4096 a side"},
        {"a JPEG header of 16384 x 16384",
         [&] { return LoadPicture(ClaimingSides(jpeg, 16384, 16384)); }, "larger than 4096 a side"},
        {"a JPEG one pixel taller", [&] { return LoadPicture(ClaimingSides(jpeg, 16, 4097)); },
         "larger than 4096 a side"},
        {"an MJPEG clip of 64 x 48", [&] { return OpenClip(smallClip); }, ""},
        {"an MJPEG clip of 8192 x 8192", [&] { return OpenClip(bigClip); },
         "has pictures of 8192x8192, larger than 4096 a side"},
        {"a small MJPEG clip whose pictures claim 8192 x 8192", [&] { return OpenClip(lyingClip); },
         "a picture does not decode"},
    };
    for (const Case& c : cases) {
        testsupport::PeakMemoryWatch memory;
        const std::string outcome = c.decode();
        EXPECT_LT(memory.GrowthBytes(), 200 << 20) << c.what;
        if (c.refusal.empty()) {
            EXPECT_EQ(outcome, "") << c.what;
            continue;
        }
        EXPECT_NE(outcome.find(c.refusal), std::string::npos) << c.what << ": " << outcome;
    }
}
