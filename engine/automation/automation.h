// The automation: plays a script of commands against the running app (see docs/automation.md).
// Commands run between frames; waiting commands run frames through the headless backend.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backends/headless.h"
#include "engine/core/engine.h"

namespace engine {

// A step that did not hold; the message is the one-line reason.
struct AutomationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Words, or double-quoted strings with the escapes \" \\ \r \n \t \xNN.
std::vector<std::string> TokenizeCommand(const std::string& line);
// Text on one line, escaped the same way (quotes added only when needed by the caller); other
// control bytes are written as \xNN.
std::string EscapeText(const std::string& text);
// The text on one line (control bytes escaped) cut to about maxBytes, saying how long the
// whole was.
std::string AbbreviateText(const std::string& text, size_t maxBytes);

class Automation {
public:
    // A handler gets the words after the command name and returns what it prints (may be empty).
    using Handler = std::function<std::string(const std::vector<std::string>& args)>;

    Automation(Engine& engine, HeadlessBackend& backend);
    void AddCommand(const std::string& name, const std::string& usage, Handler handler);

    // Runs one line; throws AutomationError when the step did not hold.
    std::string Run(const std::string& line);
    // Runs a whole script. Non-interactive: outputs to `out`, the first failure as one line to
    // `err`, and 1 is returned. Interactive: each command's output then "ok" or "error: ..."
    // on `out`, going on after failures; 0 is returned when every command held.
    int RunScript(std::istream& in, std::ostream& out, std::ostream& err, bool interactive);
    bool quitRequested() const { return quit_; }

    // What `caption` says of the screen: each screenshot noted after it is shown with it.
    struct CaptionedShot {
        std::string file;
        std::string caption;
    };
    // Screenshot commands note the files they wrote; a contact sheet lays them out.
    void NoteScreenshot(const std::string& file) { shots_.push_back({file, caption_}); }
    const std::vector<CaptionedShot>& screenshots() const { return shots_; }
    // For a person watching in a window: each caption holds the picture this long (game time,
    // which a window runs on the wall clock) and is handed to onCaption (e.g. a window title).
    void SetCaptionHold(float seconds) { captionHold_ = seconds; }
    std::function<void(const std::string&)> onCaption;

    // Helpers for command handlers of other layers.
    GameObject& Resolve(const std::string& path, int index = 0) const;
    // A finite number (never inf or nan).
    static float ParseFloat(const std::string& s, const std::string& what);
    // A wait or timeout: from 0 to an hour of game time.
    static float ParseSeconds(const std::string& s, const std::string& what);
    static int ParseInt(const std::string& s, const std::string& what);
    static int ParseInt(const std::string& s, const std::string& what, int min, int max);

private:
    void AddBuiltins();
    std::string FillCaption(const std::string& text) const;
    std::string Dump(GameObject* root) const;
    Engine& engine_;
    HeadlessBackend& backend_;
    struct Command {
        std::string usage;
        Handler handler;
    };
    std::map<std::string, Command> commands_;
    bool quit_ = false;
    std::string caption_;
    float captionHold_ = 0;
    std::vector<CaptionedShot> shots_;
};

}  // namespace engine
