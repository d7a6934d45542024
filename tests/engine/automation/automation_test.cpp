#include <gtest/gtest.h>

#include <sstream>

#include "engine/automation/automation.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

// A tiny screen: a greeting, a button that changes it after a second, a hidden panel.
struct Greeter : Component {
    Text* label = nullptr;
    GameObject* panel = nullptr;
    void Greet() { StartTask(ShowLater()); }
    Task ShowLater() {
        co_await WaitForSeconds(1.0f);
        label->text = "Hello \"pupil\"";
        panel->SetActive(true);
    }
};

struct AutomationTest : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine};
    Automation automation{engine, backend};
    void SetUp() override {
        auto& root = engine.CreateObject("Screen");
        auto& greeter = root.AddComponent<Greeter>();
        greeter.label = &root.AddChild("Label").AddComponent<Text>();
        greeter.label->text = "Hi";
        greeter.panel = &root.AddChild("Panel");
        greeter.panel->SetActive(false);
        root.AddChild("GreetButton").AddComponent<Button>().Bind("Greeter.Greet", [&greeter] { greeter.Greet(); });
        auto& off = root.AddChild("OffButton").AddComponent<Button>();
        off.interactable = false;
    }
    // Runs a script as a file would; returns the exit code, with stdout and stderr.
    int Play(const std::string& script, std::string* out = nullptr, std::string* err = nullptr) {
        std::istringstream in(script);
        std::ostringstream o, e;
        int rc = automation.RunScript(in, o, e, false);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return rc;
    }
};

}  // namespace

TEST_F(AutomationTest, TapsWaitsAndChecksText) {
    std::string out;
    EXPECT_EQ(Play("expect text Label Hi\n"
                   "expect inactive Panel\n"
                   "tap GreetButton\n"
                   "until active Panel 2\n"
                   "expect text Screen/Label \"Hello \\\"pupil\\\"\"\n"
                   "text Label\n",
                   &out),
              0);
    EXPECT_EQ(out, "Hello \\\"pupil\\\"\n");
}

TEST_F(AutomationTest, PressFindsTheButtonByItsBinding) {
    EXPECT_EQ(Play("press Greeter.Greet\nwait 1.1\nexpect active Panel\n"), 0);
}

TEST_F(AutomationTest, FailuresGiveOneLineAndExitOne) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"tap Nowhere\n", "line 1: tap Nowhere: no object named Nowhere\n"},
        {"expect text Label Bye\n", "line 1: expect text Label Bye: expected text \"Bye\" at Label, found \"Hi\"\n"},
        {"frames 1\nuntil active Panel 0.5\n", "line 2: until active Panel 0.5: timed out after 0.5 s waiting for Panel to be active\n"},
        {"tap OffButton\n", "line 1: tap OffButton: button OffButton is not interactable\n"},
        {"tap Panel\n", "line 1: tap Panel: object Panel is inactive\n"},
        {"fly away\n", "line 1: fly away: unknown command \"fly\"\n"},
        {"press Greeter.Nothing\n", "line 1: press Greeter.Nothing: no active button bound to Greeter.Nothing\n"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Play(c.script, nullptr, &err), 1) << c.script;
        EXPECT_EQ(err, c.message);
    }
}

TEST_F(AutomationTest, InteractiveModeAnswersEveryLine) {
    std::istringstream in("text Label\ntap Nowhere\nquit\nframes 1\n");
    std::ostringstream out, err;
    EXPECT_EQ(automation.RunScript(in, out, err, true), 1);
    EXPECT_EQ(out.str(), "Hi\nok\nerror: no object named Nowhere\nok\n");
}

TEST(AutomationTokens, QuotedTextAndEscapes) {
    EXPECT_EQ(TokenizeCommand("type Field \"a b\\r\\n\\\\ \\\"c\\\"\""),
              (std::vector<std::string>{"type", "Field", "a b\r\n\\ \"c\""}));
    EXPECT_THROW(TokenizeCommand("type \"open"), AutomationError);
    EXPECT_EQ(EscapeText("x\r\n\"y\"\\"), "x\\r\\n\\\"y\\\"\\\\");
}
