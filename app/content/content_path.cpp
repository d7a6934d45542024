/*
 * Judges a server-given name by its text alone, without touching the disk, and joins it to the
 * content folder only when it passes.
 */
#include "app/content/content_path.h"

#include "app/core/sys_value.h"
#include "engine/core/log.h"

namespace app {

bool IsSafeContentName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name == kTokenFileName) return false;  // the saved token lives in the content folder
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (name.find(':') != std::string::npos) return false;  // drives and schemes
    size_t start = 0;
    // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" is one part
    // and passes.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A name ending in a slash names no file; back() is valid since empty names returned above.
    return name.back() != '/';
}

std::optional<std::string> ContentPath(const std::string& name) {
    if (!IsSafeContentName(name)) {
        engine::Debug::LogWarning("refused a file name outside the content folder: " + name);
        return std::nullopt;
    }
    // No separator is added, so locPath must already end in one.
    return SysValue::locPath + name;
}

}  // namespace app
