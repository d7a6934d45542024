// File names that come from the server are relative to the content folder and must stay in it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The saved-token file, which shares the content folder with downloaded files.
inline constexpr const char* kTokenFileName = "userToken";

// True when the name is a plain relative path inside the content folder: not empty, not
// absolute, no ".." part, no drive ("C:") or scheme ("http://"), no backslash or NUL, and not
// the saved-token file.
bool IsSafeContentName(const std::string& name);
// True when the name would be (or lie under) one of the app's own files in the content folder,
// which is also the data folder: the saved token "userToken", the temporary file it is
// written through, or the folder "outbox" of results not yet sent. "./userToken" counts too.
bool IsAppOwnFile(const std::string& name);
// SysValue::locPath followed by the name, or nothing when the name is not safe or is one of the
// app's own files (logged).
std::optional<std::string> ContentPath(const std::string& name);

// The largest size a listed content file may have (64 GiB); a negative or larger byte_size
// marks a broken entry, which is left out (logged).
inline constexpr int64_t kMaxContentFileBytes = int64_t{1} << 36;
bool IsSaneByteSize(int64_t byteSize);
// total + size, held at the int64 maximum instead of overflowing.
int64_t AddByteSize(int64_t total, int64_t size);
// The most bytes a download of a file listed at byteSize may bring: a generous bound, so that a
// file replaced on the server meanwhile still comes, while a reply of a hundred times its size
// (a gzip-encoded file expanding on the way) fails.
size_t DownloadCap(int64_t byteSize);

}  // namespace app
