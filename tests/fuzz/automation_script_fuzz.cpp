// The automation's scripts: any line splits into words or is refused with a reason, a word
// quoted with EscapeText reads back as itself; and any script played against a small screen
// runs or stops at its first failure with one short line that never shows a password.
#include <sstream>
#include <string>

#include "engine/automation/automation.h"
#include "engine/ui/widgets.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr const char* kPassword = "p4ss-W0rd-ZQ";
// "line N: " with the command and the reason, each cut short.
constexpr size_t kLongestErrorLine = 1000;

void CheckWords(const std::string& line) {
    std::vector<std::string> words;
    try {
        words = engine::TokenizeCommand(line);
    } catch (const engine::AutomationError& refused) {
        FUZZ_CHECK(*refused.what() != '\0');
        return;
    }
    for (const std::string& word : words) {
        const auto quoted = engine::TokenizeCommand("\"" + engine::EscapeText(word) + "\"");
        FUZZ_CHECK(quoted.size() == 1 && quoted[0] == word);
    }
    const auto whole = engine::TokenizeCommand("say \"" + engine::EscapeText(line) + "\"");
    FUZZ_CHECK(whole.size() == 2 && whole[1] == line);
}

// A label, a button, a password field and a hidden panel, as scripts find them on screens.
struct Screen {
    engine::Engine engine;
    engine::HeadlessBackend backend{engine};
    engine::Automation automation{engine, backend};
    engine::Text* label = nullptr;
    engine::InputField* password = nullptr;
    engine::GameObject* panel = nullptr;

    Screen() {
        auto& root = engine.CreateObject("Screen");
        label = &root.AddChild("Label").AddComponent<engine::Text>();
        panel = &root.AddChild("Panel");
        root.AddChild("ShowButton").AddComponent<engine::Button>().Bind("Screen.Show", [this] {
            panel->SetActive(true);
        });
        password = &root.AddChild("Password").AddComponent<engine::InputField>();
        password->isPassword = true;
    }
    void Reset() {
        label->text = "Hi";
        password->text = kPassword;
        panel->SetActive(false);
    }
};

// Lines that would write files where the script says are left out.
std::string WithoutFileWrites(std::string_view script) {
    std::istringstream in{std::string(script)};
    std::string kept, line;
    while (std::getline(in, line)) {
        if (line.find("screenshot") != std::string::npos) continue;
        kept += line + "\n";
    }
    return kept;
}

void CheckScript(std::string_view input) {
    static Screen screen;
    screen.Reset();
    std::istringstream script(WithoutFileWrites(input));
    std::ostringstream out, err;
    const int status = screen.automation.RunScript(script, out, err, /*interactive=*/false);
    const std::string error = err.str();
    FUZZ_CHECK(status == 0 || status == 1);
    FUZZ_CHECK(status == 0 ? error.empty() : !error.empty());
    if (status == 1) {
        FUZZ_CHECK(error.find('\n') == error.size() - 1);
        FUZZ_CHECK(error.size() <= kLongestErrorLine);
    }
    if (input.find(kPassword) == std::string_view::npos && input.find('\\') == std::string::npos) {
        FUZZ_CHECK(out.str().find(kPassword) == std::string::npos);
        FUZZ_CHECK(error.find(kPassword) == std::string::npos);
    }
}

}  // namespace

// The first line is split into words; the whole input is played as a script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::Text(data, size);
    CheckWords(std::string(input.substr(0, input.find('\n'))));
    CheckScript(input);
    return 0;
}
