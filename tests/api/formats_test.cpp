/*
 * Pins down the exact texts the api formatters produce and what the decimal parser accepts. Most
 * tests run a table of inputs and expected results through one function; the last one chains
 * formatter and parser to show that they agree. The expected strings are the contract, so a
 * changed row means a changed format.
 */
#include "api/formats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace std::chrono;

struct FloatCase {
    float value;
    const char* expected;
};

// Plain notation holds from 0.00001 up to below ten million; outside that the exponent form takes
// over, with a sign and at least two digits. So 9999999 stays plain while 1e7 becomes 1E+07, and
// 12345678 is first cut to seven digits, giving 1.234568E+07. Negative zero loses its sign.
TEST(FormatGeneral, SevenSignificantDigitsAndTheExponentRule) {
    const FloatCase cases[] = {
        {10, "10"},
        {12.25f, "12.25"},
        {87.5f, "87.5"},
        {1.0f / 3, "0.3333333"},
        {2.0f / 3, "0.6666667"},
        {0, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1234567, "1234567"},
        {9999999, "9999999"},
        {1e7f, "1E+07"},
        {12345678, "1.234568E+07"},
        {100000000, "1E+08"},
        {-1.5e10f, "-1.5E+10"},
        {FLT_MAX, "3.402823E+38"},
        {0.0001f, "0.0001"},
        {0.00012345678f, "0.0001234568"},
        {1e-5f, "0.00001"},
        {1e-6f, "1E-06"},
        {1.5e-5f, "0.000015"},
        {1e-6f, "1E-06"},
        {-2.5e-7f, "-2.5E-07"},
        {0.99999999f, "1"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        // Results are compared as text, so the NaN row works although NaN equals nothing as a
        // number. The value is printed because all rows share this line.
        EXPECT_EQ(api::FormatGeneral(c.value), c.expected) << "value " << c.value;
    }
}

// Rounding happens twice: to seven significant digits, then to two decimals. 0.005f is stored
// slightly below 0.005, but its seven-digit value is 0.005000, so it gives .01. Values below one
// have no leading zero, and large ones are filled with zeros after the seventh digit.
TEST(FormatTwoDecimals, RoundsHalfAwayFromZeroOnTheSevenDigitValue) {
    const FloatCase cases[] = {
        {0.5f, ".50"},
        {3.14159f, "3.14"},
        {0.125f, ".13"},  // An exact tie: away from zero, not to even.
        {-0.125f, "-.13"},
        {-0.5f, "-.50"},
        {0, ".00"},
        {-0.001f, ".00"},  // Rounds to zero: no sign.
        {1e-5f, ".00"},
        {0.004f, ".00"},
        {0.005f, ".01"},
        {12, "12.00"},
        {2.675f, "2.68"},  // Stored as 2.67499995..., whose 7-digit value is 2.675000.
        {1.005f, "1.01"},
        {0.995f, "1.00"},
        {99.995f, "100.00"},
        {-9.999f, "-10.00"},
        {1e7f, "10000000.00"},
        {100000000, "100000000.00"},
        {FLT_MAX, "340282300000000000000000000000000000000.00"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(api::FormatTwoDecimals(c.value), c.expected) << "value " << c.value;
    }
}

TEST(FormatInt, PlainDecimal) {
    EXPECT_EQ(api::FormatInt(0), "0");
    EXPECT_EQ(api::FormatInt(42), "42");
    EXPECT_EQ(api::FormatInt(-7), "-7");
    // The smallest 64-bit value has no positive counterpart, so a formatter that simply negates
    // its input would overflow here.
    EXPECT_EQ(api::FormatInt(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(api::FormatBool(true), "True");
    EXPECT_EQ(api::FormatBool(false), "False");
}

TEST(FormatUniversalSortable, LocalTimeAsGivenWithZ) {
    // A local_days time carries no time zone. The Z is appended without any conversion: 07:08:09
    // goes in and comes out.
    auto morning = local_days{2024y / March / 5} + 7h + 8min + 9s;
    EXPECT_EQ(api::FormatUniversalSortable(morning), "2024-03-05 07:08:09Z");
    auto last_second = local_days{1999y / December / 31} + 23h + 59min + 59s;
    EXPECT_EQ(api::FormatUniversalSortable(last_second), "1999-12-31 23:59:59Z");

    // The overload for std::tm must give the same layout; year field 124 means 1900 + 124 = 2024.
    std::tm broken_down{};
    broken_down.tm_year = 124;  // Years since 1900, months from 0.
    broken_down.tm_mon = 0;
    broken_down.tm_mday = 2;
    broken_down.tm_hour = 13;
    broken_down.tm_min = 4;
    broken_down.tm_sec = 0;
    EXPECT_EQ(api::FormatUniversalSortable(broken_down), "2024-01-02 13:04:00Z");
}

// The last character goes whatever it is, and an empty text stays empty rather than underflowing.
TEST(CreateTimeForForm, DropsTheLastCharacter) {
    EXPECT_EQ(api::CreateTimeForForm("2024-03-05 07:08:09Z"), "2024-03-05 07:08:09");
    EXPECT_EQ(api::CreateTimeForForm("Z"), "");
    EXPECT_EQ(api::CreateTimeForForm(""), "");
}

// Surrounding blanks, one sign and an exponent are accepted, but the whole text must be a number:
// "12abc" is refused, not read as 12. 1e39 is refused because it exceeds the largest float, about
// 3.4e38.
TEST(ParseDecimal, ReadsDecimalStringsAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"0.25", 0.25f},         {"-3", -3.0f},
        {"  1.5\t", 1.5f},       {"+2", 2.0f},
        {"1.5e2", 150.0f},       {".5", 0.5f},
        {"-0.1", -0.1f},         {"", std::nullopt},
        {"   ", std::nullopt},   {"abc", std::nullopt},
        {"1.2.3", std::nullopt}, {"1,5", std::nullopt},
        {"12abc", std::nullopt}, {"+-1", std::nullopt},
        {"+", std::nullopt},     {"1e39", std::nullopt},
        {"inf", std::nullopt},   {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(api::ParseDecimal(c.text), c.expected) << "text '" << c.text << "'";
    }
    // This variant turns a refusal into zero, so its callers cannot tell "bad" from "0".
    EXPECT_EQ(api::ParseDecimalOrZero("bad"), 0.0f);
    EXPECT_EQ(api::ParseDecimalOrZero("-12.5"), -12.5f);
}

TEST(FormatGeneral, ShortFloatTextsReadBack) {
    // The uploads send floats in the general format; the server reads them back as numbers.
    for (float value : {87.5f, 0.1f, 12.25f, 1.0f / 3, 59.99f, 1e-5f, 12345678.0f}) {
        auto read_back = api::ParseDecimal(api::FormatGeneral(value));
        ASSERT_TRUE(read_back.has_value());
        // Seven digits can lose a little: 12345678 is written as 1.234568E+07 and read back 2
        // higher, within the allowed 12 or so.
        EXPECT_NEAR(*read_back, value, std::fabs(value) * 1e-6f);
    }
}

}  // namespace
