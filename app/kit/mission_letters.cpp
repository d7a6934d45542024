/*
 * Cuts a word into its UTF-8 sequences and shuffles such pieces by random swaps.
 */
#include "app/kit/mission_letters.h"

#include <utility>

#include "engine/app/application.h"

namespace app {

namespace {
// Bytes of the UTF-8 sequence led by `lead`; a stray byte stands alone.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::vector<std::string> SplitLetters(const std::string& word) {
    std::vector<std::string> letters;
    size_t i = 0;
    while (i < word.size()) {
        size_t length = SequenceLength(static_cast<unsigned char>(word[i]));
        // Starts one past i, so each pass consumes at least one byte. The scan stops early at a
        // byte that is no continuation, so a cut-off sequence becomes a shorter piece and no byte
        // is lost.
        size_t end = i + 1;
        while (end < word.size() && end < i + length &&
               IsContinuation(static_cast<unsigned char>(word[end])))
            ++end;
        letters.push_back(word.substr(i, end - i));
        i = end;
    }
    return letters;
}

size_t PickIndex(size_t count) {
    // For 3 the draw runs from 0 to 2.9 and truncates to 0, 1 or 2; the 0.1 keeps it from reaching
    // 3.
    return static_cast<size_t>(engine::Random::Range(0.0f, static_cast<float>(count) - 0.1f));
}

void ShuffleLetters(std::vector<std::string>& letters) {
    // An empty list makes no pass, so PickIndex never gets 0 here.
    for (size_t swap = 0; swap < 5 * letters.size(); ++swap) {
        const size_t a = PickIndex(letters.size());
        const size_t b = PickIndex(letters.size());
        std::swap(letters[a], letters[b]);
    }
}

}  // namespace app
