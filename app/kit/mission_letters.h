// Letters of a word as the pupil sees them: one Unicode code point each, kept as its UTF-8
// bytes, so that a tile never holds half of a Chinese character or an accented letter.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace app {

std::vector<std::string> SplitLetters(const std::string& word);
// An index below `count` (at least 1) from the app's one random source, drawn as the letter
// stages always draw them: the whole part of a number between 0 and count - 0.1.
size_t PickIndex(size_t count);
// Swaps 5 x n pairs of entries, each index drawn by PickIndex.
void ShuffleLetters(std::vector<std::string>& letters);

}  // namespace app
