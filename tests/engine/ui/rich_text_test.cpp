/*
 * Checks how marked-up text becomes lines of runs, each run holding text, size and colour, and how
 * PlainText reduces the same markup to a bare string. Most cases sit in one table of source and
 * expected runs; the rest cover the mode that ignores tags and very long input. Throughout, markup
 * that does not form a complete, valid tag pair must survive as ordinary text.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The style outside all tags. The "tag with no effect merges" case writes this size literally as
// 28, so the two must change together.
constexpr int kBase = 28;
constexpr Color kWhite = Color::White();
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 1, 0, 1};

using Lines = std::vector<std::vector<TextRun>>;

struct RichCase {
    const char* name;
    std::string source;
    Lines expected;
};

// Keeps only the runs of each parsed line. An empty line stays as an empty entry, so the line
// count is compared too.
Lines Parse(const std::string& s, bool rich = true) {
    Lines out;
    for (auto& line : ParseRichText(s, kBase, kWhite, rich)) out.push_back(line.runs);
    return out;
}

TEST(RichTextTest, ParsesTagsAndLineBreaksIntoStyledRuns) {
    // The last two hex digits of the eight-digit colour are alpha: 80 is 128, hence 128 / 255.
    const Color halfRed{1, 0, 0, 128 / 255.0f};
    const Color green{0, 1, 0, 1};
    // A tag counts only with a readable value and an end tag of its own kind; an end tag brings
    // back the style around the pair. In "left open inside", the colour's end tag closes past the
    // open size tag, which then stays as red text.
    const RichCase cases[] = {
        {"plain", "abc", {{{"abc", kBase, kWhite}}}},
        {"empty", "", {{}}},
        {"title",
         "Sorvanta\r\n<size=36>云端在线版</size>",
         {{{"Sorvanta", kBase, kWhite}}, {{"云端在线版", 36, kWhite}}}},
        {"counter", "3<size=26>/10</size>", {{{"3", kBase, kWhite}, {"/10", 26, kWhite}}}},
        {"nested",
         "<color=#FF000080>a<size=10>b</size>c</color>d",
         {{{"a", kBase, halfRed},
           {"b", 10, halfRed},
           {"c", kBase, halfRed},
           {"d", kBase, kWhite}}}},
        {"same kind nested",
         "<size=20>a<size=30>b</size>c</size>",
         {{{"a", 20, kWhite}, {"b", 30, kWhite}, {"c", 20, kWhite}}}},
        {"named colour",
         "<color=yellow>Tracker Failed to Start.</color>",
         {{{"Tracker Failed to Start.", kBase, kYellow}}}},
        {"lower-case hex", "<color=#00ff00>g</color>", {{{"g", kBase, green}}}},
        {"style across lines", "<size=20>a\nb</size>", {{{"a", 20, kWhite}}, {{"b", 20, kWhite}}}},
        {"empty lines", "a\n\r\nb", {{{"a", kBase, kWhite}}, {}, {{"b", kBase, kWhite}}}},
        {"trailing break", "a\n", {{{"a", kBase, kWhite}}, {}}},
        {"tag with no effect merges", "a<size=28>b</size>", {{{"ab", kBase, kWhite}}}},
        {"unknown tag", "<b>x</b>", {{{"<b>x</b>", kBase, kWhite}}}},
        {"never closed", "<size=30>abc", {{{"<size=30>abc", kBase, kWhite}}}},
        {"stray end tag", "a</size>b", {{{"a</size>b", kBase, kWhite}}}},
        {"size not a number", "<size=abc>x</size>", {{{"<size=abc>x</size>", kBase, kWhite}}}},
        {"negative size", "<size=-3>x</size>", {{{"<size=-3>x</size>", kBase, kWhite}}}},
        {"short colour", "<color=#12345>x</color>", {{{"<color=#12345>x</color>", kBase, kWhite}}}},
        {"not hex", "<color=#12345G>x</color>", {{{"<color=#12345G>x</color>", kBase, kWhite}}}},
        {"left open inside",
         "<color=red><size=3>x</color>y",
         {{{"<size=3>x", kBase, kRed}, {"y", kBase, kWhite}}}},
        {"angle brackets", "a < b > c <", {{{"a < b > c <", kBase, kWhite}}}},
        {"bracket before tag", "1<2<size=9>x</size>", {{{"1<2", kBase, kWhite}, {"x", 9, kWhite}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.source), c.expected);
    }
}

TEST(RichTextTest, PlainModeReadsOnlyLineBreaks) {
    // The carriage return and line feed still count as one break and leave no stray character in
    // either run.
    EXPECT_EQ(Parse("<size=20>a</size>\r\nb", false),
              (Lines{{{"<size=20>a</size>", kBase, kWhite}}, {{"b", kBase, kWhite}}}));
}

TEST(RichTextTest, PlainTextDropsTagsAndJoinsLines) {
    // Lines are joined by a single line feed whatever break the source had, and the unknown b tags
    // stay because they are text.
    EXPECT_EQ(PlainText("Sorvanta\r\n<size=36>云端</size> <b>!</b>"), "Sorvanta\n云端 <b>!</b>");
    EXPECT_EQ(PlainText("<size=36>x</size>", false), "<size=36>x</size>");
}

// A label's text comes from the server (news, courses): megabytes of brackets or of open tags
// with end tags of the other kind read in one pass, not one pass per bracket (which took
// minutes here).
TEST(RichTextTest, LongTextsOfBracketsAndUnmatchedTagsReadInOnePass) {
    constexpr size_t kRepeats = 2000000;
    const std::string brackets = std::string(kRepeats, '<') + "<size=9>x</size>";
    const Lines bracketLines = Parse(brackets);
    // Stops the test here on a wrong count, since the next check indexes the first line.
    ASSERT_EQ(bracketLines.size(), 1u);
    EXPECT_EQ(bracketLines[0], (std::vector<TextRun>{{std::string(kRepeats, '<'), kBase, kWhite},
                                                     {"x", 9, kWhite}}));

    std::string opens, closes;
    for (size_t i = 0; i < kRepeats / 8; ++i) opens += "<size=1>", closes += "</color>";
    // The first colour end tag closes the red pair and vanishes, so eight characters are cut from
    // the expected tail. The 250,000 size tags never close and the remaining end tags match
    // nothing, so they all stay as text.
    EXPECT_EQ(PlainText(opens + "<color=red>x" + closes), opens + "x" + closes.substr(8));
}

}  // namespace
