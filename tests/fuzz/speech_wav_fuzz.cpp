// The WAV reader of the speech endpoint: any upload is scored or refused, and a score stays
// within its bounds with one word score per word of the sentence.
#include <cctype>
#include <cmath>
#include <string>

#include "server/scoring.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

size_t Words(std::string_view sentence) {
    size_t words = 0;
    bool inside = false;
    for (char c : sentence) {
        const bool space = std::isspace(static_cast<unsigned char>(c));
        if (!space && !inside) ++words;
        inside = !space;
    }
    return words;
}

bool IsPercentage(double value) {
    return std::isfinite(value) && value >= 0 && value <= 100;
}

}  // namespace

// The first byte is the sentence's length, the sentence follows, the rest is the recording.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view input = fuzz::Text(data + 1, size - 1);
    const std::string_view sentence = input.substr(0, data[0]);
    const std::string_view wav = input.substr(sentence.size());
    const auto score = server::ScoreRecording(wav, sentence);
    if (!score) return 0;
    FUZZ_CHECK(IsPercentage(score->score));
    FUZZ_CHECK(std::isfinite(score->seconds) && score->seconds >= 0);
    FUZZ_CHECK(score->word_scores.size() == Words(sentence));
    for (double word : score->word_scores) FUZZ_CHECK(IsPercentage(word));
    return 0;
}
