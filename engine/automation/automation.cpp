/*
 * Drives a running engine by text commands, one to a line, from a script or a live conversation.
 * RunScript reads a line, Run splits it into words and looks up the first in a table of handlers,
 * and the handler acts on the engine, the headless backend or shared application state. Handlers
 * return the text to print and refuse by throwing AutomationError, which RunScript turns into an
 * error line. Most object commands go through Resolve, so they reach only active objects. Commands
 * that let game time pass run the backend's frames before they return, so the next line sees the
 * result.
 */
#include "engine/automation/automation.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// Used by `until` and `scene` when the line gives no timeout.
constexpr float kDefaultTimeout = 10.0f;
// Longer waits would look like a hang to whoever drives the script.
constexpr float kMaxSeconds = 3600.0f;
// Upper bound of one `frames` command, for the same reason as kMaxSeconds.
constexpr int kMaxFrames = 100'000;
// What an error line may quote of the command and of its reason, in bytes.
constexpr size_t kMaxEchoedCommand = 200;
constexpr size_t kMaxReason = 400;
using Args = std::vector<std::string>;

// Escaped and quoted this way, a text stays on one line and TokenizeCommand reads it back as the
// same bytes, so a value from an error message can be pasted into a script.
std::string Quote(const std::string& s) { return "\"" + EscapeText(s) + "\""; }

// Counts the words after the command name. Handlers call it before they index into their
// arguments.
void NeedArgs(const Args& a, size_t min, size_t max, const std::string& usage) {
    if (a.size() < min || a.size() > max) throw AutomationError("usage: " + usage);
}

// Any other word passes through unchanged, so a script can also give a permission's full name.
std::string PermissionName(const std::string& word) {
    if (word == "microphone" || word == "mic") return Permission::Microphone;
    if (word == "camera") return Permission::Camera;
    if (word == "storage") return Permission::ExternalStorageWrite;
    return word;
}

// What a label-like object shows: a text, an input field's text, a drop-down's caption.
std::string ShownText(const GameObject& obj, bool* found) {
    *found = true;
    // The order decides for an object with several of these: a Text wins over an InputField, and
    // that over a Dropdown. `found` separates an object that shows nothing at the moment from one
    // that has no label at all.
    if (auto* t = obj.GetComponent<Text>()) return t->text;
    if (auto* f = obj.GetComponent<InputField>()) return f->shownText();
    // A value outside the options, such as -1, reads as an empty caption and still counts as
    // found.
    if (auto* d = obj.GetComponent<Dropdown>())
        return d->value >= 0 && d->value < static_cast<int>(d->options.size()) ? d->options[d->value] : "";
    *found = false;
    return {};
}

// Text as one line reads it: tags left out, line breaks, other control bytes and runs of
// spaces as one space.
std::string OneLine(const std::string& shown) {
    // A space is added only after a character that is not one, and a last one is removed: "  a",
    // two line breaks and " b " give "a b". The cast to unsigned char keeps UTF-8 bytes, negative
    // where char is signed, from counting as control bytes.
    std::string out;
    for (char c : PlainText(shown)) {
        const bool space = c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        if (!space)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Returns -1 for anything that is not a hex digit; TokenizeCommand tests for that before it uses
// the value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The command as an error line may show it: what is typed into a password field (or into a
// field that cannot be told apart from one) is hidden; the words are taken from the raw line so
// that an unterminated quote hides the text as well.
std::string EchoedCommand(const std::string& line, const Engine& engine) {
    // The line must hold something other than blanks, or substr throws; RunScript skips blank
    // lines before it gets here.
    const std::string trimmed = line.substr(line.find_first_not_of(" \t"));
    size_t at = 0;
    // Returns the next blank-separated word and moves `at` past it. When the word reaches the end
    // of the line, `at` becomes npos, and further calls return an empty string.
    auto word = [&] {
        at = trimmed.find_first_not_of(" \t", at);
        if (at == std::string::npos) return std::string();
        const size_t end = trimmed.find_first_of(" \t", at);
        std::string w = trimmed.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end;
        return w;
    };
    if (word() != "type") return trimmed;
    const std::string path = word();
    // With no text after the path there is nothing to hide, and the whole line helps to find the
    // mistake.
    if (at == std::string::npos || trimmed.find_first_not_of(" \t", at) == std::string::npos) return trimmed;
    const GameObject* target = engine.Find(path);
    // The line is shown in full only when an input field is found and is not a password field. A
    // mistyped path, or an object without a field, leaves `field` null and hides the text.
    const auto* field = target ? target->GetComponent<InputField>() : nullptr;
    if (field && !field->isPassword) return trimmed;
    return "type " + path + " <hidden>";
}

}  // namespace

// Makes a message fit one line of limited length. The suffix comes on top of maxBytes, and the
// size it names is that of the text as passed in, before control bytes were escaped.
std::string AbbreviateText(const std::string& text, size_t maxBytes) {
    // Quotes and backslashes stay: the reasons quote texts escaped already.
    std::string out;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            out += EscapeText(std::string(1, c));
        else
            out += c;
    }
    if (out.size() <= maxBytes) return out;
    // out[cut] is the first byte dropped; while it is a UTF-8 continuation byte the cut moves
    // back. For "abcdéf" with a limit of 5, byte 5 is the second half of é, so the cut goes to 4
    // and "abcd" remains.
    size_t cut = maxBytes;
    // Never in the middle of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return out + "... (" + std::to_string(text.size()) + " bytes)";
}

// Splits at spaces and tabs. A quote has meaning only at the start of a word: there it opens a
// text with escapes, which may be empty and ends at the next unescaped quote even if no blank
// follows. Inside a bare word quotes and backslashes are ordinary characters.
std::vector<std::string> TokenizeCommand(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash that ends the line has nothing to escape and is taken as it stands;
                // the text is then unclosed and is refused below.
                if (c != '\\' || i >= line.size()) {
                    word += c;
                    continue;
                }
                char e = line[i++];
                switch (e) {
                    case 'n': word += '\n'; break;
                    case 'r': word += '\r'; break;
                    case 't': word += '\t'; break;
                    case 'x':
                        // Exactly two hex digits are used: \x41 gives 4 * 16 + 1 = 65, the letter
                        // A. With fewer, the \x stays in the word and the characters after it are
                        // read as usual.
                        if (i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
                            word += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
                            i += 2;
                        } else {
                            word += "\\x";
                        }
                        break;
                    case '"': word += '"'; break;
                    case '\\': word += '\\'; break;
                    // An unknown escape keeps its backslash, so "a\d" stays a\d.
                    default: word += '\\'; word += e; break;
                }
            }
            // Refused rather than run with a partial text.
            if (!closed) throw AutomationError("unterminated quoted text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The reverse of the escapes in TokenizeCommand. Bytes from 0x80 up pass unchanged, so UTF-8 text
// stays readable; other control bytes become two hex digits, 0x1B giving \x1b.
std::string EscapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\x";
                    out += kHex[(c >> 4) & 15];
                    out += kHex[c & 15];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Many of the handlers registered here capture `this`, so the table works only for the object at
// this address.
Automation::Automation(Engine& engine, HeadlessBackend& backend) : engine_(engine), backend_(backend) {
    AddBuiltins();
}

// A name that exists already is replaced, so a later registration can override a built-in. The
// usage kept here is separate from the one a handler passes to NeedArgs; change both together.
void Automation::AddCommand(const std::string& name, const std::string& usage, Handler handler) {
    commands_[name] = Command{usage, std::move(handler)};
}

// The whole word has to be a number: "1.5s", an empty word and a leading + are refused, because
// from_chars stops early or reads nothing.
float Automation::ParseFloat(const std::string& s, const std::string& what) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reads "inf" and "nan" too: neither is a position, a size or a time.
    if (ec == std::errc() && p == s.data() + s.size() && std::isfinite(v)) return v;
    throw AutomationError(what + " must be a number, not " + Quote(s));
}

// Both ends of the range are accepted, so 0 is a valid wait or timeout.
float Automation::ParseSeconds(const std::string& s, const std::string& what) {
    float v = ParseFloat(s, what);
    if (v < 0 || v > kMaxSeconds)
        throw AutomationError(what + " must be from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) +
                              " seconds, not " + s);
    return v;
}

// "12.5" stops at the point and is refused; a value too large for int sets an error code and is
// refused with the same message.
int Automation::ParseInt(const std::string& s, const std::string& what) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw AutomationError(what + " must be a whole number, not " + Quote(s));
    return v;
}

// Both limits are inclusive.
int Automation::ParseInt(const std::string& s, const std::string& what, int min, int max) {
    int v = ParseInt(s, what);
    if (v < min || v > max)
        throw AutomationError(what + " must be from " + std::to_string(min) + " to " + std::to_string(max) +
                              ", not " + s);
    return v;
}

// The index counts active matches only, in the order FindAll gives them. With three matches of
// which the first is inactive, index 0 is the second object, 1 the third, and 2 is refused with
// "only 2 active objects". The tests after the lookup run from the widest cause to the narrowest,
// so the message names the real one: no such object, none active, or too few.
GameObject& Automation::Resolve(const std::string& path, int index) const {
    if (index < 0) throw AutomationError("the index of a match counts from 0, not " + std::to_string(index));
    auto all = engine_.FindAll(path);
    std::vector<GameObject*> active;
    for (GameObject* o : all)
        if (o->activeInHierarchy()) active.push_back(o);
    if (index < static_cast<int>(active.size())) return *active[index];
    if (all.empty()) throw AutomationError("no object named " + path);
    if (active.empty()) throw AutomationError("object " + path + " is inactive");
    throw AutomationError("only " + std::to_string(active.size()) + " active objects named " + path);
}

// Each {PATH} of the text becomes what that object shows, on one line.
std::string Automation::FillCaption(const std::string& text) const {
    // Copies the text up to each brace, then the object's label, and goes on after the closing
    // brace: with an object Level showing 3, "Stage {Level}" becomes "Stage 3". A { always opens a
    // path; there is no escape for a literal one.
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find('{', at);
        // With no brace left, the count is larger than what remains and substr takes the rest of
        // the text.
        out += text.substr(at, open - at);
        if (open == std::string::npos) break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            throw AutomationError("a { without its } in " + Quote(text));
        const std::string path = text.substr(open + 1, close - open - 1);
        bool hasText = false;
        std::string shown = ShownText(Resolve(path), &hasText);
        if (!hasText) throw AutomationError(path + " shows no text");
        out += OneLine(shown);
        // Scanning resumes in the original text, so braces within an object's label are never
        // filled in themselves.
        at = close + 1;
    }
    return out;
}

// Writes one line for each object, children two spaces deeper than their parent. Inactive objects
// are included and marked; a null root means all roots.
std::string Automation::Dump(GameObject* root) const {
    std::ostringstream out;
    // A std::function rather than auto, since the lambda has to call itself by name.
    std::function<void(GameObject&, int)> walk = [&](GameObject& o, int depth) {
        out << std::string(depth * 2, ' ') << o.name << (o.activeSelf() ? "" : " [inactive]");
        bool hasText = false;
        std::string shown = ShownText(o, &hasText);
        if (hasText) out << " = " << Quote(shown);
        if (auto* b = o.GetComponent<Button>(); b && !b->binding.empty()) out << " -> " << b->binding;
        out << "\n";
        // Children already marked as destroyed are left out.
        for (auto& c : o.children())
            if (!c->IsDestroyed()) walk(*c, depth + 1);
    };
    if (root) {
        walk(*root, 0);
    } else {
        for (GameObject* r : engine_.Roots()) walk(*r, 0);
    }
    std::string s = out.str();
    // The last line break goes because RunScript adds one after each output.
    if (!s.empty()) s.pop_back();
    return s;
}

// Each handler returns what the script should see, an empty string when there is nothing, and
// throws AutomationError to refuse. RunScript counts anything thrown as a failed step.
void Automation::AddBuiltins() {
    AddCommand("frames", "frames N", [this](const Args& a) {
        NeedArgs(a, 1, 1, "frames N");
        backend_.Frames(ParseInt(a[0], "N", 0, kMaxFrames));
        return std::string();
    });
    AddCommand("wait", "wait SECONDS", [this](const Args& a) {
        NeedArgs(a, 1, 1, "wait SECONDS");
        backend_.RunFor(ParseSeconds(a[0], "SECONDS"));
        return std::string();
    });
    AddCommand("until", "until active PATH [TIMEOUT] | until scene NAME [TIMEOUT]", [this](const Args& a) {
        NeedArgs(a, 2, 3, "until active PATH [TIMEOUT] | until scene NAME [TIMEOUT]");
        float timeout = a.size() == 3 ? ParseSeconds(a[2], "TIMEOUT") : kDefaultTimeout;
        const std::string& what = a[1];
        // The conditions refer to the handler's arguments, which is fine because RunUntil calls
        // them before the handler returns. `active` relies on Find returning null for an inactive
        // object, as `expect inactive` does.
        bool held;
        if (a[0] == "active")
            held = backend_.RunUntil([&] { return engine_.Find(what) != nullptr; }, timeout);
        else if (a[0] == "scene")
            held = backend_.RunUntil([&] { return engine_.activeScene() == what; }, timeout);
        else
            throw AutomationError("until takes \"active\" or \"scene\", not \"" + a[0] + "\"");
        if (!held) {
            std::ostringstream msg;
            msg << "timed out after " << timeout << " s waiting for " << (a[0] == "scene" ? "scene " : "")
                << what << (a[0] == "active" ? " to be active" : "");
            throw AutomationError(msg.str());
        }
        return std::string();
    });
    AddCommand("tap", "tap PATH [N]", [this](const Args& a) {
        NeedArgs(a, 1, 2, "tap PATH [N]");
        // N picks among the active objects of that name, whether or not they have a button; the
        // chosen one has to have it.
        GameObject& obj = Resolve(a[0], a.size() == 2 ? ParseInt(a[1], "N", 0, INT_MAX) : 0);
        auto* b = obj.GetComponent<Button>();
        if (!b) throw AutomationError(a[0] + " has no button");
        // Resolve has already made sure that the object is active, so only the button's own
        // switches are left to test.
        if (!b->interactable || !b->enabled()) throw AutomationError("button " + a[0] + " is not interactable");
        b->Press();
        return std::string();
    });
    // Buttons made from one template (letter tiles, options) share a name: this finds one by
    // the label it shows.
    AddCommand("taptext", "taptext PATH TEXT", [this](const Args& a) {
        NeedArgs(a, 2, 2, "taptext PATH TEXT");
        // Searches below the first active match. Labels are compared exactly, with their tags, not
        // in the cleaned form that `caption` uses.
        for (Button* b : Resolve(a[0]).GetComponentsInChildren<Button>()) {
            if (!b->interactable || !b->isActiveAndEnabled()) continue;
            for (Text* t : b->gameObject().GetComponentsInChildren<Text>())
                if (t->text == a[1]) {
                    // Returns at once, so one button is pressed and the loop does not go on over
                    // lists that the press may have made stale.
                    b->Press();
                    return std::string();
                }
        }
        throw AutomationError("no usable button under " + a[0] + " shows " + Quote(a[1]));
    });
    AddCommand("press", "press Controller.Operation [N]", [this](const Args& a) {
        NeedArgs(a, 1, 2, "press Controller.Operation [N]");
        int index = a.size() == 2 ? ParseInt(a[1], "N", 0, INT_MAX) : 0;
        // Gathers usable buttons from all roots, then picks by index. N therefore counts only
        // buttons that can be pressed now, and a disabled one does not take up a number.
        std::vector<Button*> bound;
        for (GameObject* r : engine_.Roots())
            for (Button* b : r->GetComponentsInChildren<Button>())
                if (b->binding == a[0] && b->interactable && b->isActiveAndEnabled()) bound.push_back(b);
        if (bound.empty()) throw AutomationError("no active button bound to " + a[0]);
        if (index >= static_cast<int>(bound.size()))
            throw AutomationError("only " + std::to_string(bound.size()) + " active buttons bound to " + a[0]);
        bound[index]->Press();
        return std::string();
    });
    AddCommand("type", "type PATH TEXT", [this](const Args& a) {
        NeedArgs(a, 2, 2, "type PATH TEXT");
        auto* f = Resolve(a[0]).GetComponent<InputField>();
        if (!f) throw AutomationError(a[0] + " has no input field");
        if (!f->interactable) throw AutomationError("input field " + a[0] + " is not interactable");
        f->Type(a[1]);
        return std::string();
    });
    AddCommand("select", "select PATH INDEX", [this](const Args& a) {
        NeedArgs(a, 2, 2, "select PATH INDEX");
        auto* d = Resolve(a[0]).GetComponent<Dropdown>();
        if (!d) throw AutomationError(a[0] + " has no drop-down");
        // INDEX counts from 0. The range is tested here so that a wrong number fails the step with
        // a message naming the drop-down.
        int i = ParseInt(a[1], "INDEX");
        if (i < 0 || i >= static_cast<int>(d->options.size()))
            throw AutomationError("drop-down " + a[0] + " has no entry " + a[1]);
        d->Select(i);
        return std::string();
    });
    // Down, move and up are separate commands, so a script can let frames pass between them and
    // form a drag or a long press.
    AddCommand("touch", "touch down|move|up ID X Y", [this](const Args& a) {
        NeedArgs(a, 4, 4, "touch down|move|up ID X Y");
        int id = ParseInt(a[1], "ID");
        Vec2 p{ParseFloat(a[2], "X"), ParseFloat(a[3], "Y")};
        if (a[0] == "down") backend_.TouchDown(id, p);
        else if (a[0] == "move") backend_.TouchMove(id, p);
        else if (a[0] == "up") backend_.TouchUp(id, p);
        else throw AutomationError("touch takes down, move or up, not \"" + a[0] + "\"");
        return std::string();
    });
    AddCommand("key", "key NAME", [this](const Args& a) {
        NeedArgs(a, 1, 1, "key NAME");
        // Press and release follow each other with no `frames` or `wait` in between; this command
        // cannot hold a key down.
        backend_.KeyDown(a[0]);
        backend_.KeyUp(a[0]);
        return std::string();
    });
    AddCommand("keys", "keys TEXT", [this](const Args& a) {
        NeedArgs(a, 1, 1, "keys TEXT");
        backend_.TypeText(a[0]);
        return std::string();
    });
    AddCommand("wheel", "wheel X Y NOTCHES", [this](const Args& a) {
        NeedArgs(a, 3, 3, "wheel X Y NOTCHES");
        // NOTCHES goes to the vertical part; the horizontal one is fixed at 0.
        backend_.Scroll({ParseFloat(a[0], "X"), ParseFloat(a[1], "Y")}, {0, ParseFloat(a[2], "NOTCHES")});
        return std::string();
    });
    AddCommand("scene", "scene NAME [TIMEOUT]", [this](const Args& a) {
        NeedArgs(a, 1, 2, "scene NAME [TIMEOUT]");
        const float timeout = a.size() == 2 ? ParseSeconds(a[1], "TIMEOUT") : kDefaultTimeout;
        // Tested before loading, so an unknown name fails at once instead of after the timeout.
        if (!engine_.HasScene(a[0])) throw AutomationError("no scene named " + a[0]);
        // The load is only requested here; the frames run by RunUntil carry it out, and the
        // command returns once the scene is the active one.
        engine_.LoadScene(a[0]);
        if (!backend_.RunUntil([&] { return engine_.activeScene() == a[0]; }, timeout))
            throw AutomationError("timed out waiting for scene " + a[0]);
        return std::string();
    });
    AddCommand("scroll", "scroll PATH VALUE", [this](const Args& a) {
        NeedArgs(a, 2, 2, "scroll PATH VALUE");
        auto* bar = Resolve(a[0]).GetComponent<Scrollbar>();
        if (!bar) throw AutomationError(a[0] + " has no scroll bar");
        if (!bar->interactable) throw AutomationError("scroll bar " + a[0] + " is not interactable");
        bar->SetValue(ParseFloat(a[1], "VALUE"));
        return std::string();
    });
    AddCommand("deeplink", "deeplink URI", [](const Args& a) {
        NeedArgs(a, 1, 1, "deeplink URI");
        Application::DeliverDeepLink(a[0]);
        return std::string();
    });
    // Registers two commands from one body. `grant` and `verb` are captured by value because the
    // loop variables are gone when the handler runs; `verb` points to a string literal, which
    // stays valid.
    for (const char* verb : {"grant", "deny"}) {
        bool grant = std::string(verb) == "grant";
        AddCommand(verb, std::string(verb) + " PERMISSION", [grant, verb](const Args& a) {
            NeedArgs(a, 1, 1, std::string(verb) + " PERMISSION");
            Permission::SetPolicy(PermissionName(a[0]), grant ? Permission::Policy::Granted : Permission::Policy::Denied);
            return std::string();
        });
    }
    AddCommand("network", "network online|offline", [](const Args& a) {
        NeedArgs(a, 1, 1, "network online|offline");
        // Needed because the choice below would take any other word for offline.
        if (a[0] != "online" && a[0] != "offline") throw AutomationError("network takes online or offline");
        Application::State().reachability = a[0] == "online" ? NetworkReachability::ReachableViaLocalArea
                                                              : NetworkReachability::NotReachable;
        return std::string();
    });
    AddCommand("orientation", "orientation portrait|landscape", [](const Args& a) {
        NeedArgs(a, 1, 1, "orientation portrait|landscape");
        // Checked first for the same reason as in `network`. Landscape always means LandscapeLeft.
        if (a[0] != "portrait" && a[0] != "landscape") throw AutomationError("orientation takes portrait or landscape");
        Screen::SetOrientation(a[0] == "portrait" ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
        return std::string();
    });
    AddCommand("gyro", "gyro X Y Z", [](const Args& a) {
        NeedArgs(a, 3, 3, "gyro X Y Z");
        Input::State().gyroAttitude = Quaternion::Euler(ParseFloat(a[0], "X"), ParseFloat(a[1], "Y"), ParseFloat(a[2], "Z"));
        return std::string();
    });
    // Tests the state at this moment and lets no time pass; a script that has to wait for
    // something uses `until` first.
    AddCommand("expect", "expect text PATH TEXT | expect active PATH | expect inactive PATH", [this](const Args& a) {
        const std::string usage = "expect text PATH TEXT | expect active PATH | expect inactive PATH";
        // The allowed count depends on the first word, so its presence is checked before NeedArgs
        // can be called.
        if (a.empty()) throw AutomationError("usage: " + usage);
        if (a[0] == "text") {
            NeedArgs(a, 3, 3, usage);
            bool hasText = false;
            std::string shown = ShownText(Resolve(a[1]), &hasText);
            if (!hasText) throw AutomationError(a[1] + " shows no text");
            // An exact comparison with tags and line breaks included; the expected text can write
            // a break as \n inside quotes.
            if (shown != a[2])
                throw AutomationError("expected text " + Quote(a[2]) + " at " + a[1] + ", found " + Quote(shown));
        } else if (a[0] == "active") {
            NeedArgs(a, 2, 2, usage);
            // Called for its exceptions only: it throws when the object is missing or inactive.
            Resolve(a[1]);
        } else if (a[0] == "inactive") {
            NeedArgs(a, 2, 2, usage);
            // Two questions, since Find is null both for an inactive object and for a missing one.
            // FindAll tells them apart, so a misspelt name fails instead of passing as inactive.
            if (engine_.Find(a[1])) throw AutomationError("expected " + a[1] + " to be inactive, it is active");
            if (engine_.FindAll(a[1]).empty()) throw AutomationError("no object named " + a[1]);
        } else {
            throw AutomationError("usage: " + usage);
        }
        return std::string();
    });
    AddCommand("text", "text PATH", [this](const Args& a) {
        NeedArgs(a, 1, 1, "text PATH");
        bool hasText = false;
        std::string shown = ShownText(Resolve(a[0]), &hasText);
        if (!hasText) throw AutomationError(a[0] + " shows no text");
        // Escaped but not quoted, so a text of several lines still comes out as one.
        return EscapeText(shown);
    });
    AddCommand("caption", "caption TEXT", [this](const Args& a) {
        NeedArgs(a, 1, 1, "caption TEXT");
        // OneLine runs again over the filled text: FillCaption cleans only the labels, while the
        // words around them may hold tags, breaks or extra spaces.
        caption_ = OneLine(FillCaption(a[0]));
        // The callback gets the caption before the hold runs any frames, so it is known while
        // those frames pass.
        if (onCaption) onCaption(caption_);
        if (captionHold_ > 0) backend_.RunFor(captionHold_);
        return caption_;
    });
    AddCommand("dump", "dump [PATH]", [this](const Args& a) {
        NeedArgs(a, 0, 1, "dump [PATH]");
        if (a.empty()) return Dump(nullptr);
        // Uses FindAll rather than Resolve so that an inactive object can be dumped too; the first
        // match is taken.
        auto all = engine_.FindAll(a[0]);
        if (all.empty()) throw AutomationError("no object named " + a[0]);
        return Dump(all.front());
    });
    AddCommand("log", "log", [](const Args& a) {
        NeedArgs(a, 0, 0, "log");
        std::string out;
        // Each entry is escaped, so one log entry is one line of output even if it contains line
        // breaks.
        for (const auto& l : Debug::Lines()) out += EscapeText(l) + "\n";
        if (!out.empty()) out.pop_back();
        return out;
    });
    AddCommand("quit", "quit", [this](const Args& a) {
        // Only sets a flag. The current line is still answered, and RunScript stops before it
        // reads the next one.
        quit_ = true;
        return std::string();
    });
}

// Runs a single line and lets a handler's exceptions reach the caller. A blank line gives an empty
// result. Comment lines are known to RunScript only: passed here, "# x" fails as an unknown
// command.
std::string Automation::Run(const std::string& line) {
    auto words = TokenizeCommand(line);
    if (words.empty()) return {};
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) throw AutomationError("unknown command \"" + words[0] + "\"");
    std::vector<std::string> args(words.begin() + 1, words.end());
    return it->second.handler(args);
}

// With `interactive` set, each line read is answered by a closing "ok" or "error:" line, flushed
// at once so that the other side knows when to send the next, and errors do not end the loop.
// Otherwise the first failure is written to `err` with its line number and ends the run. Returns 0
// if no step failed, else 1.
int Automation::RunScript(std::istream& in, std::ostream& out, std::ostream& err, bool interactive) {
    std::string line;
    int lineNo = 0, failures = 0;
    while (!quit_ && std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches the one an editor shows.
        ++lineNo;
        // getline leaves the carriage return of a CRLF line ending, which would otherwise become
        // part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            // Skipped lines are answered as well; a driver that waits for a reply to each line
            // would block here without it.
            if (interactive) out << "ok" << std::endl;
            continue;
        }
        try {
            std::string output = Run(line);
            if (!output.empty()) out << output << "\n";
            if (interactive) out << "ok" << std::endl;
        } catch (const std::exception& e) {
            // Not only refusals: a step that ran out of memory or hit a library's limit is a
            // failed step too, never the end of a conversation.
            const bool refused = dynamic_cast<const AutomationError*>(&e) != nullptr;
            // A refusal is quoted as it was worded; any other exception gets "failed: " in front,
            // which marks it as an unexpected error and not a wrong command.
            const std::string reason =
                AbbreviateText(refused ? e.what() : std::string("failed: ") + e.what(), kMaxReason);
            ++failures;
            if (!interactive) {
                // Flushed first, so that the output of earlier steps appears before the error when
                // both streams go to the same place.
                out.flush();
                err << "line " << lineNo << ": " << AbbreviateText(EchoedCommand(line, engine_), kMaxEchoedCommand)
                    << ": " << reason << std::endl;
                return 1;
            }
            // Leaves out the command and the line number, as this answers the line just sent.
            out << "error: " << reason << std::endl;
        }
    }
    out.flush();
    // An interactive session that went on after an error still returns 1.
    return failures ? 1 : 0;
}

}  // namespace engine
