/*
 * Turns results into points, grades and stars by fixed rules, and scores a recording by signal
 * level alone, without recognising any words. ScoreRecording leads the speech path: ReadWav yields
 * samples, FrameLevels reduces them to one level per frame, and CountVoiced and WordScores work on
 * those levels. The functions share no state, so the same input gives the same result.
 */
#include "server/scoring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace server {

int GamePoints(int correct_pairs, int wrong_pairs, int question_count) {
    if (question_count <= 0) return 0;
    // Matches beyond the question count earn nothing extra. With 7 of 8 matched and 2 wrong, the
    // integer division gives 700 / 8 = 87, less 10 is 77.
    int matched = std::clamp(correct_pairs, 0, question_count);
    int points = (100 * matched) / question_count - 5 * std::max(wrong_pairs, 0);
    return std::clamp(points, 0, 100);
}

std::string MissionGrade(int wrong_answers, int gradable_stages) {
    if (wrong_answers <= 0) return "A";
    // A mission without gradable stages is treated as having one, which avoids dividing by zero:
    // one wrong answer then gives 1.0, a C.
    double per_stage = static_cast<double>(wrong_answers) / std::max(gradable_stages, 1);
    if (per_stage <= 0.5) return "B";
    if (per_stage <= 1.0) return "C";
    return "D";
}

int SpeechStars(double score) {
    if (score >= 85) return 3;
    if (score >= 70) return 2;
    if (score >= 50) return 1;
    return 0;
}

double ExpectedSpeechSeconds(std::string_view sentence) {
    double seconds = 0.3;
    for (size_t i = 0; i < sentence.size();) {
        auto lead = static_cast<unsigned char>(sentence[i]);
        // The lead byte tells the length of a UTF-8 character. Two-byte characters, such as
        // accented letters, add no time; a character cut off at the end only carries `i` past the
        // size and ends the loop.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead < 0x80) {
            if (std::isalnum(lead)) seconds += 0.075;
        } else if (length >= 3) {
            seconds += 0.25;  // CJK ideographs and kana are three bytes or more in UTF-8
        }
        i += length;
    }
    return std::max(seconds, 0.5);
}

namespace {

uint32_t Le32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // the build targets little-endian machines only
}
uint16_t Le16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

// Walks the chunks after the 12-byte RIFF header and returns at the first "data" chunk. "fmt "
// must come before it: until then `bits` is 0 and the data is refused.
std::optional<Pcm> ReadWav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    Pcm pcm;
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(pos, 4);
        size_t size = Le32(bytes.data() + pos + 4);
        size_t body = pos + 8;
        // A chunk may claim more bytes than the file holds; a recording cut short then yields the
        // frames that are there.
        size_t available = std::min(size, bytes.size() - body);
        if (id == "fmt " && available >= 16) {
            if (Le16(bytes.data() + body) != 1) return std::nullopt;  // PCM only
            pcm.channels = Le16(bytes.data() + body + 2);
            pcm.rate = static_cast<int>(Le32(bytes.data() + body + 4));
            bits = Le16(bytes.data() + body + 14);
        } else if (id == "data") {
            if (bits != 16 || pcm.channels < 1 || pcm.rate < 1) return std::nullopt;
            size_t frame_bytes = 2 * static_cast<size_t>(pcm.channels);
            size_t frames = available / frame_bytes;
            pcm.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f)
                pcm.samples[f] =
                    static_cast<int16_t>(Le16(bytes.data() + body + f * frame_bytes)) / 32768.0f;
            return pcm;
        }
        // RIFF pads chunks to an even length: a chunk of 5 bytes is followed by one filler byte.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

std::vector<double> FrameLevels(const Pcm& pcm) {
    // At 16000 samples a second a frame is 320 samples. The minimum of 1 keeps the loop below
    // advancing at rates under 50.
    size_t frame = std::max<size_t>(1, static_cast<size_t>(pcm.rate * kFrameSeconds));
    std::vector<double> levels;
    for (size_t start = 0; start + frame <= pcm.samples.size(); start += frame) {
        double sum = 0;
        for (size_t i = start; i < start + frame; ++i) sum += pcm.samples[i] * pcm.samples[i];
        levels.push_back(std::sqrt(sum / frame));
    }
    return levels;
}

namespace {

// 0 for speech at -40 dBFS or softer, 1 from -15 dBFS up.
double Loudness(double mean_rms) {
    // The floor keeps log10 away from zero. An RMS of 0.1 is -20 dB, which gives 20 / 25 = 0.8.
    double db = 20 * std::log10(std::max(mean_rms, 1e-9));
    return std::clamp((db + 40) / 25, 0.0, 1.0);
}

double OneDecimal(double value) {
    return std::round(value * 10) / 10;
}

// Counts runs between white space, so a Chinese sentence written without spaces is one word.
size_t CountWords(std::string_view sentence) {
    size_t words = 0;
    bool inside = false;
    for (char c : sentence) {
        bool space = std::isspace(static_cast<unsigned char>(c));
        if (!space && !inside) ++words;
        inside = !space;
    }
    return words;
}

struct Voiced {
    size_t frames = 0;
    double rms_sum = 0;
    // Loudness moves the weight only between 0.6 and 1; a mean RMS of 0.1 gives 0.6 + 0.4 * 0.8 =
    // 0.92.
    double Weight() const { return frames ? 0.6 + 0.4 * Loudness(rms_sum / frames) : 0; }
};

Voiced CountVoiced(const std::vector<double>& levels, size_t begin, size_t end) {
    Voiced voiced;
    for (size_t i = begin; i < end; ++i)
        if (levels[i] >= kVoicedRms) {
            ++voiced.frames;
            voiced.rms_sum += levels[i];
        }
    return voiced;
}

// Each word is given an equal share of the span from the first to the last voiced frame.
std::vector<double> WordScores(const std::vector<double>& levels, size_t words) {
    std::vector<double> scores(words, 0.0);
    auto first =
        std::find_if(levels.begin(), levels.end(), [](double l) { return l >= kVoicedRms; });
    if (first == levels.end() || words == 0) return scores;
    auto last =
        std::find_if(levels.rbegin(), levels.rend(), [](double l) { return l >= kVoicedRms; });
    size_t begin = first - levels.begin();
    // `rend() - last` is the index just past the last voiced frame. With frames 10 to 39 voiced,
    // the span is 30 and three words get 10 frames each.
    size_t span = (levels.rend() - last) - begin;
    for (size_t w = 0; w < words; ++w) {
        size_t from = begin + span * w / words;
        // With fewer frames than words a share can be empty; it is widened to one frame, which
        // neighbouring words may then share, and the division below never meets zero.
        size_t to = std::max(from + 1, begin + span * (w + 1) / words);
        Voiced part = CountVoiced(levels, from, std::min(to, levels.size()));
        scores[w] = OneDecimal(100.0 * part.frames / (to - from) * part.Weight());
    }
    return scores;
}

}  // namespace

std::optional<SpeechScore> ScoreRecording(std::string_view wav, std::string_view sentence) {
    auto pcm = ReadWav(wav);
    if (!pcm) return std::nullopt;
    auto levels = FrameLevels(*pcm);
    Voiced voiced = CountVoiced(levels, 0, levels.size());

    SpeechScore result;
    result.seconds = static_cast<double>(pcm->samples.size()) / pcm->rate;
    double spoken = voiced.frames * kFrameSeconds;
    double expected = ExpectedSpeechSeconds(sentence);
    // Speaking too long costs as much as too briefly: 0.9 s spoken where 0.675 s is expected gives
    // 75, times a weight of 0.92 is 69. Silence keeps the score at 0.
    if (voiced.frames > 0)
        result.score = OneDecimal(100 * std::min(spoken, expected) / std::max(spoken, expected) *
                                  voiced.Weight());
    result.word_scores = WordScores(levels, CountWords(sentence));
    return result;
}

}  // namespace server
