#include "app/core/content_path.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "app/core/sys_value.h"
#include "engine/core/log.h"

namespace app {

bool IsSafeContentName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name == kTokenFileName) return false;  // the saved token lives in the content folder
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (name.find(':') != std::string::npos) return false;  // drives and schemes
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return name.back() != '/';
}

bool IsAppOwnFile(const std::string& name) {
    // The saved token and the file it is written through, and the folder of results not yet sent.
    static const std::string kOwnFiles[] = {"usertoken", "usertoken.part", "outbox"};
    size_t start = 0;
    // The first part that names something: "" and "." do not.
    while (start < name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        // Case folded, for file systems that fold it as well.
        std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::tolower(c); });
        return std::find(std::begin(kOwnFiles), std::end(kOwnFiles), part) != std::end(kOwnFiles);
    }
    return false;
}

std::optional<std::string> ContentPath(const std::string& name) {
    if (!IsSafeContentName(name)) {
        engine::Debug::LogWarning("refused a file name outside the content folder: " + name);
        return std::nullopt;
    }
    if (IsAppOwnFile(name)) {
        engine::Debug::LogWarning("refused a file name that would replace the app's own file: " + name);
        return std::nullopt;
    }
    return SysValue::locPath + name;
}

bool IsSaneByteSize(int64_t byteSize) {
    return byteSize >= 0 && byteSize <= kMaxContentFileBytes;
}

int64_t AddByteSize(int64_t total, int64_t size) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    if (size > 0 && total > kMax - size) return kMax;
    return total + std::max<int64_t>(size, 0);
}

size_t DownloadCap(int64_t byteSize) {
    const auto size = static_cast<uint64_t>(std::clamp<int64_t>(byteSize, 0, kMaxContentFileBytes));
    return static_cast<size_t>(size + size / 2 + (uint64_t{1} << 20));
}

}  // namespace app
