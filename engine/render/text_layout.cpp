#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

bool In(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}
// Closing punctuation never starts a line; opening punctuation never ends one.
bool NoBreakBefore(char32_t c) {
    return In(c, U"，。、；：！？）」』》〉】〕”’・…—,.;:!?)]}%");
}
bool NoBreakAfter(char32_t c) {
    return In(c, U"（「『《〈【〔“‘([{");
}
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

struct Char {
    char32_t c;
    int px;  // pixel size
    Color color;
    const Glyph* glyph;
};

struct Line {
    size_t begin, end;
    int emptyPx;  // the size an empty line takes
};

int PixelSize(float size, float scale) {
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

// Appends the characters of one line of runs, each with its glyph.
void Shape(FontLibrary& fonts, const TextLine& line, float scale, std::vector<Char>& chars) {
    for (const TextRun& run : line.runs) {
        int px = PixelSize(static_cast<float>(run.size), scale);
        for (char32_t c : DecodeUtf8(run.text))
            chars.push_back({c, px, run.color, &fonts.GetGlyph(c, px)});
    }
}

float Advance(const std::vector<Char>& chars, size_t b, size_t e) {
    float w = 0;
    for (size_t i = b; i < e; ++i) w += chars[i].glyph->advance;
    return w;
}

float VisibleWidth(const std::vector<Char>& chars, const Line& line) {
    size_t e = line.end;
    while (e > line.begin && IsSpace(chars[e - 1].c)) --e;
    return Advance(chars, line.begin, e);
}

// Greedy wrapping of one paragraph [b, e): a line ends at the last break opportunity before the
// character that does not fit, or at that character when the line has none.
void WrapParagraph(const std::vector<Char>& chars, size_t b, size_t e, float maxWidth, int px,
                   std::vector<Line>& lines) {
    size_t start = b;
    size_t lastBreak = b;  // a line may end here (== start: none yet)
    float x = 0;
    for (size_t i = b; i < e; ++i) {
        float adv = chars[i].glyph->advance;
        // Spaces may hang past the edge; they are not counted in the line's width.
        while (maxWidth > 0 && i > start && !IsSpace(chars[i].c) && x + adv > maxWidth) {
            size_t cut = lastBreak > start ? lastBreak : i;
            lines.push_back({start, cut, px});
            start = lastBreak = cut;
            x = Advance(chars, start, i);
        }
        x += adv;
        // Breaks come after a run of spaces, so a wrapped line never starts with one.
        if (i + 1 < e && !IsSpace(chars[i + 1].c) &&
            (IsSpace(chars[i].c) || BreakableBetween(chars[i].c, chars[i + 1].c)))
            lastBreak = i + 1;
    }
    lines.push_back({start, e, px});
}

float Offset(float room, int step) {
    return step == 0 ? 0 : step == 1 ? room / 2 : room;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cont = static_cast<unsigned char>(s[i + k]);
            ok = (cont >> 6) == 2;
            c = (c << 6) | (cont & 0x3F);
        }
        // A broken sequence shows as the replacement character, one byte at a time.
        out.push_back(ok ? c : U'\uFFFD');
        i += ok ? len : 1;
    }
    return out;
}

bool BreakableBetween(char32_t before, char32_t after) {
    if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
    return IsCjk(before) || IsCjk(after);
}

TextLayout LayoutText(FontLibrary& fonts, const std::vector<TextLine>& source, const TextBox& box) {
    TextLayout out;
    std::vector<Char> chars;
    std::vector<Line> lines;
    int emptyPx = PixelSize(static_cast<float>(box.emptyLineSize), box.scale);
    for (const TextLine& line : source) {
        size_t b = chars.size();
        Shape(fonts, line, box.scale, chars);
        WrapParagraph(chars, b, chars.size(), box.width, emptyPx, lines);
    }

    int step = static_cast<int>(box.alignment);
    int column = step % 3, row = step / 3;
    struct Placement {
        float ascender, lineHeight;
    };
    std::vector<Placement> placements;
    for (const Line& line : lines) {
        Placement p{0, 0};
        auto grow = [&](int px) {
            FontMetrics m = fonts.Metrics(px);
            p.ascender = std::max(p.ascender, m.ascender);
            p.lineHeight = std::max(p.lineHeight, m.lineHeight);
        };
        if (line.begin == line.end) grow(line.emptyPx);
        for (size_t i = line.begin; i < line.end; ++i) grow(chars[i].px);
        placements.push_back(p);
        out.height += p.lineHeight;
    }

    float y = Offset(box.height - out.height, row);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float width = VisibleWidth(chars, line);
        out.lineWidths.push_back(width);
        float baseline = std::round(y + placements[li].ascender);
        float x = Offset(box.width - width, column);
        for (size_t i = line.begin; i < line.end; ++i) {
            out.glyphs.push_back({chars[i].glyph, x, baseline, chars[i].color});
            x += chars[i].glyph->advance;
        }
        y += placements[li].lineHeight;
    }
    return out;
}

}  // namespace engine
