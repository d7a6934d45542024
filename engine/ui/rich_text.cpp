#include "engine/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace engine {
namespace {

enum class TagKind { Size, Color };

// A piece of the source: plain text, or a tag that is applied once it is known to be matched.
struct Token {
    std::string_view raw;
    enum { Text, Open, Close } kind = Text;
    TagKind tag = TagKind::Size;
    int size = 0;
    Color color;
    bool matched = false;
};

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffffff},      {"black", 0x000000ff},  {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},     {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},  {"grey", 0x808080ff},
    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},    {"purple", 0x800080ff}, {"red", 0xff0000ff},
    {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},   {"white", 0xffffffff},
    {"yellow", 0xffff00ff},
}};

Color FromRgba(uint32_t v) {
    auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xff) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

std::optional<Color> ParseColor(std::string_view s) {
    for (const auto& named : kNamedColors)
        if (named.name == s) return FromRgba(named.rgba);
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    uint32_t v = 0;
    auto digits = s.substr(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return FromRgba(s.size() == 7 ? (v << 8) | 0xff : v);
}

std::optional<int> ParseSize(std::string_view s) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{}) return std::nullopt;
    return v;
}

// The tag between '<' and '>' (both included in raw), or nothing when it is not one of ours.
std::optional<Token> ParseTag(std::string_view raw) {
    std::string_view body = raw.substr(1, raw.size() - 2);
    Token t;
    t.raw = raw;
    if (body == "/size" || body == "/color") {
        t.kind = Token::Close;
        t.tag = body == "/size" ? TagKind::Size : TagKind::Color;
        return t;
    }
    t.kind = Token::Open;
    if (body.starts_with("size=")) {
        auto size = ParseSize(body.substr(5));
        if (!size) return std::nullopt;
        t.tag = TagKind::Size;
        t.size = *size;
        return t;
    }
    if (body.starts_with("color=")) {
        auto color = ParseColor(body.substr(6));
        if (!color) return std::nullopt;
        t.tag = TagKind::Color;
        t.color = *color;
        return t;
    }
    return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    size_t textStart = 0, i = 0;
    auto flushText = [&](size_t end) {
        if (end <= textStart) return;
        Token t;
        t.raw = text.substr(textStart, end - textStart);
        tokens.push_back(t);
    };
    // The first '>' after i, found again only once i has passed it: a text of many '<' and few
    // '>' is read in one pass.
    size_t close = 0;
    while (i < text.size()) {
        std::optional<Token> tag;
        if (text[i] == '<') {
            if (close <= i) close = text.find('>', i + 1);
            if (close == std::string_view::npos) break;  // nothing after can be a tag
            tag = ParseTag(text.substr(i, close - i + 1));
        }
        if (!tag) {
            ++i;
            continue;
        }
        flushText(i);
        tokens.push_back(*tag);
        i = textStart = close + 1;
    }
    flushText(text.size());
    return tokens;
}

// Pairs each end tag with the nearest open tag of its kind; open tags passed over on the way
// were never closed and stay unmatched (plain text).
// Each kind keeps the places of its own open tags, so an end tag finds its partner at once
// however many open tags of the other kind lie in between.
void MatchTags(std::vector<Token>& tokens) {
    std::vector<Token*> open;
    std::array<std::vector<size_t>, 2> openOfKind;  // places in `open`, by TagKind
    for (Token& t : tokens) {
        auto& ofKind = openOfKind[static_cast<size_t>(t.tag)];
        if (t.kind == Token::Open) {
            ofKind.push_back(open.size());
            open.push_back(&t);
        } else if (t.kind == Token::Close && !ofKind.empty()) {
            const size_t partner = ofKind.back();
            open[partner]->matched = t.matched = true;
            open.resize(partner);
            for (auto& places : openOfKind)
                while (!places.empty() && places.back() >= partner) places.pop_back();
        }
    }
}

class LineBuilder {
  public:
    void Add(std::string_view text, int size, Color color) {
        while (!text.empty()) {
            size_t nl = text.find('\n');
            std::string_view piece = text.substr(0, nl);
            bool crlf = nl != std::string_view::npos && piece.ends_with('\r');
            AddToLine(crlf ? piece.substr(0, piece.size() - 1) : piece, size, color);
            if (nl == std::string_view::npos) break;
            lines_.emplace_back();
            text.remove_prefix(nl + 1);
        }
    }
    std::vector<TextLine> Take() { return std::move(lines_); }

  private:
    void AddToLine(std::string_view piece, int size, Color color) {
        if (piece.empty()) return;
        auto& runs = lines_.back().runs;
        if (!runs.empty() && runs.back().size == size && runs.back().color == color)
            runs.back().text += piece;
        else
            runs.push_back({std::string(piece), size, color});
    }
    std::vector<TextLine> lines_{1};
};

}  // namespace

std::vector<TextLine> ParseRichText(std::string_view text, int baseSize, Color baseColor,
                                    bool richText) {
    LineBuilder lines;
    if (!richText) {
        lines.Add(text, baseSize, baseColor);
        return lines.Take();
    }
    std::vector<Token> tokens = Tokenize(text);
    MatchTags(tokens);
    std::vector<std::pair<int, Color>> styles{{baseSize, baseColor}};
    for (const Token& t : tokens) {
        auto [size, color] = styles.back();
        if (t.kind == Token::Text || !t.matched) {
            lines.Add(t.raw, size, color);
        } else if (t.kind == Token::Close) {
            styles.pop_back();
        } else if (t.tag == TagKind::Size) {
            styles.push_back({t.size, color});
        } else {
            styles.push_back({size, t.color});
        }
    }
    return lines.Take();
}

std::string PlainText(std::string_view text, bool richText) {
    std::string out;
    auto lines = ParseRichText(text, 0, Color::White(), richText);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        for (const TextRun& run : lines[i].runs) out += run.text;
    }
    return out;
}

}  // namespace engine
