/*
 * Runs scripts of text commands against an engine with a headless backend and checks the exit code
 * and the exact text that comes out. Most tests share a small screen built anew for each of them,
 * and feed it scripts through Play, which keeps stdout and stderr apart. Engine time moves on
 * through the commands, so delayed changes on the screen need a wait, frames or until in the
 * script. A batch run reports a failure as one line on stderr, while an interactive run answers
 * each line on stdout and carries on. The last test builds its own canvas and sends keys and the
 * wheel through the event system.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/automation/automation.h"
#include "engine/task/task.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

// A tiny screen: a greeting, a button that changes it after a second, a hidden panel.
struct Greeter : Component {
    // Both pointers are set by the fixture and belong to the screen's object tree.
    Text* label = nullptr;
    GameObject* panel = nullptr;
    // Only starts the task: the label and the panel change once a second of engine time has
    // passed.
    void Greet() { StartTask(ShowLater()); }
    Task ShowLater() {
        co_await WaitForSeconds(1.0f);
        // The quotes make scripts prove escaping in both directions, when the text is expected and
        // when it is printed.
        label->text = "Hello \"pupil\"";
        panel->SetActive(true);
    }
};

// The backend and the automation are built from the engine, so it has to be declared before them.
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
        // The string is the name that the press command looks for, and the function is what a
        // press runs.
        root.AddChild("GreetButton").AddComponent<Button>().Bind("Greeter.Greet", [&greeter] { greeter.Greet(); });
        auto& off = root.AddChild("OffButton").AddComponent<Button>();
        off.interactable = false;
        auto& secret = root.AddChild("Secret").AddComponent<InputField>();
        secret.isPassword = true;
        // Seven characters, so the mask is seven asterisks wherever this field is shown.
        secret.text = "hunter2";
        secret.interactable = false;  // so that typing into it fails
    }
    // Runs a script as a file would; returns the exit code, with stdout and stderr.
    int Play(const std::string& script, std::string* out = nullptr, std::string* err = nullptr) {
        std::istringstream in(script);
        std::ostringstream o, e;
        // The last argument turns off interactive answers, so stdout holds only what the commands
        // print.
        int rc = automation.RunScript(in, o, e, false);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return rc;
    }
};

}  // namespace

// The panel opens one second after the tap, inside the two seconds that until allows. The label is
// found both by its bare name and by its path.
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
    // The expect, tap and until lines print nothing when they succeed. The text command prints the
    // quotes with backslashes, the form in which a script would write them.
    EXPECT_EQ(out, "Hello \\\"pupil\\\"\n");
}

TEST_F(AutomationTest, PressFindsTheButtonByItsBinding) {
    // The wait of 1.1 s outlasts the one-second delay before the panel opens.
    EXPECT_EQ(Play("press Greeter.Greet\nwait 1.1\nexpect active Panel\n"), 0);
}

// The tiles share one name and differ only in the text of a child, so the label is the only way to
// pick one.
TEST_F(AutomationTest, TapTextFindsOneOfTheCopiesByItsLabel) {
    GameObject& tiles = engine.CreateObject("Tiles");
    std::string pressed;
    for (const char* letter : {"a", "b", "b"}) {
        GameObject& tile = tiles.AddChild("Tile");
        tile.AddChild("Text").AddComponent<Text>().text = letter;
        auto& button = tile.AddComponent<Button>();
        // The letter is captured by value because the loop variable changes, and pressed by
        // reference so that all tiles add to one record.
        button.AddListener([&pressed, letter] { pressed += letter; });
        if (pressed.empty() && std::string(letter) == "b" && tiles.childCount() == 2)
            button.interactable = false;  // the first "b" is used: the next one is pressed
    }
    EXPECT_EQ(Play("taptext Tiles b\ntaptext Tiles a\n"), 0);
    // The letters stand in the order of the script, not of the tiles.
    EXPECT_EQ(pressed, "ba");
    std::string err;
    EXPECT_EQ(Play("taptext Tiles z\n", nullptr, &err), 1);
    EXPECT_EQ(err, "line 1: taptext Tiles z: no usable button under Tiles shows \"z\"\n");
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

// The failed tap is answered and the run goes on, yet the exit code remembers it.
TEST_F(AutomationTest, InteractiveModeAnswersEveryLine) {
    std::istringstream in("text Label\ntap Nowhere\nquit\nframes 1\n");
    std::ostringstream out, err;
    EXPECT_EQ(automation.RunScript(in, out, err, true), 1);
    // Three commands are answered: text with its output and ok, tap with an error, quit with ok.
    // The frames line after quit gets no answer.
    EXPECT_EQ(out.str(), "Hi\nok\nerror: no object named Nowhere\nok\n");
}

TEST_F(AutomationTest, BadLinesGiveOneShortLineAndNeverEchoAPassword) {
    // Ten megabytes of command, to show that an echo is cut short: the object name in the reason
    // is expected to begin with 100 of these characters.
    const std::string huge(10 * 1024 * 1024, 'x');
    // The reasons tell unreadable numbers from ones out of range. 99999999999 does not fit a
    // 32-bit integer, so it is no whole number here, while -1 is read and then refused. Likewise
    // 1e30 fits a float and is out of range, but 1e39 is beyond the largest float, about 3.4e38,
    // and counts as no number.
    struct Case {
        std::string line;
        std::string reason;  // the start of the reason
    } cases[] = {
        {"tap GreetButton -1", "N must be from 0 to 2147483647, not -1"},
        {"tap GreetButton -2147483648", "N must be from 0"},
        {"tap GreetButton 99999999999", "N must be a whole number"},
        {"press Greeter.Greet -1", "N must be from 0"},
        {"wait inf", "SECONDS must be a number, not \"inf\""},
        {"wait nan", "SECONDS must be a number"},
        {"wait -1", "SECONDS must be from 0 to 3600 seconds"},
        {"wait 1e30", "SECONDS must be from 0 to 3600 seconds"},
        {"wait 1e39", "SECONDS must be a number"},
        {"until active Panel inf", "TIMEOUT must be a number"},
        {"until scene Main 1e9", "TIMEOUT must be from 0"},
        {"scene Main 1e9", "TIMEOUT must be from 0"},
        {"frames 2147483647", "N must be from 0 to 100000"},
        {"frames -3", "N must be from 0 to 100000"},
        {"touch down 0 inf 5", "X must be a number"},
        {"gyro nan 0 0", "X must be a number"},
        {"type Secret hunter3", "input field Secret is not interactable"},
        {"type Secret \"hunter3", "unterminated quoted text"},
        {"expect text Secret hunter3", "expected text \"hunter3\" at Secret, found \"*******\""},
        {"tap " + huge, "no object named " + std::string(100, 'x')},
        {"fly\x01\x7f " + huge, "unknown command \"fly\\x01\\x7f\""},
        {"tap Bad\rName", "no object named Bad\\rName"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Play(c.line + "\n", nullptr, &err), 1) << c.line.substr(0, 40);
        EXPECT_LT(err.size(), 1000u) << c.line.substr(0, 40);
        // Needed for the next check: on an empty string find gives npos and size() - 1 wraps round
        // to the same value, so they would compare equal.
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err.substr(0, 80);
        // Control characters from the command may appear only as visible escapes such as \x01,
        // never raw.
        for (char control : {'\r', '\x01', '\x7f'}) EXPECT_EQ(err.find(control), std::string::npos);
        EXPECT_NE(err.find(": " + c.reason), std::string::npos) << err.substr(0, 300);
        EXPECT_EQ(err.find("hunter2"), std::string::npos) << "the password shows: " << err;
        // Limited to lines beginning with type, because a failed expect does quote the text the
        // script hoped to find, as the hunter3 case above shows.
        if (c.line.rfind("type", 0) == 0) {
            EXPECT_EQ(err.find("hunter3"), std::string::npos) << "what was typed shows: " << err;
        }
    }

    // Conversing, every one of them is one error line and the app goes on.
    std::string script;
    // The carriage return inside one case does not split it: lines end at the newline, so there is
    // one answer for each case.
    for (const auto& c : cases) script += c.line + "\n";
    script += "text Label\n";
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(automation.RunScript(in, out, err, true), 1);
    std::istringstream answers(out.str());
    std::string answer;
    size_t errors = 0;
    while (std::getline(answers, answer)) errors += answer.rfind("error: ", 0) == 0;
    // Each bad line gives exactly one error line, not several and not none.
    EXPECT_EQ(errors, std::size(cases));
    EXPECT_NE(out.str().find("\nHi\nok\n"), std::string::npos);
    // The bound is on all answers together, although two of the commands are ten megabytes each.
    EXPECT_LT(out.str().size(), 20'000u);
}

// Both ways of reading a field, the dump of a tree and the text of one object, have to hide it.
TEST_F(AutomationTest, PasswordFieldsShowMasked) {
    std::string out;
    EXPECT_EQ(Play("dump Screen\ntext Secret\n", &out), 0);
    EXPECT_NE(out.find("Secret = \"*******\""), std::string::npos) << out;
    EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
}

TEST_F(AutomationTest, CaptionsSayWhatTheScreenShowsOnOneLineAndNameTheScreenshotsAfterThem) {
    // The caption is to read "Two lines here": the size tags go, the line break with its two
    // spaces becomes one space, and so does the control byte.
    engine.Find("Label")->GetComponent<Text>()->text = "<size=30>Two</size>\r\n  lines\x01here";
    std::string out;
    EXPECT_EQ(Play("caption \"Start\"\n"
                   "caption \"Shown: {Screen/Label}, {Secret}.\"\n",
                   &out),
              0);
    EXPECT_EQ(out, "Start\nShown: Two lines here, *******.\n");
    // A screenshot takes the caption in force when it is noted, here the second one and not
    // "Start".
    automation.NoteScreenshot("a.png");
    EXPECT_EQ(Play("caption Next\n"), 0);
    automation.NoteScreenshot("b.png");
    // Two pictures in a row share the caption before them. The caption also outlasts the Play call
    // that set it.
    automation.NoteScreenshot("c.png");
    ASSERT_EQ(automation.screenshots().size(), 3u);
    const std::pair<const char*, const char*> shots[] = {
        {"a.png", "Shown: Two lines here, *******."}, {"b.png", "Next"}, {"c.png", "Next"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(automation.screenshots()[i].file, shots[i].first);
        EXPECT_EQ(automation.screenshots()[i].caption, shots[i].second);
    }
}

TEST_F(AutomationTest, ACaptionOfAScreenNotReachedFails) {
    // Screen has a child with text but none of its own, and still fails: a placeholder does not
    // gather text from children.
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"caption \"at {Nowhere}\"\n",
         "line 1: caption \"at {Nowhere}\": no object named Nowhere\n"},
        {"caption {Panel}\n", "line 1: caption {Panel}: object Panel is inactive\n"},
        {"caption \"{Screen} shows\"\n",
         "line 1: caption \"{Screen} shows\": Screen shows no text\n"},
        {"caption \"open {Label\"\n",
         "line 1: caption \"open {Label\": a { without its } in \"open {Label\"\n"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Play(c.script, nullptr, &err), 1) << c.script;
        EXPECT_EQ(err, c.message);
    }
}

TEST_F(AutomationTest, ACaptionHoldsThePictureForAWatcher) {
    std::vector<std::string> said;
    // Called with the finished caption, its placeholder already replaced by the label's text.
    automation.onCaption = [&said](const std::string& c) { said.push_back(c); };
    automation.SetCaptionHold(1.5f);
    const float before = engine.time();
    EXPECT_EQ(Play("caption \"{Label} there\"\n"), 0);
    // The hold is measured in engine time. The millisecond of slack allows for rounding when frame
    // times are added up as floats.
    EXPECT_GE(engine.time() - before, 1.5f - 1e-3f);
    EXPECT_EQ(said, std::vector<std::string>{"Hi there"});
}

TEST(AutomationTokens, QuotedTextAndEscapes) {
    // Inside quotes a space does not end the token, and each backslash pair becomes one character,
    // so the whole quoted part is a single third argument.
    EXPECT_EQ(TokenizeCommand("type Field \"a b\\r\\n\\\\ \\\"c\\\"\""),
              (std::vector<std::string>{"type", "Field", "a b\r\n\\ \"c\""}));
    EXPECT_THROW(TokenizeCommand("type \"open"), AutomationError);
    EXPECT_EQ(EscapeText("x\r\n\"y\"\\"), "x\\r\\n\\\"y\\\"\\\\");
    // Control bytes round-trip through their escapes.
    const std::string controls = "a\tb\x01\x1f\x7f";
    // A tab has a short escape of its own, and the other control bytes are written as two
    // hexadecimal digits.
    EXPECT_EQ(EscapeText(controls), "a\\tb\\x01\\x1f\\x7f");
    EXPECT_EQ(TokenizeCommand("\"" + EscapeText(controls) + "\""),
              std::vector<std::string>{controls});
}

namespace {

// The keyboard and the wheel as a pupil at a desktop uses them, through the event system.
TEST(AutomationKeyboardTest, KeysTabEnterAndTheWheelReachTheScreen) {
    // Screen, input and event state are shared by the whole process, so they are reset before the
    // engine is made, or leftovers of an earlier test could steer the focus.
    Screen::State() = Screen::Data{};
    Input::Reset();
    EventSystem::Reset();
    Engine engine;
    HeadlessBackend backend{engine};
    // Carries each input on to the event system, which gives it to the widgets.
    backend.afterInput = [] { EventSystem::Process(); };
    Automation automation{engine, backend};
    auto& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Makes a 400 x 80 box around the given centre. The return type is spelled out because a
    // lambda would otherwise return a copy instead of a reference.
    auto place = [&](const std::string& name, Vec2 centre) -> GameObject& {
        auto& o = canvas.AddChild(name);
        o.rect.SetFixed({0, 0}, centre, {400, 80});
        o.AddComponent<Image>();
        return o;
    };
    auto& account = place("Account", {360, 900}).AddComponent<InputField>();
    auto& password = place("Password", {360, 780}).AddComponent<InputField>();
    auto& login = place("Login", {360, 600}).AddComponent<Button>();
    std::string sent;
    login.AddListener([&] { sent = account.text + "/" + password.text; });
    // Return in either field presses the login button, so the script never has to move the focus
    // onto it.
    account.submitButton = password.submitButton = &login;
    auto& list = place("List", {360, 300});
    list.AddComponent<RectMask2D>();
    auto& scroll = list.AddComponent<ScrollRect>();
    auto& content = list.AddChild("Content");
    // The content hangs from the top edge of the list, as wide as the list and 800 high. In a
    // window of 80 that leaves 720 to scroll, and clamping stops it at either end.
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    content.rect.sizeDelta = {0, 800};
    scroll.content = &content;
    scroll.movementType = ScrollRect::MovementType::Clamped;

    // The first Tab must land in the account field and the second in the password field below it.
    // The wheel turns at 360, 300, the centre of the list, and a frame follows so that the input
    // takes effect.
    std::istringstream script(
        "key Tab\nkeys pupil01\nkey Tab\nkeys s3cret\nkey Return\nframes 1\n"
        "wheel 360 300 -2\nframes 1\n");
    std::ostringstream out, err;
    EXPECT_EQ(automation.RunScript(script, out, err, false), 0) << err.str();
    EXPECT_EQ(sent, "pupil01/s3cret");
    // Two notches down move the content up by twice the sensitivity, starting from 0.
    EXPECT_FLOAT_EQ(content.rect.anchoredPosition.y, 2 * scroll.scrollSensitivity);
}

}  // namespace
