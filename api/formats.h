// Text forms of the values the app sends in its form posts and shows on screen, as the .NET
// runtime writes them (invariant culture), and the reading of the decimal-number strings the
// server sends (pos_x, stage_default_x, ...).
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace api {

// Plain decimal: 42 -> "42", -7 -> "-7".
std::string FormatInt(int64_t value);

// The general format of a float: the value rounded to 7 significant digits, trailing zeros
// dropped, scientific form ("1.234568E+07", "1E-06") when the decimal exponent is 7 or more or
// -6 or less: 10 -> "10", 12.25 -> "12.25", 1/3 -> "0.3333333", 0.00001 -> "0.00001".
// -0 -> "0"; NaN -> "NaN"; infinities -> "Infinity", "-Infinity".
std::string FormatGeneral(float value);

// The custom format ".00": the float's 7-significant-digit value rounded half away from zero to
// exactly two decimals, no digit before the point when the integer part is 0:
// 0.5 -> ".50", 3.14159 -> "3.14", 0.125 -> ".13", -0.5 -> "-.50", 12 -> "12.00".
// A value that rounds to zero has no sign (-0.001 -> ".00").
std::string FormatTwoDecimals(float value);

// A flag as the runtime writes it: "True" or "False".
std::string FormatBool(bool value);

// The universal sortable pattern "yyyy-MM-dd HH:mm:ssZ" applied to a local date and time as
// given, with no conversion to universal time: "2024-03-05 07:08:09Z".
std::string FormatUniversalSortable(std::chrono::local_seconds local_time);
std::string FormatUniversalSortable(const std::tm& local_time);  // e.g. from localtime_r

// A record's create_time as the form sends it: without its last character (the "Z").
std::string CreateTimeForForm(std::string_view create_time);

// Reads a decimal-number string ("0.25", "-3", "1.5e2", surrounded by white space or not).
// nullopt for anything else: empty text, other characters, a value beyond the float range,
// "inf"/"nan", thousands separators.
std::optional<float> ParseDecimal(std::string_view text);
float ParseDecimalOrZero(std::string_view text);

}  // namespace api
