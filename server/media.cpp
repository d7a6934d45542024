/*
 * Turns names from requests into files under one folder and works out the size, content type and
 * byte range for serving them. Resolve first checks the name as text, then checks the real path on
 * disk, and SizeOf builds on its answer. The two free functions at the end read no file and share
 * no state.
 */
#include "server/media.h"

#include <algorithm>
#include <system_error>

namespace server {

namespace fs = std::filesystem;

MediaFolder::MediaFolder(fs::path root) {
    std::error_code error;
    // Inside compares root_ with canonical paths, so a root reached through a symbolic link has to
    // be resolved here too. canonical fails on a missing folder, hence the fallback.
    fs::path canonical = fs::canonical(root, error);
    root_ = error ? fs::absolute(root).lexically_normal() : canonical;
}

namespace {

std::optional<fs::path> SafeRelative(std::string_view name) {
    fs::path relative;
    size_t pos = 0;
    while (pos <= name.size()) {
        // "/a//b.png" becomes "a/b.png". Dropping the empty first segment also keeps the result
        // relative: an absolute path would replace root_ when joined to it.
        size_t slash = std::min(name.find('/', pos), name.size());
        std::string_view segment = name.substr(pos, slash - pos);
        pos = slash + 1;
        if (segment.empty()) continue;
        if (segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return std::nullopt;
        relative /= fs::path(std::string(segment));
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

bool Inside(const fs::path& root, const fs::path& path) {
    // Whole components are compared: for root /srv/media, the path /srv/media2/a differs at
    // "media2", though it shares the string prefix. The root itself does not count as inside.
    auto [root_end, path_it] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return root_end == root.end() && path_it != path.end();
}

}  // namespace

MediaFile MediaFolder::Resolve(std::string_view name) const {
    auto relative = SafeRelative(name);
    if (!relative) return {MediaLookup::kBadName, {}};
    std::error_code error;
    fs::path real = fs::canonical(root_ / *relative, error);
    if (error || !Inside(root_, real) || !fs::is_regular_file(real, error))
        return {MediaLookup::kNotFound, {}};
    return {MediaLookup::kFound, real};
}

std::optional<int64_t> MediaFolder::SizeOf(std::string_view name) const {
    MediaFile file = Resolve(name);
    if (file.outcome != MediaLookup::kFound) return std::nullopt;
    std::error_code error;
    auto size = fs::file_size(file.path, error);
    if (error) return std::nullopt;
    return static_cast<int64_t>(size);
}

std::string ContentTypeFor(const fs::path& path) {
    std::string ext = path.extension().string();
    // tolower is undefined for negative values, so bytes above 127 go in as unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".mp3") return "audio/mpeg";
    if (ext == ".wav") return "audio/wav";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".zip") return "application/zip";
    if (ext == ".xml") return "application/xml";
    if (ext == ".json") return "application/json";
    return "application/octet-stream";
}

std::optional<ByteRange> SatisfiableRange(ByteRange asked, size_t size) {
    const auto length = static_cast<ssize_t>(size);
    if (asked.first < 0) {  // a suffix
        if (asked.second <= 0 || length == 0) return std::nullopt;
        // Of 200 bytes, the last 50 are 150 to 199; asking for the last 500 gives 0 to 199.
        return ByteRange{std::max<ssize_t>(0, length - asked.second), length - 1};
    }
    if (asked.first >= length) return std::nullopt;
    const ssize_t last = asked.second < 0 ? length - 1 : std::min(asked.second, length - 1);
    if (last < asked.first) return std::nullopt;
    return ByteRange{asked.first, last};
}

}  // namespace server
