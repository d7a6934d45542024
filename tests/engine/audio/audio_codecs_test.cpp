/*
 * Exercises the MP3 decoder, the WAV encoder and decoder, and the call that picks between the
 * formats by content. MP3 results are measured against fixtures of known pure tones, by peak and
 * by zero crossings. The WAV tests check the encoder's bytes against a fixed 44-byte header, then
 * feed its output, whole or altered, to the decoder. Undecodable input must give a null clip and
 * an error that names the function, in the log or in a string the caller passes.
 */
#include "engine/audio/audio_codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/engine/audio/media_test_support.h"

using namespace engine;
using namespace media_test;

namespace {
// Reads n bytes, lowest first, by starting at the highest and shifting: the bytes 40 1F in hex
// become 1F40, or 8000. n may be at most 4, as v holds 32 bits, and the bytes must exist, as the
// index is not checked.
uint32_t LE(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// Samples follow the 44-byte header, two bytes each. The cast brings back the sign: 49153 as
// unsigned becomes -16383.
int16_t SampleAt(const std::vector<uint8_t>& wav, size_t i) {
    return static_cast<int16_t>(LE(wav, 44 + 2 * i, 2));
}

// Sign changes of one channel, two per cycle of a pure tone.
int ZeroCrossings(const AudioClip& clip, int channel) {
    int crossings = 0;
    for (int i = 1; i < clip.samples(); ++i) {
        float a = clip.data[(i - 1) * clip.channels + channel];
        float b = clip.data[i * clip.channels + channel];
        // Zero counts as positive, so a sample that lands on exactly 0 between two signs gives one
        // crossing, not two.
        if ((a < 0) != (b < 0)) ++crossings;
    }
    return crossings;
}
}  // namespace

struct Mp3Case {
    const char* file;
    int channels;
    int frequency;
    int sourceSamples;  // sample frames of the sound the fixture was encoded from
    float toneHz;
};

class Mp3DecodeTest : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3DecodeTest, DecodesChannelsRateLengthAndSignal) {
    const Mp3Case& c = GetParam();
    auto clip = DecodeMP3(ReadFixture(c.file), "fixture");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "fixture");
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->frequency, c.frequency);
    // The encoder's delay and padding are trimmed by its gapless header: exactly the source.
    EXPECT_EQ(clip->samples(), c.sourceSamples);
    float peak = 0;
    for (float v : clip->data) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5f, 0.1f);  // encoded at -6 dB
    // The 440 Hz fixture lasts 11025 / 44100 = 0.25 s, so about 220 crossings make 110 cycles, and
    // 110 / 0.25 gives 440. The 5% margin absorbs crossings missed at the ends.
    float measuredHz = ZeroCrossings(*clip, 0) / 2.0f / clip->length();
    EXPECT_NEAR(measuredHz, c.toneHz, c.toneHz * 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Mp3DecodeTest,
    ::testing::Values(Mp3Case{"tone_440hz_stereo_44100.mp3", 2, 44100, 11025, 440},
                      Mp3Case{"tone_1000hz_mono_22050.mp3", 1, 22050, 11025, 1000}));

TEST(Mp3DecodeFailure, UndecodableBytesGiveNothingAndALogLine) {
    auto mp3 = ReadFixture("tone_440hz_stereo_44100.mp3");
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", Bytes("<html><body>404 Not Found</body></html>")},
        {"first bytes of an mp3", std::vector<uint8_t>(mp3.begin(), mp3.begin() + 3)},
        {"png", ReadFixture("red_16x8.jpg")},
    };
    for (const auto& [what, bytes] : cases) {
        LogWatch log;
        EXPECT_EQ(DecodeMP3(bytes, "broken"), nullptr) << what;
        EXPECT_TRUE(log.Saw("DecodeMP3: 'broken'")) << what;
    }
}

TEST(Mp3DecodeFailure, ReportsIntoTheGivenStringInsteadOfTheLog) {
    LogWatch log;
    std::string error;
    EXPECT_EQ(DecodeMP3(Bytes("nothing here"), "x", &error), nullptr);
    EXPECT_NE(error.find("DecodeMP3"), std::string::npos);
    // A caller that passes a string gets the error there, and the log must stay as it was.
    EXPECT_EQ(log.Count(), 0u);
}

TEST(Mp3Decode, ATruncatedFileKeepsTheFramesBeforeTheCut) {
    auto mp3 = ReadFixture("tone_440hz_stereo_44100.mp3");
    auto whole = DecodeMP3(mp3, "whole");
    mp3.resize(mp3.size() / 2);
    auto half = DecodeMP3(mp3, "half");
    ASSERT_NE(half, nullptr);
    EXPECT_GT(half->samples(), 0);
    EXPECT_LT(half->samples(), whole->samples());
}

TEST(WavEncode, WritesTheCanonicalHeaderAndTruncatedSamples) {
    auto clip = AudioClip::Create("RecordedSound", 20000, 1, 8000);  // 2.5 s at 8000 Hz
    clip->data[0] = 0.5f;
    clip->data[1] = -0.5f;
    clip->data[2] = 1.0f;
    clip->data[3] = -1.0f;
    clip->data[4] = 1.5f;      // out of range: clamped
    clip->data[5] = 0.99999f;  // 32766.67 truncates to 32766
    auto wav = EncodeWAV(*clip);
    ASSERT_EQ(wav.size(), 44u + 40000u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 40044 - 8 = 40036.
    EXPECT_EQ(LE(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LE(wav, 16, 4), 16u);
    EXPECT_EQ(LE(wav, 20, 2), 1u);      // PCM
    EXPECT_EQ(LE(wav, 22, 2), 1u);      // channels
    EXPECT_EQ(LE(wav, 24, 4), 8000u);   // rate
    EXPECT_EQ(LE(wav, 28, 4), 16000u);  // byte rate
    EXPECT_EQ(LE(wav, 32, 2), 2u);      // block align
    EXPECT_EQ(LE(wav, 34, 2), 16u);     // bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(LE(wav, 40, 4), 40000u);
    // Samples are scaled by 32767 and cut toward zero, so 0.5 (16383.5) gives 16383 and -0.5 gives
    // -16383. The final 0 is a sample the test left unset.
    const std::vector<int16_t> expected = {16383, -16383, 32767, -32767, 32767, 32766, 0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(SampleAt(wav, i), expected[i]) << i;
}

TEST(WavDecode, ReadsBackWhatWasEncodedStereoIncluded) {
    auto clip = AudioClip::Create("stereo", 100, 2, 22050);
    for (size_t i = 0; i < clip->data.size(); ++i) clip->data[i] = std::sin(0.1f * i) * 0.8f;
    auto back = DecodeWAV(EncodeWAV(*clip), "back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->frequency, 22050);
    ASSERT_EQ(back->samples(), 100);
    // Cutting to 16 bits loses up to one step of about 1/32767, so two steps are allowed.
    for (size_t i = 0; i < clip->data.size(); ++i)
        EXPECT_NEAR(back->data[i], clip->data[i], 2.0f / 32768) << i;
}

TEST(WavDecode, SkipsChunksItDoesNotKnowAndOddPadding) {
    auto clip = AudioClip::Create("c", 3, 1, 8000);
    clip->data = {0.25f, -0.25f, 0.5f};
    auto wav = EncodeWAV(*clip);
    // A LIST chunk of odd size (padded to even) between the format and the data.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the 16-byte format chunk ends (12 + 8 + 16). The LIST chunk says size 3
    // but takes 4 bytes, so a reader that moves on by 3 would look for the next tag one byte
    // early.
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    auto back = DecodeWAV(wav, "c");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->samples(), 3);
    EXPECT_NEAR(back->data[2], 0.5f, 1e-3f);
}

TEST(WavDecode, RefusesWhatItCannotRead) {
    auto clip = AudioClip::Create("c", 10, 1, 8000);
    auto wav = EncodeWAV(*clip);
    auto eightBit = wav;
    // Byte 34 is the low byte of the bits-per-sample field, so 16 becomes 8.
    eightBit[34] = 8;
    // These 36 bytes hold the RIFF header and the format chunk, and stop just before the data tag.
    auto noData = std::vector<uint8_t>(wav.begin(), wav.begin() + 36);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"not riff", Bytes("RIFX0000WAVEfmt ")},
        {"8-bit samples", eightBit},
        {"no data chunk", noData},
        {"header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 12)},
    };
    for (const auto& [what, bytes] : cases) {
        LogWatch log;
        EXPECT_EQ(DecodeWAV(bytes, "bad"), nullptr) << what;
        EXPECT_TRUE(log.Saw("DecodeWAV: 'bad'")) << what;
    }
}

TEST(DecodeAudio, TellsWavFromMp3ByContent) {
    auto clip = AudioClip::Create("c", 10, 1, 8000);
    // The names w and m give no hint of the format, so the bytes have to decide.
    auto wav = DecodeAudio(EncodeWAV(*clip), "w");
    auto mp3 = DecodeAudio(ReadFixture("tone_1000hz_mono_22050.mp3"), "m");
    ASSERT_NE(wav, nullptr);
    ASSERT_NE(mp3, nullptr);
    EXPECT_EQ(wav->frequency, 8000);
    EXPECT_EQ(mp3->frequency, 22050);
}
