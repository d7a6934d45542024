/*
 * Makes the demo's sounds as PCM samples, encodes them to MP3 and measures MP3 data by decoding
 * it. A recipe carries a function that builds its samples on demand, either by adding sine waves
 * for a melody or by running espeak-ng for each utterance and appending the WAV it returns. All
 * sources append to one mono 16-bit buffer at kSampleRate, which is the layout the lame call
 * declares, so a change of rate or format must be made in both places.
 */
#include "tools/democontent/sounds.h"

#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/democontent/process.h"

namespace democontent {
namespace {

struct Timbre {
    std::vector<float> harmonics;  // amplitude of each multiple of the base frequency
    // Exponent of the fade: at 5, a note is down to about 17% after 0.35 s, since exp(-1.75) is
    // 0.174.
    float decayPerSecond;
};
const Timbre kBell{{1.0f, 0.45f, 0.2f, 0.08f}, 5.0f};
// The zeros silence the even multiples; the odd ones fall off roughly as 1/k, which gives the
// harsher tone.
const Timbre kBuzz{{1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f}, 2.5f};

struct Note {
    float frequency;
    float seconds;
};

void appendNote(Pcm& pcm, const Note& note, const Timbre& timbre) {
    const int count = static_cast<int>(note.seconds * kSampleRate);
    // Ramps of 5 ms and 10 ms: at 22050 Hz, 110 and 220 samples. Without them a note would start
    // or stop abruptly and click.
    const int attack = kSampleRate / 200, release = kSampleRate / 100;
    float norm = 0;
    for (float a : timbre.harmonics) norm += a;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kSampleRate;
        float envelope = std::exp(-t * timbre.decayPerSecond);
        if (i < attack) envelope *= float(i) / attack;
        if (count - i < release) envelope *= float(count - i) / release;
        float value = 0;
        for (size_t k = 0; k < timbre.harmonics.size(); ++k)
            value += timbre.harmonics[k] *
                     std::sin(2 * std::numbers::pi_v<float> * note.frequency * (k + 1) * t);
        // Dividing by the sum of the amplitudes keeps the wave within -1 to 1, so samples stay
        // within 16000 either way and fit int16_t whatever the timbre.
        pcm.samples.push_back(static_cast<int16_t>(std::lround(value / norm * envelope * 16000)));
    }
}

// The notes are moved into the function but the timbre is held by reference, so it must outlive
// the recipe, as the namespace-level kBell and kBuzz do. A temporary would dangle.
std::function<Pcm()> melody(std::vector<Note> notes, const Timbre& timbre) {
    return [notes = std::move(notes), &timbre] {
        Pcm pcm;
        for (const Note& note : notes) appendNote(pcm, note, timbre);
        return pcm;
    };
}

void appendSilence(Pcm& pcm, float seconds) {
    pcm.samples.insert(pcm.samples.end(), static_cast<size_t>(seconds * kSampleRate), 0);
}

uint32_t readLe32(const uint8_t* p) {
    // The top byte is widened to unsigned first; shifted as an int, a value of 0x80 or more would
    // reach the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// espeak-ng streams a WAV whose chunk sizes are placeholders: the data runs to the end.
void appendWav(Pcm& pcm, const Bytes& wav) {
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) || std::memcmp(&wav[8], "WAVE", 4))
        throw ToolError("espeak-ng did not produce a WAV stream");
    size_t pos = 12;
    bool formatOk = false;
    // A chunk starts with a four-byte tag and a four-byte size; the loop runs only while a whole
    // header is left.
    while (pos + 8 <= wav.size()) {
        const uint8_t* chunk = &wav[pos];
        const uint32_t size = readLe32(chunk + 4);
        // Eight header bytes plus the 16 of the basic format fields. Accepted are PCM (1), one
        // channel, kSampleRate and 16 bits, because the samples are appended without any
        // conversion.
        if (!std::memcmp(chunk, "fmt ", 4) && pos + 24 <= wav.size()) {
            formatOk = readLe16(chunk + 8) == 1 && readLe16(chunk + 10) == 1 &&
                       readLe32(chunk + 12) == kSampleRate && readLe16(chunk + 22) == 16;
        } else if (!std::memcmp(chunk, "data", 4)) {
            if (!formatOk) throw ToolError("espeak-ng produced an unexpected WAV format");
            // Ignores the chunk's size and reads to the end of the stream; an odd last byte is
            // dropped.
            for (size_t i = pos + 8; i + 1 < wav.size(); i += 2)
                pcm.samples.push_back(static_cast<int16_t>(readLe16(&wav[i])));
            return;
        }
        // RIFF pads chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    throw ToolError("espeak-ng produced no audio data");
}

const std::string kEnglish = "en-us", kMandarin = "cmn-latn-pinyin";

// Words per minute: English slow and clear for learners; Mandarin syllables at the pace of a
// teacher reading aloud (espeak-ng's Mandarin drags at the English pace).
std::string speedOf(const std::string& voice) {
    return voice == kMandarin ? "170" : "130";
}

void appendSpeech(Pcm& pcm, const Utterance& utterance) {
    // The text is a single argument and no shell is involved, so its quotes and punctuation need
    // no escaping.
    appendWav(pcm, runOrThrow({"espeak-ng", "-v", utterance.voice, "-s", speedOf(utterance.voice),
                               "--stdout", utterance.text}));
}

// Each utterance in turn, with a short pause between them.
SoundRecipe speech(std::string path, std::vector<Utterance> utterances) {
    // Captures a copy, because the original list is moved into the recipe below.
    auto make = [utterances] {
        Pcm pcm;
        for (size_t i = 0; i < utterances.size(); ++i) {
            if (i > 0) appendSilence(pcm, 0.3f);
            appendSpeech(pcm, utterances[i]);
        }
        return pcm;
    };
    return {std::move(path), std::move(make), std::move(utterances)};
}

// A dictionary word: in English, then in Mandarin.
SoundRecipe spokenWord(const std::string& path, const std::string& english,
                       const std::string& chinese) {
    return speech(path, {{kEnglish, english}, {kMandarin, chinese}});
}

// A sentence of the school's content: the Chinese text, then the English one.
SoundRecipe bilingual(const std::string& path, const std::string& chinese,
                      const std::string& english) {
    return speech(path, {{kMandarin, chinese}, {kEnglish, english}});
}

}  // namespace

const std::vector<SoundRecipe>& soundSpecs() {
    // Building the table runs no encoder; speech and tones are made only when a recipe's function
    // is called. Melodies leave the utterance list empty.
    static const std::vector<SoundRecipe> recipes = {
        spokenWord("dict/apple.mp3", "apple", "蘋果"),
        spokenWord("dict/book.mp3", "book", "書"),
        spokenWord("dict/tree.mp3", "tree", "樹"),
        spokenWord("dict/cat.mp3", "cat", "貓"),
        {"audio/right.mp3", melody({{880.0f, 0.12f}, {1318.5f, 0.35f}}, kBell), {}},
        {"audio/wrong.mp3", melody({{233.1f, 0.2f}, {174.6f, 0.4f}}, kBuzz), {}},
        {"audio/pass.mp3",
         melody({{523.3f, 0.13f}, {659.3f, 0.13f}, {784.0f, 0.13f}, {1046.5f, 0.6f}}, kBell),
         {}},
        // The panorama teacher's greeting.
        bilingual("audio/hint1.mp3", "早安！歡迎來到我們的學校。",
                  "Good morning! Welcome to our school."),
        // The sentences a pupil reads or says aloud: only the English the pupil repeats.
        speech("audio/hint2.mp3", {{kEnglish, "Plants need water and sunlight."}}),
        speech("audio/welcome.mp3", {{kEnglish, "Welcome to our school."}}),
        bilingual("audio/lab_welcome.mp3", "歡迎來到自然實驗室！今天我們要認識植物。",
                  "Welcome to the science lab! Today we learn about plants."),
        bilingual("audio/flower.mp3", "花。蜜蜂最喜歡拜訪花。",
                  "A flower. Bees love to visit flowers."),
        bilingual("audio/clock.mp3", "時鐘告訴我們現在幾點。", "A clock tells us the time."),
        bilingual("audio/bench.mp3", "長椅。在公園裡可以坐下來休息。",
                  "A bench. You can sit and rest on it in the park."),
        bilingual("audio/cat.mp3", "喵！你好，我是小貓。", "Meow! Hello, I am a little cat."),
    };
    return recipes;
}

void requireSoundTools() {
    requireExecutable("lame", "lame");
    requireExecutable("espeak-ng", "espeak-ng");
}

Bytes encodeMp3(const Pcm& pcm) {
    // Writes the low byte first whatever the host's byte order, to match --little-endian: -2
    // becomes FE FF.
    Bytes raw(pcm.samples.size() * 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const auto v = static_cast<uint16_t>(pcm.samples[i]);
        raw[2 * i] = static_cast<uint8_t>(v & 0xFF);
        raw[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    // Raw input has no header, so rate (in kHz), width, sign, byte order and mono mode must all be
    // given here. The two dashes mean standard input and standard output.
    return runOrThrow({"lame", "--quiet", "-r", "-s", "22.05", "--bitwidth", "16", "--signed",
                       "--little-endian", "-m", "m", "-b", "48", "-", "-"},
                      raw);
}

std::optional<double> decodeMp3Seconds(const Bytes& bytes, std::string* error) {
    int status = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &status);
    if (!handle) {
        *error = mpg123_plain_strerror(status);
        return std::nullopt;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_open_feed(handle);
    // The whole file is fed at once, so a later request for more data means that the input is used
    // up.
    mpg123_feed(handle, bytes.data(), bytes.size());
    long rate = 0;
    int channels = 0, encoding = 0;
    size_t frameBytes = 0, decodedBytes = 0;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        decodedBytes += done;
        // Reported when the stream's format becomes known, before its samples are counted; it is
        // not an error, so reading goes on.
        if (status == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle, &rate, &channels, &encoding);
            frameBytes = static_cast<size_t>(channels) * mpg123_encsize(encoding);
        } else if (status != MPG123_OK) {
            break;
        }
    }
    const bool ended = status == MPG123_NEED_MORE || status == MPG123_DONE;
    // The message must be fetched before the handle is deleted.
    if (!ended) *error = mpg123_strerror(handle);
    mpg123_delete(handle);
    if (!ended) return std::nullopt;
    // Input without any audio can also end normally; this keeps the division below from a zero
    // divisor.
    if (rate <= 0 || frameBytes == 0 || decodedBytes == 0) {
        *error = "no MPEG audio frames";
        return std::nullopt;
    }
    // A frame is one sample for each channel: 44100 bytes of 16-bit mono are 22050 frames, or 1.0
    // s at 22050 Hz.
    return double(decodedBytes / frameBytes) / rate;
}

}  // namespace democontent
