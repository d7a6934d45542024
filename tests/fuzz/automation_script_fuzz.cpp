// The script tokenizer of the automation: any line splits into words or is refused with a
// reason, a word quoted with EscapeText reads back as itself, and number words parse or are
// refused with a reason.
#include <string>

#include "engine/automation/automation.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckNumbers(const std::string& word) {
    try {
        engine::Automation::ParseInt(word, "a count");
    } catch (const engine::AutomationError&) {
    }
    try {
        engine::Automation::ParseFloat(word, "a time");
    } catch (const engine::AutomationError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(fuzz::Text(data, size));
    std::vector<std::string> words;
    try {
        words = engine::TokenizeCommand(line);
    } catch (const engine::AutomationError& refused) {
        FUZZ_CHECK(*refused.what() != '\0');
        return 0;
    }
    for (const std::string& word : words) {
        const auto quoted = engine::TokenizeCommand("\"" + engine::EscapeText(word) + "\"");
        FUZZ_CHECK(quoted.size() == 1 && quoted[0] == word);
        CheckNumbers(word);
    }
    // The line itself, quoted as one word, reads back whole.
    const auto whole = engine::TokenizeCommand("say \"" + engine::EscapeText(line) + "\"");
    FUZZ_CHECK(whole.size() == 2 && whole[1] == line);
    return 0;
}
