#include "server/byte_ranges.h"

#include <algorithm>
#include <optional>
#include <string>

namespace server {

namespace {

// The one byte range asked for, as first and last byte inside a file of `size` bytes; nothing
// when it lies outside the file. ("-n" is the last n bytes, "a-" from a to the end; a last
// byte beyond the end means the end.)
std::optional<httplib::Range> SatisfiableRange(httplib::Range asked, size_t size) {
    const auto length = static_cast<ssize_t>(size);
    if (asked.first < 0) {  // a suffix
        if (asked.second <= 0 || length == 0) return std::nullopt;
        return httplib::Range{std::max<ssize_t>(0, length - asked.second), length - 1};
    }
    if (asked.first >= length) return std::nullopt;
    const ssize_t last = asked.second < 0 ? length - 1 : std::min(asked.second, length - 1);
    if (last < asked.first) return std::nullopt;
    return httplib::Range{asked.first, last};
}

}  // namespace

bool SettleRanges(const httplib::Request& request, httplib::Response& response, size_t size) {
    auto& ranges = const_cast<httplib::Ranges&>(request.ranges);  // read once the handler returns
    if (ranges.size() != 1) {
        ranges.clear();
        return true;
    }
    const auto range = SatisfiableRange(ranges.front(), size);
    ranges.clear();
    if (!range) {
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return false;
    }
    ranges.push_back(*range);
    return true;
}

}  // namespace server
