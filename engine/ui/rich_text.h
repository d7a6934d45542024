// Rich text of text labels: styled runs on lines.
//
// Tags: <size=N>...</size> (N whole, in font units) and <color=C>...</color> with C as #RRGGBB,
// #RRGGBBAA (hex, either case) or one of the colour names aqua, black, blue, brown, cyan,
// darkblue, fuchsia, green, grey, lightblue, lime, magenta, maroon, navy, olive, orange,
// purple, red, silver, teal, white, yellow. Tags nest. A tag applies only when its end tag
// follows; tags still open when an enclosing tag ends, stray end tags, and unknown or malformed
// tags stay in the text as written. Line breaks are "\r\n" and "\n"; styles carry on across
// them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
    std::string text;  // UTF-8, never empty, no line breaks
    int size = 0;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// One line's runs, left to right; adjacent runs differ in style. An empty line has no runs.
struct TextLine {
    std::vector<TextRun> runs;
    bool operator==(const TextLine&) const = default;
};

// Splits the text into lines of runs. Outside tags the runs have baseSize and baseColor. With
// richText false only the line breaks are read; tags are plain text.
std::vector<TextLine> ParseRichText(std::string_view text, int baseSize, Color baseColor,
                                    bool richText = true);

// The text as it reads on screen: the runs without their tags, lines joined by "\n".
std::string PlainText(std::string_view text, bool richText = true);

}  // namespace engine
