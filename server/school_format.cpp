/*
 * Describes the format of a school file as a tree of shapes and checks a parsed file against it.
 * ParseSchoolFile turns the text into JSON; CheckSchoolFile then sends it through two passes that
 * share one Checker. Checker::Object follows the shapes down from kSchool and judges keys, kinds
 * and file names; CheckMeaning then judges what depends on several values, such as repeated keys
 * or the modes a course type allows. A problem is noted with its place and the check goes on, so
 * the second pass also meets malformed parts and steps over them.
 */
#include "server/school_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace server {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using K = FieldKind;
using R = FileRole;

// The shapes, each defined after the shapes of its lists.
const Shape kPinQuestion{"pin question",
                         {{"mode", K::kInteger, true},
                          {"question_title", K::kText},
                          {"question_video", K::kText, false, R::kMedia},
                          {"question_audio", K::kText, false, R::kMedia},
                          {"question_picture", K::kText, false, R::kMedia},
                          {"question_content", K::kText},
                          {"question_options", K::kTexts},
                          {"answer_title", K::kText},
                          {"answer_audio", K::kText, false, R::kMedia}}};
// target_stage is optional here although a way pin needs it: a shape knows nothing of the mode, so
// CheckPins asks for it.
const Shape kPin{"pin",
                 {{"key", K::kKey, true},
                  {"mode", K::kInteger, true},
                  {"pos_x", K::kDecimal, true},
                  {"pos_y", K::kDecimal, true},
                  {"pos_z", K::kDecimal, true},
                  {"angle", K::kInteger},
                  {"target_stage", K::kKey},
                  {"target_stage_x", K::kDecimal},
                  {"target_stage_y", K::kDecimal},
                  {"target_stage_z", K::kDecimal},
                  {"npc_name", K::kText},
                  {"npc_picture", K::kText, false, R::kMedia},
                  {"questions", K::kList, false, R::kNone, &kPinQuestion}}};
const Shape kStage{"stage",
                   {{"key", K::kKey, true},
                    {"title", K::kText, true},
                    {"picture", K::kText, true, R::kMedia},
                    {"stage_default_x", K::kDecimal},
                    {"stage_default_y", K::kDecimal},
                    {"stage_default_z", K::kDecimal},
                    {"pins", K::kList, false, R::kNone, &kPin}}};
const Shape kQuestion{"question",
                      {{"key", K::kKey, true},
                       {"mode", K::kInteger},
                       {"title_chi", K::kText},
                       {"title_eng", K::kText},
                       {"content", K::kText},
                       {"cover", K::kText, false, R::kMedia},
                       {"audio", K::kText, false, R::kMedia},
                       {"question_title", K::kText},
                       {"question_video", K::kText, false, R::kMedia},
                       {"question_audio", K::kText, false, R::kMedia},
                       {"question_picture", K::kText, false, R::kMedia},
                       {"question_options", K::kTexts},
                       {"answer_title", K::kText},
                       {"answer_3d", K::kText, false, R::kModel},
                       {"answer_picture", K::kText, false, R::kMedia},
                       {"answer_video", K::kText, false, R::kMedia},
                       {"answer_audio", K::kText, false, R::kMedia},
                       {"database_id", K::kText}}};
// Both lists are optional here. Which of them a course may have depends on its type, and
// CheckCourse decides it.
const Shape kCourse{"course",
                    {{"key", K::kKey, true},
                     {"type", K::kInteger, true},
                     {"title", K::kText, true},
                     {"cover", K::kText, false, R::kMedia},
                     {"database_file", K::kText, false, R::kPackage},
                     {"time_limitation", K::kNumber},
                     {"score_level", K::kNumbers},
                     {"picture", K::kText, false, R::kMedia},
                     {"questions", K::kList, false, R::kNone, &kQuestion},
                     {"stages", K::kList, false, R::kNone, &kStage}}};
const Shape kPoint{"point",
                   {{"key", K::kKey, true},
                    {"title", K::kText, true},
                    {"cover", K::kText, false, R::kMedia},
                    {"pos_x", K::kDecimal, true},
                    {"pos_y", K::kDecimal, true},
                    {"courses", K::kList, false, R::kNone, &kCourse}}};
const Shape kMap{"map",
                 {{"key", K::kKey, true},
                  {"title", K::kText, true},
                  {"cover", K::kText, true, R::kMedia},
                  {"cover_scale", K::kNumber},
                  {"points", K::kList, false, R::kNone, &kPoint}}};
const Shape kNews{"news item",
                  {{"date", K::kText, true},
                   {"title", K::kText, true},
                   {"content", K::kText},
                   {"highlight", K::kFlag}}};
const Shape kExtension{
    "extension",
    {{"cover", K::kText, false, R::kMedia}, {"title", K::kText, true}, {"content", K::kText}}};
// The account does the work of a key here. There is no field for a password, so one written in a
// file is reported as an unknown key.
const Shape kPupil{"pupil",
                   {{"account", K::kText, true},
                    {"name", K::kText},
                    {"class", K::kText},
                    {"suspended", K::kFlag}}};
// The root, where CheckSchoolFile starts. The media role of content_files applies to each of its
// strings.
const Shape kSchool{"school",
                    {{"school", K::kText, true},
                     {"settings", K::kSettings},
                     {"pupils", K::kList, false, R::kNone, &kPupil},
                     {"content_files", K::kTexts, false, R::kMedia},
                     {"news", K::kList, false, R::kNone, &kNews},
                     {"extensions", K::kList, false, R::kNone, &kExtension},
                     {"maps", K::kList, false, R::kNone, &kMap}}};

const char* KindName(FieldKind kind) {
    switch (kind) {
        case K::kText:
            return "a string";
        case K::kKey:
            return "a key (letters, digits, - _ .)";
        case K::kDecimal:
            return "a decimal number (a string or a number)";
        case K::kNumber:
            return "a number";
        case K::kInteger:
            return "a whole number";
        case K::kFlag:
            return "true or false";
        case K::kTexts:
            return "an array of strings";
        case K::kNumbers:
            return "an array of numbers";
        case K::kList:
            return "an array of objects";
        case K::kSettings:
            return "an object of strings";
    }
    return "";
}

// A finite number in decimal notation ("-0.55", "1e3"); not "nan", "inf", hex or padded.
bool IsDecimalText(const std::string& text) {
    // std::stod skips leading blanks, so the first character is tested here to refuse padded text.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                          text[0] == '+' || text[0] == '.'))
        return false;
    // Catches what may follow a sign or a digit and still be read by stod: -inf, +nan, 0x1F. The e
    // of an exponent is not in the set, so 1e3 passes.
    if (text.find_first_of("xXnNiI") != std::string::npos) return false;
    size_t used = 0;
    try {
        // used tells how far stod read: 12abc stops at 2 of 5 characters and is refused. A lone -
        // or a value beyond a double, like 1e999, makes stod throw and is refused below.
        return std::isfinite(std::stod(text, &used)) && used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Takes 1 to 64 characters. The lambda has an unsigned char because std::isalnum is undefined for
// the negative values that bytes beyond ASCII can have as char.
bool IsKey(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_' || c == '.';
           });
}

bool AllOf(const json& value, bool (json::*is)() const) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [&](const json& v) { return (v.*is)(); });
}

// Looks one level deep: for a list it confirms an array of objects, and Checker::Object then
// judges what is in them. Nothing is converted: the string "3" is not a whole number, and neither
// is 3.0, which is parsed as a floating-point value.
bool HasKind(const json& value, FieldKind kind) {
    switch (kind) {
        case K::kText:
            return value.is_string();
        case K::kKey:
            return value.is_string() && IsKey(value.get<std::string>());
        case K::kDecimal:
            return value.is_number() ||
                   (value.is_string() && IsDecimalText(value.get<std::string>()));
        case K::kNumber:
            return value.is_number();
        case K::kInteger:
            return value.is_number_integer();
        case K::kFlag:
            return value.is_boolean();
        case K::kTexts:
            return AllOf(value, &json::is_string);
        case K::kNumbers:
            return AllOf(value, &json::is_number);
        case K::kList:
            return AllOf(value, &json::is_object);
        case K::kSettings:
            return value.is_object();
    }
    return false;
}

// Modes a course's questions may have, by course type: dictionaries and matching games have none
// (0), AR multimedia 1-3 (video, model, picture), missions 1-7 (the stage kinds).
struct ModeRange {
    int64_t low, high;
};
// Both ends belong to a range, so {0, 0} lets only mode 0 through, which is also what a question
// without mode counts as. Type 5 is not listed because it has stages instead of questions;
// CheckMode passes over a kind it does not find.
const std::map<int64_t, ModeRange> kQuestionModes = {
    {1, {0, 0}}, {2, {1, 3}}, {3, {0, 0}}, {4, {1, 7}}};
// Pin questions by pin mode: dialogue lines, info cards (video, picture, text), questions
// (speaking, choice, spelling). A way pin has none.
const std::map<int64_t, ModeRange> kPinQuestionModes = {
    {2, {50201, 50201}}, {3, {50301, 50303}}, {4, {50401, 50403}}};

// Gathers problems together with their places, such as $.maps[0].points[2].title. Object and Value
// call each other down the tree, each adding its part to the path; File judges the strings that
// name files in the media folder.
class Checker {
  public:
    explicit Checker(const std::optional<fs::path>& media) : media_(media) {}

    // node must be a JSON object; CheckSchoolFile and the kind test in Value see to that. The
    // first loop judges the keys that are there, the second looks for required ones that are not.
    void Object(const json& node, const Shape& shape, const std::string& path) {
        for (const auto& [key, value] : node.items()) {
            const Field* field = shape.Find(key);
            if (!field) {
                Add(path + "." + key, "unknown key \"" + key + "\" in a " + shape.what);
                continue;
            }
            Value(value, *field, path + "." + key);
        }
        // A missing key has no place of its own, so the problem names the object: $.maps[0] for a
        // first map without cover. An empty string counts as present.
        for (const Field& field : shape.fields)
            if (field.required && !node.contains(field.name))
                Add(path, std::string("missing key \"") + field.name + "\" of a " + shape.what);
    }

    void Add(const std::string& where, const std::string& what) {
        problems_.push_back({where, what});
    }
    std::vector<Problem> Take() { return std::move(problems_); }

    // Names of media folder files that a string of this role needs.
    void File(const json& value, FileRole role, const std::string& path) {
        // An empty name means that no file is given and passes, even in a required field.
        if (role == R::kNone || !value.is_string() || value.get<std::string>().empty()) return;
        std::string name = value.get<std::string>();
        // The prefix goes on first, so the tests and messages below are about the file itself: an
        // answer_3d of tree asks for android_tree.
        if (role == R::kModel) name = "android_" + name;
        if (!SafeName(name)) {
            Add(path, "\"" + name + "\" is not a name inside the media folder");
            return;
        }
        // The length test comes first because size() - 4 would wrap round for a shorter name and
        // make substr throw. No return follows, so a misnamed package that is also absent gives
        // two problems.
        if (role == R::kPackage && (name.size() < 4 || name.substr(name.size() - 4) != ".zip"))
            Add(path, "the package \"" + name + "\" is not named *.zip");
        // Without a folder only the form of the names is checked, which the tests above have done.
        if (!media_) return;
        const fs::path file = *media_ / fs::path(name);
        // With an error_code, is_regular_file answers false for a path it cannot examine and does
        // not throw, so such a file counts as absent.
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            Add(path, "\"" + name + "\" is not in the media folder " + media_->string());
            return;
        }
        if (role == R::kPackage && !IsZip(file))
            Add(path, "the package \"" + name + "\" is not a zip file");
    }

  private:
    void Value(const json& value, const Field& field, const std::string& path) {
        // Everything below relies on this test: the loops index arrays and Object expects objects.
        // A value of the wrong kind is reported once and not entered.
        if (!HasKind(value, field.kind)) {
            Add(path, std::string("\"") + field.name + "\" must be " + KindName(field.kind));
            return;
        }
        // A kList field must have its items shape set, since it is dereferenced here.
        if (field.kind == K::kList) {
            for (size_t i = 0; i < value.size(); ++i)
                Object(value[i], *field.items, path + "[" + std::to_string(i) + "]");
        } else if (field.kind == K::kTexts) {
            for (size_t i = 0; i < value.size(); ++i)
                File(value[i], field.file, path + "[" + std::to_string(i) + "]");
        } else if (field.kind == K::kSettings) {
            for (const auto& [key, setting] : value.items()) {
                if (std::find(kSchoolSettings.begin(), kSchoolSettings.end(), key) ==
                    kSchoolSettings.end())
                    Add(path + "." + key, "unknown setting \"" + key + "\"");
                else if (!setting.is_string())
                    Add(path + "." + key, "the setting \"" + key + "\" must be a string");
            }
        } else {
            File(value, field.file, path);
        }
    }

    // A relative name without . or .. segments, backslashes or NUL bytes, as the media folder
    // serves them.
    static bool SafeName(const std::string& name) {
        if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
            name.find('\0') != std::string::npos)
            return false;
        // fs::path yields the name part by part: a/../b has the part .. and is refused, while a..b
        // is a single part and passes.
        for (const auto& part : fs::path(name))
            if (part == "." || part == "..") return false;
        return true;
    }

    static bool IsZip(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        char head[4] = {};
        in.read(head, 4);
        // A ZIP file begins with PK 3 4, the header of its first entry, or with PK 5 6, the end
        // record, when it has no entries. A file that is shorter than four bytes or cannot be
        // opened fails the gcount test.
        return in.gcount() == 4 && head[0] == 'P' && head[1] == 'K' &&
               ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
    }

    std::optional<fs::path> media_;
    std::vector<Problem> problems_;
};

// A list of objects under `key`, or none when it is missing or not such a list (reported by the
// structure check already).
const json& Items(const json& node, const char* key) {
    // Static, because the function returns a reference that must outlive the call. Callers can
    // loop over the result without asking whether the key was there.
    static const json kNone = json::array();
    auto it = node.find(key);
    return it != node.end() && HasKind(*it, K::kList) ? *it : kNone;
}

// Index("$.maps[0]", "points", 2) gives $.maps[0].points[2], the form that Object and Value build
// as well.
std::string Index(const std::string& path, const char* key, size_t i) {
    return path + "." + key + "[" + std::to_string(i) + "]";
}

// Keys within one list name one item each.
void UniqueKeys(Checker& check, const json& list, const std::string& path, const char* key_name,
                const char* list_name) {
    // Maps each key to the index where it first stood. For the keys a, b, a the item at 2 is
    // reported as also at 0; one more a would name 0 again, since emplace leaves an existing entry
    // alone.
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        auto it = list[i].find(key_name);
        if (it == list[i].end() || !it->is_string()) continue;
        auto [first, fresh] = seen.emplace(it->get<std::string>(), i);
        if (!fresh)
            check.Add(Index(path, list_name, i) + "." + key_name,
                      "duplicate " + std::string(key_name) + " \"" + it->get<std::string>() +
                          "\", also at " + Index(path, list_name, first->second));
    }
}

// Gives no value both for a missing key and for a wrong type; CheckMode, which must tell them
// apart, asks contains as well.
std::optional<int64_t> IntegerOf(const json& node, const char* key) {
    auto it = node.find(key);
    if (it == node.end()) return std::nullopt;
    if (!it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// Tests one question's mode against the range of its owner, a course type or a pin mode. In a
// course of type 2 a question without mode counts as 0, lies outside 1-3 and is reported; in type
// 1 it passes. The address comparison singles out pin questions, whose mode is required, so
// callers must pass kPinQuestionModes itself and not a copy.
void CheckMode(Checker& check, const json& item, const std::string& path,
               const std::map<int64_t, ModeRange>& ranges, int64_t owner_kind,
               const char* owner_what) {
    auto range = ranges.find(owner_kind);
    // A mode missing where it is required, or of the wrong type, is reported already.
    if (range == ranges.end() || (item.contains("mode") && !IntegerOf(item, "mode")) ||
        (!item.contains("mode") && &ranges == &kPinQuestionModes))
        return;
    int64_t mode = IntegerOf(item, "mode").value_or(0);
    if (mode < range->second.low || mode > range->second.high)
        check.Add(path + ".mode", "mode " + std::to_string(mode) + " is outside " +
                                      std::to_string(range->second.low) + "-" +
                                      std::to_string(range->second.high) + " for a " + owner_what +
                                      " of kind " + std::to_string(owner_kind));
}

// stage_keys holds the keys of all stages of the course, as a pin may lead to any of them, its own
// included.
void CheckPins(Checker& check, const json& stage, const std::string& path,
               const std::set<std::string>& stage_keys) {
    const json& pins = Items(stage, "pins");
    UniqueKeys(check, pins, path, "key", "pins");
    for (size_t i = 0; i < pins.size(); ++i) {
        const json& pin = pins[i];
        const std::string at = Index(path, "pins", i);
        auto mode = IntegerOf(pin, "mode");
        if (mode && (*mode < 1 || *mode > 4))
            check.Add(at + ".mode", "pin mode " + std::to_string(*mode) + " is outside 1-4");
        auto target = pin.find("target_stage");
        if (target != pin.end() && target->is_string() &&
            !stage_keys.count(target->get<std::string>()))
            check.Add(at + ".target_stage",
                      "no stage of this course has the key \"" + target->get<std::string>() + "\"");
        // mode is an optional: without a value the comparison with 1 is false, and the rules for
        // way pins are left aside.
        if (mode == 1 && target == pin.end())
            check.Add(at, "a way pin (mode 1) needs a \"target_stage\"");
        const json& questions = Items(pin, "questions");
        if (mode == 1 && !questions.empty())
            check.Add(at + ".questions", "a way pin (mode 1) has no questions");
        // In a pin of mode 3 a question may have mode 50301 to 50303, so 50201 is reported.
        for (size_t q = 0; q < questions.size(); ++q)
            if (mode)
                CheckMode(check, questions[q], Index(at, "questions", q), kPinQuestionModes, *mode,
                          "pin");
    }
}

// Rules that hang on the type are skipped when it is missing or no integer, while keys and pins
// are checked all the same. A type out of range still counts as not 5: type 7 with stages gives
// two problems.
void CheckCourse(Checker& check, const json& course, const std::string& path) {
    auto type = IntegerOf(course, "type");
    if (type && (*type < 1 || *type > 5))
        check.Add(path + ".type", "course type " + std::to_string(*type) + " is outside 1-5");
    const json& questions = Items(course, "questions");
    const json& stages = Items(course, "stages");
    UniqueKeys(check, questions, path, "key", "questions");
    UniqueKeys(check, stages, path, "key", "stages");
    if (type == 5 && !questions.empty())
        check.Add(path + ".questions", "a panorama course (type 5) has stages, not questions");
    if (type && *type != 5 && !stages.empty())
        check.Add(path + ".stages", "only a panorama course (type 5) has stages");
    for (size_t i = 0; i < questions.size(); ++i)
        if (type)
            CheckMode(check, questions[i], Index(path, "questions", i), kQuestionModes, *type,
                      "course");
    // All keys are gathered before any pin is checked, because a pin of the first stage may lead
    // to the last.
    std::set<std::string> stage_keys;
    for (const json& stage : stages)
        if (auto key = stage.find("key"); key != stage.end() && key->is_string())
            stage_keys.insert(key->get<std::string>());
    for (size_t i = 0; i < stages.size(); ++i)
        CheckPins(check, stages[i], Index(path, "stages", i), stage_keys);
}

// What the shapes cannot say: keys and accounts named once, kinds within their ranges, stages
// that pins lead to.
void CheckMeaning(Checker& check, const json& school) {
    const json& pupils = Items(school, "pupils");
    UniqueKeys(check, pupils, "$", "account", "pupils");
    for (size_t i = 0; i < pupils.size(); ++i) {
        auto account = pupils[i].find("account");
        if (account != pupils[i].end() && account->is_string() &&
            (account->get<std::string>().empty() ||
             account->get<std::string>().find_first_of(" \t") != std::string::npos))
            check.Add(Index("$", "pupils", i) + ".account",
                      "an account is not empty and has no spaces");
    }
    // HasKind ensures that each element is a string, so get cannot throw. A name may stand only
    // once, as file is the primary key of the table content_files.
    if (auto files = school.find("content_files");
        files != school.end() && HasKind(*files, K::kTexts)) {
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < files->size(); ++i) {
            auto [first, fresh] = seen.emplace((*files)[i].get<std::string>(), i);
            if (!fresh)
                check.Add(Index("$", "content_files", i),
                          "\"" + first->first + "\" is listed twice, also at " +
                              Index("$", "content_files", first->second));
        }
    }
    const json& maps = Items(school, "maps");
    UniqueKeys(check, maps, "$", "key", "maps");
    // Keys are compared within one list: two points of different maps may share a key, two of the
    // same map may not.
    for (size_t m = 0; m < maps.size(); ++m) {
        const std::string map_path = Index("$", "maps", m);
        const json& points = Items(maps[m], "points");
        UniqueKeys(check, points, map_path, "key", "points");
        for (size_t p = 0; p < points.size(); ++p) {
            const std::string point_path = Index(map_path, "points", p);
            const json& courses = Items(points[p], "courses");
            UniqueKeys(check, courses, point_path, "key", "courses");
            for (size_t c = 0; c < courses.size(); ++c)
                CheckCourse(check, courses[c], Index(point_path, "courses", c));
        }
    }
}

}  // namespace

// Compares the text of the names, one field after another. The pointer leads into fields, so it is
// valid only as long as the shape.
const Field* Shape::Find(const std::string& name) const {
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const Field& field) { return name == field.name; });
    return it == fields.end() ? nullptr : &*it;
}

// The constants lie in an unnamed namespace; these functions open them to other sources, so that
// the export writes by the very definitions the check reads.
const Shape& SchoolShape() {
    return kSchool;
}
const Shape& PupilShape() {
    return kPupil;
}
const Shape& NewsShape() {
    return kNews;
}
const Shape& ExtensionShape() {
    return kExtension;
}
const Shape& MapShape() {
    return kMap;
}
const Shape& PointShape() {
    return kPoint;
}
const Shape& CourseShape() {
    return kCourse;
}
const Shape& QuestionShape() {
    return kQuestion;
}
const Shape& StageShape() {
    return kStage;
}
const Shape& PinShape() {
    return kPin;
}
const Shape& PinQuestionShape() {
    return kPinQuestion;
}

std::optional<json> ParseSchoolFile(const std::string& text, std::vector<Problem>& problems) {
    try {
        // A syntax error becomes a single problem at $, with the library's text on where it
        // stands, and no value comes back; problems already in the list are kept.
        return json::parse(text);
    } catch (const json::parse_error& error) {
        problems.push_back({"$", std::string("not JSON: ") + error.what()});
        return std::nullopt;
    }
}

std::vector<Problem> CheckSchoolFile(const json& school, const std::optional<fs::path>& media) {
    Checker check(media);
    // Stops here for an array or a bare value, because both passes below look for keys and need an
    // object.
    if (!school.is_object()) {
        check.Add("$", "a school file is a JSON object");
        return check.Take();
    }
    check.Object(school, kSchool, "$");
    CheckMeaning(check, school);
    return check.Take();
}

// value must have passed the kDecimal test. A string is kept to the letter, so "0.50" stays 0.50,
// while a number is written out by the library: 3 gives 3 and -0.55 gives -0.55.
std::string DecimalText(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace server
