#pragma once
// The script the demo's Chinese texts are written in. The texts are written in traditional
// characters (as used in Taiwan); the simplified media set and school description are made from
// them with OpenCC's Taiwan-to-mainland conversion, so a pupil of the simplified edition reads
// 苹果 where the traditional one reads 蘋果.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace democontent {

enum class Script { Traditional, Simplified };

// The script the pictures' labels and the clips' captions are drawn in (traditional unless
// chosen otherwise); set once, before anything is drawn.
void useScript(Script script);
Script currentScript();

// The traditional text in the current script.
std::string inScript(std::string_view traditional);

// The traditional text in simplified characters. Throws ToolError when OpenCC's data cannot be
// loaded.
std::string toSimplified(std::string_view traditional);

// Every string value of a school description in simplified characters; keys, numbers and media
// names (plain ASCII) stay as they are.
nlohmann::json simplifiedSchool(const nlohmann::json& school);

}  // namespace democontent
