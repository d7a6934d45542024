/*
 * Capitalises a word's first letter with its own UTF-8 decoding and case rules, independent of the
 * locale. CapitalizeFirst takes the first letter from SplitLetters, Decode turns it into a code
 * point, Upper maps that to its capital and Encode writes it back as bytes. A word that is empty,
 * starts with a broken sequence or has no capital in these rules comes back unchanged.
 */
#include "app/mission/mission_sentence.h"

#include <vector>

#include "app/kit/mission_letters.h"

namespace app {

namespace {

// The code point of one whole UTF-8 letter; -1 for a stray or cut sequence (a lead byte
// whose sequence is longer than the letter it leads).
long Decode(const std::string& letter) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(letter[i]); };
    switch (letter.size()) {
        case 1:
            return byte(0) < 0x80 ? byte(0) : -1;
        case 2:
            if ((byte(0) & 0xE0) != 0xC0) return -1;
            // For é, bytes C3 A9, this gives 0x03 << 6 | 0x29 = 0xE9.
            return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            if ((byte(0) & 0xF0) != 0xE0) return -1;
            return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        case 4:
            if ((byte(0) & 0xF8) != 0xF0) return -1;
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                   (byte(3) & 0x3F);
        default:
            return -1;
    }
}

// Takes code points from 0 up; Decode's -1 would fall into the one-byte branch, so the caller must
// reject it first.
std::string Encode(long cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool In(long cp, long first, long last) {
    return cp >= first && cp <= last;
}

long Upper(long cp) {
    if (In(cp, 'a', 'z')) return cp - 0x20;
    // 0xF7 is the division sign, which sits among the small letters and has no capital.
    if (In(cp, 0xE0, 0xFE) && cp != 0xF7) return cp - 0x20;
    if (cp == 0xFF) return 0x178;
    // Latin Extended-A pairs its cases: the capital first, except in two runs.
    if ((In(cp, 0x100, 0x137) || In(cp, 0x14A, 0x177)) && cp % 2 == 1) return cp - 1;
    // In these two runs the capital is the odd one: 0x13A becomes 0x139.
    if ((In(cp, 0x139, 0x148) || In(cp, 0x179, 0x17E)) && cp % 2 == 0) return cp - 1;
    // 0x3C2 is the final sigma; subtracting 0x20 would give 0x3A2, which is no letter.
    if (In(cp, 0x3B1, 0x3C9) && cp != 0x3C2) return cp - 0x20;
    if (In(cp, 0x430, 0x44F)) return cp - 0x20;
    if (In(cp, 0x450, 0x45F)) return cp - 0x50;
    return cp;
}

}  // namespace

std::string CapitalizeFirst(const std::string& word) {
    const std::vector<std::string> letters = SplitLetters(word);
    if (letters.empty()) return word;
    const long cp = Decode(letters.front());
    if (cp < 0) return word;
    const long upper = Upper(cp);
    if (upper == cp) return word;
    // The rest is cut by the old letter's byte length, not by one byte, so a multi-byte first
    // letter is replaced whole.
    return Encode(upper) + word.substr(letters.front().size());
}

}  // namespace app
