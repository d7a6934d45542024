// Lays text out inside a label's rectangle: line breaks, word wrapping (Chinese and Japanese
// break between any two characters, other scripts at spaces), sizes per span, alignment.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/widgets.h"

namespace engine {

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    float penX = 0, baseline = 0;  // pixels from the box's top-left corner, y down
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;  // pixels, trailing spaces left out
    float height = 0;               // of all lines, pixels
};

struct TextBox {
    float width = 0, height = 0;  // pixels
    float scale = 1;              // pixels per layout unit
    TextAnchor alignment = TextAnchor::UpperLeft;
    int emptyLineSize = 28;  // layout units: the height of a line without runs
};

// Lines as rich text yields them (sizes in layout units); each may wrap into several.
TextLayout LayoutText(FontLibrary& fonts, const std::vector<TextLine>& lines, const TextBox& box);

std::u32string DecodeUtf8(const std::string& s);
// Between these two characters a line may break without a space (either is CJK), unless
// punctuation that must stay with its neighbour forbids it.
bool BreakableBetween(char32_t before, char32_t after);

}  // namespace engine
