// The media folder: content files and course packages that the app downloads from
// "public/orvela/". A requested name is resolved strictly inside the folder; nothing a request
// says can reach a file outside it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

enum class MediaLookup { kFound, kBadName, kNotFound };

struct MediaFile {
    MediaLookup outcome = MediaLookup::kNotFound;
    std::filesystem::path path;  // set when found
};

class MediaFolder {
  public:
    explicit MediaFolder(std::filesystem::path root);

    // `name` is the decoded path after "public/orvela/". Empty segments (the app writes a double
    // slash after the folder) are skipped; "." and ".." segments, backslashes and NUL bytes make a
    // bad name; a file that is missing, not a regular file, or whose real path leaves the folder
    // (a symbolic link out) is not found.
    MediaFile Resolve(std::string_view name) const;

    // Size in bytes of a listed content file, if it is a regular file inside the folder.
    std::optional<int64_t> SizeOf(std::string_view name) const;

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;  // canonical when the folder exists
};

std::string ContentTypeFor(const std::filesystem::path& path);

// A byte range as a request's Range header gives it: first and last byte, -1 for one left out
// (the HTTP layer's own pair).
using ByteRange = std::pair<ssize_t, ssize_t>;
// The one byte range asked for, as first and last byte inside a file of `size` bytes; nothing
// when it lies outside the file. ("-n" is the last n bytes, "a-" from a to the end; a last
// byte beyond the end means the end.)
std::optional<ByteRange> SatisfiableRange(ByteRange asked, size_t size);

}  // namespace server
