#include "api/records_json.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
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
        } else if (json.is_binary()) {
            text = KeptNumberText(json);
        } else if (json.is_number()) {
            text = NumberText(json);
        }
    }

    static void Read(const Json& json, int32_t& value) { ReadInteger(json, value); }
    static void Read(const Json& json, int64_t& value) { ReadInteger(json, value); }

    static void Read(const Json& json, float& value) {
        auto number = Fractional(json);
        if (!number && json.is_number()) number = json.template get<double>();
        if (!number) return;
        float narrowed = static_cast<float>(*number);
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
        } else if (auto fractional = Fractional(json)) {
            // Integral floats such as 5.0 or 1e3 inside the range; the bounds are exact powers
            // of two, so the comparison is exact.
            double number = *fractional;
            constexpr double kLimit = -static_cast<double>(std::numeric_limits<Int>::min());
            if (number == std::trunc(number) && number >= -kLimit && number < kLimit) {
                value = static_cast<Int>(number);
            }
        }
    }

    // The text of a number kept by KeepingNumberText.
    static std::string KeptNumberText(const Json& json) {
        const auto& bytes = json.get_binary();
        return std::string(bytes.begin(), bytes.end());
    }

    // A number written with a fraction or an exponent, kept as its text or held as a double.
    static std::optional<double> Fractional(const Json& json) {
        if (json.is_number_float()) return json.template get<double>();
        if (!json.is_binary()) return std::nullopt;
        const std::string text = KeptNumberText(json);
        double number = 0;
        // The parser has refused numbers beyond the double range; what is out of range here
        // is too small for a double, which the parser reads as zero too.
        if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
            return 0.0;
        return number;
    }

    // A JSON number from a document that did not keep the text (one the caller parsed).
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

// Builds the document as the library's own parser does, except that a number written with a
// fraction or an exponent is stored as the bytes of its text, in a binary value (which JSON text
// can never produce): a string member then takes "85.0" or "1e21" as the server wrote it, and a
// number member reads the same value from that text.
class KeepingNumberText {
  public:
    using json = nlohmann::json;
    explicit KeepingNumberText(json& root) : root_(root) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(json::number_integer_t value) { return Add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Add(value); }
    bool number_float(json::number_float_t, const json::string_t& text) {
        return Add(json::binary(json::binary_t::container_type(text.begin(), text.end())));
    }
    bool string(json::string_t& text) { return Add(std::move(text)); }
    bool binary(json::binary_t& bytes) { return Add(json::binary(std::move(bytes))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool key(json::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

  private:
    // A container's address stays valid while it is open: its parent grows only after it closes.
    json& Place(json value) {
        if (open_.empty()) return root_ = std::move(value);
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        return parent[key_] = std::move(value);  // A repeated key: the last one wins.
    }
    bool Add(json value) {
        Place(std::move(value));
        return true;
    }
    bool Open(json container) {
        open_.push_back(&Place(std::move(container)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;
    std::string key_;
};

template <Record R>
bool ReadText(std::string_view text, R& record) {
    record = R{};
    if (text.size() > kMaxJsonBytes || !NestsWithin(text, kMaxJsonDepth)) return false;
    nlohmann::json json;
    KeepingNumberText builder(json);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return false;
    if (!json.is_object()) return false;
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
