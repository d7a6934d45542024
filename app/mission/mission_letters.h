// Letters of a word as the pupil sees them: one Unicode code point each, kept as its UTF-8
// bytes, so that a tile never holds half of a Chinese character or an accented letter.
#pragma once
#include <string>
#include <vector>

namespace app {

std::vector<std::string> SplitLetters(const std::string& word);
// Swaps 5 x n pairs of entries, each index drawn from the app's one random source.
void ShuffleLetters(std::vector<std::string>& letters);

}  // namespace app
