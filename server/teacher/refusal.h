// A refusal of the teacher page's API: an HTTP status with a short key the page translates.
#pragma once

#include <stdexcept>
#include <string>

namespace server::teacher {

struct Refusal : std::runtime_error {
    Refusal(int status, std::string key, const std::string& message)
        : std::runtime_error(message), status(status), key(std::move(key)) {}
    int status;
    std::string key;  // e.g. "not_signed_in", "bad_csrf", "not_found", "too_many_attempts"
};

}  // namespace server::teacher
