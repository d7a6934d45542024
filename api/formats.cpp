/*
 * Turns numbers, flags and date-times into text and reads decimal strings back. Float output rests
 * on one split of the value into seven rounded digits and an exponent; both float formats then lay
 * out or round those digits as characters, with no further binary arithmetic. NaN and infinities
 * are answered before that split, which needs a finite value. The two date-time overloads differ
 * only in how they obtain the calendar fields and share one printer. No state is kept between
 * calls.
 */
#include "api/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace api {
namespace {

// Floats are formatted from their value rounded to this many significant digits, as the runtime
// does for both the general and the custom formats.
constexpr int kFloatDigits = 7;

// The general format switches to scientific form outside [kMinFixedExponent, kFloatDigits).
constexpr int kMinFixedExponent = -5;  // scientific only below 1e-5, as the conventions say

// |value| rounded to kFloatDigits significant digits: value = d0.d1d2...d6 * 10^exponent.
struct SignificantDigits {
    std::string digits;  // Exactly kFloatDigits digits, trailing zeros kept.
    int exponent = 0;

    // Powers outside the stored digits read as '0', so callers can ask for any position. For 12.25
    // (digits "1225000", exponent 1), power -1 gives index 2, the '2'.
    char DigitAtPower(int power) const {
        int index = exponent - power;
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
};

// The value must be finite, since "inf" or "nan" has no 'e' to split at. The sign is dropped here
// and put back by the callers.
SignificantDigits RoundToSignificantDigits(float value) {
    char text[32];
    double magnitude = std::fabs(static_cast<double>(value));
    auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                             kFloatDigits - 1)
                   .ptr;
    // text is "d.dddddde+XX"
    std::string_view written(text, end - text);
    size_t e = written.find('e');
    SignificantDigits result;
    // In "1.225000e+01" the 'e' is at 8, so "1" and the six characters from index 2 join to
    // "1225000".
    result.digits = std::string(1, written[0]) + std::string(written.substr(2, e - 2));
    std::string_view exponent = written.substr(e + 1);
    // from_chars accepts a leading minus but not a plus; with the plus left in, the exponent would
    // stay 0.
    if (exponent.front() == '+') exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), result.exponent);
    return result;
}

std::optional<std::string> NonFiniteText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

std::string ScientificText(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + power;
}

// digits[0] stands at 10^exponent: "1" with -5 gets four zeros after "0.", and "1225" with 1
// splits into "12" and "25".
std::string FixedText(const std::string& digits, int exponent) {
    if (exponent < 0) return "0." + std::string(-exponent - 1, '0') + digits;
    std::string whole = digits.substr(0, std::min<size_t>(digits.size(), exponent + 1));
    // Puts back integer zeros that FormatGeneral stripped: "1" with exponent 1 becomes "10".
    whole.resize(exponent + 1, '0');
    std::string fraction = digits.size() > whole.size() ? digits.substr(whole.size()) : "";
    return fraction.empty() ? whole : whole + "." + fraction;
}

// Adds one unit in the last digit of a decimal digit string, growing it on a carry out.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when all digits were 9: "999" is now "000" and grows to "1000".
    digits.insert(digits.begin(), '1');
}

std::string FormatCivilTime(int year, int month, int day, int hour, int minute, int second) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02dZ", year, month, day, hour,
                  minute, second);
    return text;
}

}  // namespace

std::string FormatInt(int64_t value) {
    return std::to_string(value);
}

std::string FormatGeneral(float value) {
    if (auto special = NonFiniteText(value)) return *special;
    SignificantDigits rounded = RoundToSignificantDigits(value);
    std::string digits = rounded.digits;
    // For zero the search returns npos, npos + 1 wraps to 0, and the lower bound of 1 keeps a
    // single "0".
    digits.erase(std::max<size_t>(digits.find_last_not_of('0') + 1, 1));
    // Tests the exponent after rounding: the float nearest 1e-5 lies just below it but rounds to
    // 1.000000e-05, so it stays fixed.
    bool scientific = rounded.exponent >= kFloatDigits || rounded.exponent < kMinFixedExponent;
    if (digits == "0") scientific = false;
    std::string text =
        scientific ? ScientificText(digits, rounded.exponent) : FixedText(digits, rounded.exponent);
    return (value < 0 ? "-" : "") + text;
}

std::string FormatTwoDecimals(float value) {
    if (auto special = NonFiniteText(value)) return *special;
    constexpr int kDecimals = 2;
    SignificantDigits rounded = RoundToSignificantDigits(value);
    std::string digits;  // From the highest integer power (at least 10^0) down to 10^-kDecimals.
    // Starting no lower than 10^0 guarantees an integer digit to carry into: 0.5 yields "050".
    for (int power = std::max(rounded.exponent, 0); power >= -kDecimals; --power) {
        digits += rounded.DigitAtPower(power);
    }
    // Rounds the seven-digit decimal, not the binary value: 0.125 gives "012" then '5', hence
    // "013". Working on the magnitude makes halves go away from zero.
    if (rounded.DigitAtPower(-kDecimals - 1) >= '5') IncrementDigits(digits);
    // Checked after rounding, so -0.001 loses its sign while -0.005 becomes "-.01".
    bool is_zero = digits.find_first_not_of('0') == std::string::npos;
    std::string fraction = digits.substr(digits.size() - kDecimals);
    std::string whole = digits.substr(0, digits.size() - kDecimals);
    whole.erase(0, whole.find_first_not_of('0'));  // No digit before the point for 0.
    return (value < 0 && !is_zero ? "-" : "") + whole + "." + fraction;
}

std::string FormatBool(bool value) {
    return value ? "True" : "False";
}

std::string FormatUniversalSortable(std::chrono::local_seconds local_time) {
    using namespace std::chrono;
    // floor, unlike a truncating cast, keeps the time of day non-negative before 1970: one second
    // before the epoch is 23:59:59 on the previous day.
    auto day = floor<days>(local_time);
    year_month_day date{day};
    hh_mm_ss time{local_time - day};
    return FormatCivilTime(
        static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
        static_cast<int>(unsigned(date.day())), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
}

std::string FormatUniversalSortable(const std::tm& local_time) {
    return FormatCivilTime(local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                           local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
}

std::string CreateTimeForForm(std::string_view create_time) {
    // remove_suffix on an empty view is undefined, so empty text returns early.
    if (create_time.empty()) return {};
    create_time.remove_suffix(1);
    return std::string(create_time);
}

std::optional<float> ParseDecimal(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
    // from_chars rejects a plus, so it is removed here; the second check stops "+-3" from then
    // passing as -3.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as the ",000" of "1,000"; the finite check is
    // needed because from_chars itself accepts "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

float ParseDecimalOrZero(std::string_view text) {
    return ParseDecimal(text).value_or(0.0f);
}

}  // namespace api
