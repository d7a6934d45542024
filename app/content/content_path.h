// File names that come from the server are relative to the content folder and must stay in it.
#pragma once
#include <optional>
#include <string>

namespace app {

// The saved-token file, which shares the content folder with downloaded files.
inline constexpr const char* kTokenFileName = "userToken";

// True when the name is a plain relative path inside the content folder: not empty, not
// absolute, no ".." part, no drive ("C:") or scheme ("http://"), no backslash or NUL, and not
// the saved-token file.
bool IsSafeContentName(const std::string& name);
// SysValue::locPath followed by the name, or nothing when the name is not safe (logged).
std::optional<std::string> ContentPath(const std::string& name);

}  // namespace app
