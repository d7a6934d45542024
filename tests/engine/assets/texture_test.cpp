/*
 * Turns textures into PNG bytes and back, decodes a JPEG, and feeds the decoder and the file
 * loader things that are no pictures. A failed decode must leave the texture's size and pixels as
 * they were and log a line with its name, whereas a failed file load gives no texture at all.
 * Pixels are handled as four bytes each, row by row from the top. The last test covers sprites,
 * which refer to a texture and a part of it.
 */
#include "engine/assets/texture.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_files.h"
#include "tests/engine/audio/media_test_support.h"

using namespace engine;
using namespace media_test;

namespace {
// Every pixel different, alpha included, so a swapped channel or row shows.
Texture2D Pattern(int w, int h) {
    Texture2D t(w, h);
    // The cast wraps at 256: byte 7 is 7 * 37 + 11 = 270, stored as 14. As 37 is odd, values
    // repeat only after 256 bytes, so the 140 bytes of a 7 x 5 texture all differ.
    for (size_t i = 0; i < t.pixels().size(); ++i)
        t.pixels()[i] = static_cast<uint8_t>(i * 37 + 11);
    return t;
}
}  // namespace

TEST(Texture, PngRoundTripKeepsEveryPixelAndTheTopRowFirst) {
    Texture2D original = Pattern(7, 5);
    auto png = original.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D back;
    back.name = "back";
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 7);
    EXPECT_EQ(back.height(), 5);
    EXPECT_EQ(back.pixels(), original.pixels());
    EXPECT_EQ(back.name, "back");
}

TEST(Texture, DecodesAJpegFixture) {
    Texture2D t;
    ASSERT_TRUE(t.LoadImage(ReadFixture("red_16x8.jpg")));
    EXPECT_EQ(t.width(), 16);
    EXPECT_EQ(t.height(), 8);
    // Column 5 of row 3, four bytes per pixel: (3 * 16 + 5) * 4 = 212. JPEG is lossy, so the
    // colours get some leeway; it has no alpha, so that must be exactly 255.
    const uint8_t* p = &t.pixels()[(3 * 16 + 5) * 4];
    EXPECT_GT(p[0], 230);
    EXPECT_LT(p[1], 30);
    EXPECT_LT(p[2], 30);
    EXPECT_EQ(p[3], 255);
}

TEST(Texture, UndecodableBytesLeaveTheTextureUnchangedAndLog) {
    auto png = Pattern(4, 4).EncodeToPNG();
    auto jpeg = ReadFixture("red_16x8.jpg");
    // A PNG signature is 8 bytes long, so this passes a look at the signature and fails in what
    // follows.
    auto pngSignatureThenJunk = std::vector<uint8_t>(png.begin(), png.begin() + 8);
    pngSignatureThenJunk.resize(64, 0x5A);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", Bytes("{\"error\":\"not found\"}")},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png signature then junk", pngSignatureThenJunk},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"mp3", ReadFixture("tone_1000hz_mono_22050.mp3")},
    };
    for (const auto& [what, bytes] : cases) {
        // Neither 4 x 4 like the PNG nor 16 x 8 like the JPEG, so a size taken over before the
        // decode failed would show.
        Texture2D t = Pattern(2, 3);
        t.name = "kept";
        const auto before = t.pixels();
        LogWatch log;
        EXPECT_FALSE(t.LoadImage(bytes)) << what;
        EXPECT_EQ(t.width(), 2) << what;
        EXPECT_EQ(t.height(), 3) << what;
        EXPECT_EQ(t.pixels(), before) << what;
        EXPECT_TRUE(log.Saw("Texture2D.LoadImage: 'kept'")) << what;
    }
}

TEST(Texture, AnEmptyTextureEncodesToNothingWithALogLine) {
    Texture2D empty;
    LogWatch log;
    EXPECT_TRUE(empty.EncodeToPNG().empty());
    EXPECT_TRUE(log.Saw("EncodeToPNG"));
}

TEST(Texture, LoadsFilesNamedAfterThemAndFailsOnMissingOrBadOnes) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("sub/logo.png"), Pattern(3, 2).EncodeToPNG()));
    ASSERT_TRUE(WriteFileBytes(dir.File("broken.png"), Bytes("not a picture")));
    auto t = LoadTextureFile(dir.File("sub/logo.png"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "logo");
    EXPECT_EQ(t->width(), 3);
    // One file does not exist and the other does not decode; both give null and a log line naming
    // the file.
    for (const char* name : {"missing.png", "broken.png"}) {
        LogWatch log;
        EXPECT_EQ(LoadTextureFile(dir.File(name)), nullptr) << name;
        EXPECT_TRUE(log.Saw(name)) << name;
    }
}

TEST(Sprite, CoversTheTextureAndTakesItsName) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->name = "icon";
    auto whole = Sprite::Create(tex);
    EXPECT_EQ(whole->texture, tex);
    EXPECT_EQ(whole->name, "icon");
    // The rectangle stays empty and is not filled in with the texture's 4 x 4, so code reading it
    // must handle a width of 0.
    EXPECT_EQ(whole->rect.width, 0);  // empty: the whole texture
    auto part = Sprite::Create(tex, Rect{1, 1, 2, 2}, "corner");
    EXPECT_EQ(part->name, "corner");
    EXPECT_EQ(part->rect.width, 2);
}
