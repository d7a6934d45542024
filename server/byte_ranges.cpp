/*
 * Rewrites the request's parsed ranges in place, so that what is left after the call is what the
 * HTTP layer applies to the reply.
 */
#include "server/byte_ranges.h"

#include <string>

#include "server/media.h"

namespace server {

bool SettleRanges(const httplib::Request& request, httplib::Response& response, size_t size) {
    auto& ranges = const_cast<httplib::Ranges&>(request.ranges);  // read once the handler returns
    if (ranges.size() != 1) {
        ranges.clear();
        return true;
    }
    const auto range = SatisfiableRange(ranges.front(), size);
    // Emptied before the check, so a refused range isn't applied to the error reply.
    ranges.clear();
    if (!range) {
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return false;
    }
    ranges.push_back(*range);
    return true;
}

}  // namespace server
