/*
 * Checks that AudioClip sizes its interleaved samples from frames times channels, refuses
 * impossible shapes, and copies data at a frame offset with wrap-around.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/media_test_support.h"

using namespace engine;
using media_test::LogWatch;

TEST(AudioClip, CreateSizesTheDataAndRefusesImpossibleClips) {
    auto clip = AudioClip::Create("c", 8000, 2, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->data.size(), 16000u);
    EXPECT_EQ(clip->samples(), 8000);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_NE(AudioClip::Create("empty", 0, 1, 8000), nullptr);
    for (auto [len, ch, freq] : {std::tuple{-1, 1, 8000}, {10, 0, 8000}, {10, 1, 0}}) {
        LogWatch log;
        EXPECT_EQ(AudioClip::Create("bad", len, ch, freq), nullptr);
        EXPECT_TRUE(log.Saw("AudioClip.Create"));
    }
}

TEST(AudioClip, GetAndSetDataWrapAroundTheEnd) {
    auto clip = AudioClip::Create("c", 4, 2, 8000);
    ASSERT_TRUE(clip->SetData({1, 2, 3, 4, 5, 6}, 2));  // frames 2, 3, then 0
    EXPECT_EQ(clip->data, (std::vector<float>{5, 6, 0, 0, 1, 2, 3, 4}));
    std::vector<float> out(4);
    ASSERT_TRUE(clip->GetData(out, 3));
    // Frame 3 is data 6 and 7 (3, 4); the second frame wraps to data 0 and 1 (5, 6).
    EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6}));
}

TEST(AudioClip, OffsetsOutsideTheClipFailWithALogLine) {
    auto clip = AudioClip::Create("c", 4, 1, 8000);
    auto empty = AudioClip::Create("e", 0, 1, 8000);
    std::vector<float> out(2, 7.0f);
    // Offset 4 is one past the last frame of the four-frame clip, and the empty clip has no frame
    // to start at, so neither wraps.
    for (auto* c : {clip.get(), empty.get()})
        for (int offset : {-1, 4}) {
            LogWatch log;
            EXPECT_FALSE(c->GetData(out, offset));
            EXPECT_FALSE(c->SetData(out, offset));
            EXPECT_TRUE(log.Saw("outside clip"));
        }
    // The 7s show that a refused read leaves the caller's buffer as it was.
    EXPECT_EQ(out, (std::vector<float>{7, 7}));
}
