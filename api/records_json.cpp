#include "api/records_json.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "api/record_fields.h"

namespace api {
namespace {

using fields::Record;

// Members of a class see each other regardless of order, which the mutual recursion between
// records and lists of records needs.
template <class Json>
struct Reader {
    template <Record R>
    static void Read(const Json& json, R& record) {
        record = R{};
        if (!json.is_object()) return;
        fields::VisitFields(record, [&json](const char* key, auto& member) {
            auto found = json.find(key);
            if (found != json.end()) Read(*found, member);
        });
    }

    template <class T>
    static void Read(const Json& json, std::vector<T>& list) {
        if (!json.is_array()) return;
        list.reserve(json.size());
        for (const Json& entry : json) Read(entry, list.emplace_back());
    }

    static void Read(const Json& json, std::string& text) {
        if (json.is_string()) {
            text = json.template get_ref<const typename Json::string_t&>();
        } else if (json.is_number()) {
            text = NumberText(json);
        }
    }

    static void Read(const Json& json, int32_t& value) { ReadInteger(json, value); }
    static void Read(const Json& json, int64_t& value) { ReadInteger(json, value); }

    static void Read(const Json& json, float& value) {
        if (!json.is_number()) return;
        float narrowed = static_cast<float>(json.template get<double>());
        if (std::isfinite(narrowed)) value = narrowed;
    }

    static void Read(const Json& json, bool& flag) {
        if (json.is_boolean()) flag = json.template get<bool>();
    }

    template <std::signed_integral Int>
    static void ReadInteger(const Json& json, Int& value) {
        if (json.is_number_unsigned()) {
            auto number = json.template get<uint64_t>();
            if (std::in_range<Int>(number)) value = static_cast<Int>(number);
        } else if (json.is_number_integer()) {
            auto number = json.template get<int64_t>();
            if (std::in_range<Int>(number)) value = static_cast<Int>(number);
        } else if (json.is_number_float()) {
            // Integral floats such as 5.0 or 1e3 inside the range; the bounds are exact powers
            // of two, so the comparison is exact.
            double number = json.template get<double>();
            constexpr double kLimit = -static_cast<double>(std::numeric_limits<Int>::min());
            if (number == std::trunc(number) && number >= -kLimit && number < kLimit) {
                value = static_cast<Int>(number);
            }
        }
    }

    // A JSON number as the text a string member takes from it.
    static std::string NumberText(const Json& json) {
        if (json.is_number_unsigned()) return std::to_string(json.template get<uint64_t>());
        if (json.is_number_integer()) return std::to_string(json.template get<int64_t>());
        double number = json.template get<double>();
        if (!std::isfinite(number)) return {};
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
    }
};

// The double whose shortest form is the float's shortest form, so the JSON library writes 0.1f
// as 0.1 rather than 0.10000000149011612.
double ShortestFloatAsDouble(float value) {
    if (!std::isfinite(value)) return value;  // Written as null.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = value;
    std::from_chars(text, end, widened);
    return widened;
}

template <class Json>
struct Writer {
    template <Record R>
    static Json Write(const R& record) {
        Json json = Json::object();
        fields::VisitFields(
            record, [&json](const char* key, const auto& member) { json[key] = Write(member); });
        return json;
    }

    template <class T>
    static Json Write(const std::vector<T>& list) {
        Json json = Json::array();
        for (const T& entry : list) json.push_back(Write(entry));
        return json;
    }

    static Json Write(const std::string& text) { return text; }
    static Json Write(int32_t value) { return value; }
    static Json Write(int64_t value) { return value; }
    static Json Write(bool flag) { return flag; }
    static Json Write(float value) { return ShortestFloatAsDouble(value); }
};

// Measured before parsing: the parser would build every level first.
bool NestsWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

template <Record R>
bool ReadText(std::string_view text, R& record) {
    record = R{};
    if (text.size() > kMaxJsonBytes || !NestsWithin(text, kMaxJsonDepth)) return false;
    auto json =
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return false;  // Also the case for invalid JSON (a discarded value).
    Reader<nlohmann::json>::Read(json, record);
    return true;
}

template <Record R>
std::string WriteText(const R& record) {
    return Writer<nlohmann::ordered_json>::Write(record).dump(
        -1, ' ', /*ensure_ascii=*/false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

#define SORVANTA_API_DEFINE_JSON(Type)                                 \
    void from_json(const nlohmann::json& json, Type& record) {         \
        Reader<nlohmann::json>::Read(json, record);                    \
    }                                                                  \
    void from_json(const nlohmann::ordered_json& json, Type& record) { \
        Reader<nlohmann::ordered_json>::Read(json, record);            \
    }                                                                  \
    void to_json(nlohmann::json& json, const Type& record) {           \
        json = Writer<nlohmann::json>::Write(record);                  \
    }                                                                  \
    void to_json(nlohmann::ordered_json& json, const Type& record) {   \
        json = Writer<nlohmann::ordered_json>::Write(record);          \
    }                                                                  \
    bool ReadRecord(std::string_view text, Type& record) {             \
        return ReadText(text, record);                                 \
    }                                                                  \
    std::string WriteRecord(const Type& record) {                      \
        return WriteText(record);                                      \
    }

SORVANTA_API_RECORDS(SORVANTA_API_DEFINE_JSON)

}  // namespace api
