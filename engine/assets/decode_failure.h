// How decoders report bytes they cannot use.
#pragma once
#include <string>

#include "engine/core/log.h"

namespace engine {

// Into *error when the caller asked for it (a decoder thread, whose lines the main thread logs
// later, since the log belongs to the main thread), else straight to the log.
inline void ReportDecodeFailure(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    else
        Debug::LogError(message);
}

}  // namespace engine
