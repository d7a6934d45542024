// Byte ranges of a file served whole or in part (media files, recordings).
#pragma once

#include <httplib.h>

#include <cstddef>

namespace server {

// The HTTP layer applies the request's ranges to whatever the reply holds, and gets a range
// beyond the file's end (and the parts of several ranges) wrong. So the one range it may apply
// is worked out here: a single range that overlaps a file of `size` bytes, made absolute;
// several ranges are ignored (the whole file, as a server may answer). False for a range outside
// the file: its Content-Range is set, and the caller answers 416.
bool SettleRanges(const httplib::Request& request, httplib::Response& response, size_t size);

}  // namespace server
