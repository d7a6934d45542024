// The rich-text tags of text labels: any text gives lines of non-empty runs without line
// breaks, neighbours differ in style, and without tags the text reads back as it was written.
#include <string>

#include "engine/ui/rich_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// "\r\n" and "\n" both end a line; the plain reading joins lines with "\n".
std::string WithPlainLineBreaks(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

void CheckRuns(const std::vector<engine::TextLine>& lines) {
    FUZZ_CHECK(!lines.empty());
    for (const auto& line : lines) {
        for (size_t i = 0; i < line.runs.size(); ++i) {
            const auto& run = line.runs[i];
            FUZZ_CHECK(!run.text.empty());
            FUZZ_CHECK(run.text.find('\n') == std::string::npos);
            if (i > 0) {
                const auto& before = line.runs[i - 1];
                FUZZ_CHECK(before.size != run.size || !(before.color == run.color));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    CheckRuns(engine::ParseRichText(text, 30, engine::Color::White()));
    CheckRuns(engine::ParseRichText(text, 30, engine::Color::White(), /*richText=*/false));
    FUZZ_CHECK(engine::PlainText(text, /*richText=*/false) == WithPlainLineBreaks(text));
    const std::string plain = engine::PlainText(text);
    FUZZ_CHECK(plain.size() <= text.size());
    return 0;
}
