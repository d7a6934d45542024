/*
 * Copies the fields of a request into two maps, one for text and one for file parts, and hands
 * them out as checked values. Integer, Number, LocalTime and Flag start from Text, so they inherit
 * its checks for missing, overlong and NUL-holding values, while File goes round them. A value
 * that fails a check leaves as an ApiFailure, so a caller that gets a result needs no error test
 * of its own.
 */
#include "server/form.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "server/errors.h"

namespace server {

Form::Form(const httplib::Request& request) {
    // The multimap keeps repeated names, which lets AllowOnly count them.
    for (const auto& [name, value] : request.params) fields_.emplace(name, value);
    for (const auto& [name, part] : request.files) {
        if (part.filename.empty())
            fields_.emplace(name, part.content);
        else
            files_.emplace(name, part.content);
    }
}

void Form::AllowOnly(std::initializer_list<std::string_view> allowed) const {
    AllowOnly(std::vector<std::string_view>(allowed));
}

// The count spans both maps: a name sent once as text and once as a file counts as two and is
// refused.
void Form::AllowOnly(const std::vector<std::string_view>& allowed) const {
    auto check = [&](const std::string& name, size_t count) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            throw ApiFailure(ErrorType::kMissMatchParam, "this request takes no field " + name);
        if (count > 1) throw ApiFailure(ErrorType::kMissMatchParam, "field sent twice: " + name);
    };
    // upper_bound jumps past the repeats of a name, so a field sent three times is checked once,
    // with a count of 3.
    for (auto it = fields_.begin(); it != fields_.end(); it = fields_.upper_bound(it->first))
        check(it->first, fields_.count(it->first) + files_.count(it->first));
    for (const auto& [name, content] : files_) check(name, 1 + fields_.count(name));
}

const std::string* Form::Find(std::string_view name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
}

bool Form::Has(std::string_view name) const {
    const std::string* value = Find(name);
    // A file part counts as present even when its content is empty, unlike a text field.
    return (value && !value->empty()) || files_.count(name) > 0;
}

namespace {

// Being noreturn lets Flag and File end in this call without a return statement.
[[noreturn]] void BadField(std::string_view name, const std::string& why) {
    throw ApiFailure(ErrorType::kMissingParam, std::string(name) + ": " + why);
}

// The longest value a text field may have, in bytes. Every field of the API is short (tokens,
// accounts, times, counts, run codes) but the speech service's reply kept with a spoken word.
size_t MaxFieldBytes(std::string_view name) {
    return name == "score_source_data" ? 64 * 1024 : 256;
}

}  // namespace

std::string Form::Text(std::string_view name) const {
    const std::string* value = Find(name);
    if (!value || value->empty()) BadField(name, "missing");
    if (value->size() > MaxFieldBytes(name))
        BadField(name, "longer than " + std::to_string(MaxFieldBytes(name)) + " bytes");
    // No field holds a NUL; "PW\0" must not pass as the password "PW".
    if (value->find('\0') != std::string::npos) BadField(name, "contains a NUL byte");
    return *value;
}

int64_t Form::Integer(std::string_view name) const {
    std::string text = Text(name);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12a" yields 12 with end at the
    // 'a', and the end test refuses it. A value beyond 64 bits sets error instead.
    if (error != std::errc() || end != text.data() + text.size()) BadField(name, "not an integer");
    return value;
}

double Form::Number(std::string_view name) const {
    std::string text = Text(name);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" without an error; isfinite keeps them out.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        BadField(name, "not a number");
    return value;
}

bool IsLocalTime(std::string_view text) {
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    // Reads two digits at a fixed offset: 5 is the month, 8 the day, 11 the hour, 14 the minute,
    // 17 the second. It relies on the loop above having proved these are digits.
    auto number = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    return number(5) >= 1 && number(5) <= 12 && number(8) >= 1 && number(8) <= 31 &&
           number(11) <= 23 && number(14) <= 59 && number(17) <= 59;
}

std::string Form::LocalTime(std::string_view name) const {
    std::string text = Text(name);
    // One 'Z' is dropped before the check, since IsLocalTime takes exactly 19 characters; the
    // result is returned without it.
    if (!text.empty() && text.back() == 'Z') text.pop_back();
    if (!IsLocalTime(text)) BadField(name, "not a time yyyy-MM-dd HH:mm:ss");
    return text;
}

bool Form::Flag(std::string_view name) const {
    std::string text = Text(name);
    if (text == "True" || text == "true" || text == "1") return true;
    if (text == "False" || text == "false" || text == "0") return false;
    BadField(name, "not True or False");
}

// The reference points into this Form and is good only as long as the Form lives.
const std::string& Form::File(std::string_view name) const {
    if (auto it = files_.find(name); it != files_.end()) return it->second;
    // A part sent without a file name is still the file.
    if (const std::string* value = Find(name)) return *value;
    BadField(name, "missing file part");
}

}  // namespace server
