// Words of a sentence as the sentence-order stage builds them.
#pragma once
#include <string>

namespace app {

// The word with its first letter (a code point) in upper case: "élan" is "Élan", "is" is "Is";
// letters without a capital (Chinese, digits) stay as they are. Covers ASCII, Latin-1, Latin
// Extended-A, basic Greek and Cyrillic.
std::string CapitalizeFirst(const std::string& word);

}  // namespace app
