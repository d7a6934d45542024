// Line breaking, sizes and alignment of labels, measured on the real font.
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Lays out short strings and checks their line breaks, baselines and pen positions. Lay parses and
// places a text, Width measures one through Lay, and Lines turns a layout back into strings. Most
// box widths come from measured text plus a little slack, not from fixed numbers, so the expected
// breaks do not hang on one font's advances. The tests of a fixture share its FontLibrary through
// these helpers, while the missing-font test makes its own because it changes the font path.
struct TextLayoutTest : ::testing::Test {
    FontLibrary fonts;

    TextLayout Lay(const std::string& text, float width,
                   TextAnchor alignment = TextAnchor::UpperLeft, float height = 1000,
                   int size = 20) {
        // The size goes to the parser and to the box alike, so text outside size tags and the box
        // agree.
        TextBox box{width, height, 1, alignment, size};
        return LayoutText(fonts, ParseRichText(text, size, Color::White()), box);
    }
    float Width(const std::string& text, int size = 20) {
        // Width 0 turns wrapping off, so the first line is the whole text up to a line break.
        return Lay(text, 0, TextAnchor::UpperLeft, 1000, size).lineWidths.at(0);
    }
    // The text of each laid-out line.
    std::vector<std::u32string> Lines(const TextLayout& layout, const std::string& text) {
        // Characters are matched to glyphs by index. This needs one glyph for each character
        // except line breaks, spaces included, and a text without tags.
        std::u32string chars;
        for (char32_t c : DecodeUtf8(text))
            if (c != U'\n' && c != U'\r') chars.push_back(c);
        std::vector<std::u32string> lines;
        // Must differ from the first glyph's baseline, or no line would be open for it. An empty
        // line has no glyph and so adds no entry.
        float lastBaseline = -1;
        for (size_t i = 0; i < layout.glyphs.size(); ++i) {
            if (layout.glyphs[i].baseline != lastBaseline) lines.emplace_back();
            lastBaseline = layout.glyphs[i].baseline;
            lines.back().push_back(chars[i]);
        }
        return lines;
    }
};

TEST_F(TextLayoutTest, FontIsFoundAndGlyphsAreCached) {
    ASSERT_FALSE(fonts.fontPath().empty());
    const Glyph& han = fonts.GetGlyph(U'漢', 24);
    EXPECT_GT(han.width, 10);
    EXPECT_GT(han.advance, 20);
    EXPECT_EQ(&fonts.GetGlyph(U'漢', 24), &han);
    // The size is part of what a cached glyph is found by.
    EXPECT_NE(&fonts.GetGlyph(U'漢', 25), &han);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenAnyCharactersLatinAtSpaces) {
    float han = Width("中");
    // At 3.5 characters wide, seven characters split 3, 3 and 1. With the comma fourth, the third
    // character moves down with it, which leaves two above. The space after "two" stays on its
    // line though the box has only one unit to spare.
    struct Case {
        std::string text;
        float width;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"一二三四五六七", han * 3.5f, {U"一二三", U"四五六", U"七"}},
        {"one two three", Width("one two") + 1, {U"one two ", U"three"}},
        // A word longer than the line is cut where it no longer fits.
        {"abcdefghij", Width("abcde") + 1, {U"abcde", U"fghij"}},
        // Closing punctuation stays with the character before it.
        {"一二三，四", han * 3.5f, {U"一二", U"三，四"}},
        {"中文English", Width("中文Eng") + 1, {U"中文", U"English"}},
        // Without a width there is no wrapping.
        {"一二三四五六七", 0, {U"一二三四五六七"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lines(Lay(c.text, c.width), c.text), c.lines);
    }
}

TEST_F(TextLayoutTest, LineBreaksAndEmptyLinesTakeALineEach) {
    TextLayout oneLine = Lay("甲", 500);
    TextLayout layout = Lay("甲\r\n乙\n\n丙", 500);
    // Four lines are laid out, but the empty one holds no glyph, so only three come back.
    EXPECT_EQ(Lines(layout, "甲乙丙"), (std::vector<std::u32string>{U"甲", U"乙", U"丙"}));
    EXPECT_NEAR(layout.height, oneLine.height * 4, 0.01);
    float step = layout.glyphs[1].baseline - layout.glyphs[0].baseline;
    EXPECT_NEAR(layout.glyphs[2].baseline - layout.glyphs[1].baseline, step * 2, 1);
}

TEST_F(TextLayoutTest, SizeTagsScaleGlyphsAndTheirLine) {
    TextLayout plain = Lay("a\nb", 500);
    TextLayout big = Lay("a<size=40>大</size>\nb", 500);
    EXPECT_NEAR(big.glyphs[1].glyph->advance, 2 * Lay("大", 500).glyphs[0].glyph->advance, 2);
    // The first line grows to the big glyph; the second moves down by as much.
    EXPECT_GT(big.glyphs[2].baseline - plain.glyphs[1].baseline, 15);
    EXPECT_EQ(big.glyphs[0].baseline, big.glyphs[1].baseline);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheBox) {
    // The shifts are measured from this layout. A block 30 high in the box of 200 would move down
    // 85 for the middle and 170 for the bottom.
    TextLayout ref = Lay("字", 300);
    float w = ref.lineWidths[0], h = ref.height;
    struct Case {
        TextAnchor anchor;
        float x, dy;  // pen x and baseline shift from upper-left
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},
        {TextAnchor::UpperCenter, (300 - w) / 2, 0},
        {TextAnchor::MiddleRight, 300 - w, (200 - h) / 2},
        {TextAnchor::LowerCenter, (300 - w) / 2, 200 - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextLayout layout = Lay("字", 300, c.anchor, 200);
        EXPECT_NEAR(layout.glyphs[0].penX, c.x, 0.01);
        EXPECT_NEAR(layout.glyphs[0].baseline - ref.glyphs[0].baseline, c.dy, 1);
    }
}

TEST_F(TextLayoutTest, BrokenUtf8ShowsReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it; the c below likewise.
    EXPECT_EQ(DecodeUtf8("a\xE4\xB8\xAD"
                         "b"),
              U"a中b");
    // A three-byte character cut after two bytes gives one replacement for each byte.
    EXPECT_EQ(DecodeUtf8("a\xE4\xB8"), U"a\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "c"),
              U"\uFFFDc");
}

TEST(FontLibraryTest, AMissingFontFileDrawsNothingAndBreaksNothing) {
    FontLibrary fonts;
    fonts.SetFontPath("/nonexistent/font.ttf");
    EXPECT_TRUE(fonts.fontPath().empty());
    EXPECT_EQ(fonts.GetGlyph(U'字', 20).width, 0);
    TextLayout layout = LayoutText(fonts, ParseRichText("字", 20, Color::White()), {100, 100, 1});
    // The blank glyph still takes its place in the layout.
    EXPECT_EQ(layout.glyphs.size(), 1u);
    fonts.SetFontPath("");
    EXPECT_FALSE(fonts.fontPath().empty());
    // Same character and size as the blank glyph above, so that one must not be served again once
    // a font is found.
    EXPECT_GT(fonts.GetGlyph(U'字', 20).width, 0);
}

}  // namespace
