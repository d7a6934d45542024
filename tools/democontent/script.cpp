/*
 * Holds the chosen script for the whole process and converts texts with OpenCC. inScript follows
 * that choice, while toSimplified and simplifiedSchool convert whatever it is.
 */
#include "tools/democontent/script.h"

#include <opencc/opencc.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "tools/democontent/process.h"

namespace democontent {
namespace {

Script g_script = Script::Traditional;

// One converter for the whole run: loading OpenCC's dictionaries takes a few milliseconds.
class Converter {
  public:
    Converter() : handle_(opencc_open("tw2s.json")) {
        // OpenCC reports a failed open as -1, not null. Throwing here also means the destructor
        // never closes that invalid handle.
        if (handle_ == reinterpret_cast<opencc_t>(-1))
            throw ToolError(std::string("cannot load OpenCC's tw2s.json: ") + opencc_error() +
                            " (install the Debian package 'libopencc1.1'; scripts/setup lists it)");
    }
    ~Converter() { opencc_close(handle_); }
    // A copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view text) const {
        // OpenCC allocates the result, so its own function must free it, even if copying into the
        // string throws.
        std::unique_ptr<char, void (*)(char*)> out(
            opencc_convert_utf8(handle_, text.data(), text.size()), opencc_convert_utf8_free);
        if (!out)
            throw ToolError(std::string("OpenCC could not convert a text: ") + opencc_error());
        return out.get();
    }

  private:
    opencc_t handle_;
};

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void useScript(Script script) {
    g_script = script;
}

Script currentScript() {
    return g_script;
}

std::string toSimplified(std::string_view traditional) {
    // Plain ASCII returns before the converter exists, so such texts need no OpenCC data.
    if (isAscii(traditional)) return std::string(traditional);
    static const Converter converter;
    return converter.convert(traditional);
}

std::string inScript(std::string_view traditional) {
    return g_script == Script::Simplified ? toSimplified(traditional) : std::string(traditional);
}

// Recurses through objects and arrays, replacing values in a copy: {"name": "蘋果", "n": 3} becomes
// {"name": "苹果", "n": 3}. Keys are never passed to the converter.
nlohmann::json simplifiedSchool(const nlohmann::json& school) {
    if (school.is_string()) return toSimplified(school.get<std::string>());
    if (!school.is_structured()) return school;
    nlohmann::json out = school;
    for (auto& [key, value] : out.items()) value = simplifiedSchool(value);
    return out;
}

}  // namespace democontent
