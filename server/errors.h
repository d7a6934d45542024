// Refusals of the school API. A handler throws ApiFailure; the route wrapper turns it into an
// HTTP status of 400 or above with an ApiFeedback whose error.type is the app's key.
#pragma once

#include <stdexcept>
#include <string>

namespace server {

enum class ErrorType {
    kMissingParam,    // a field is missing, empty or badly formed
    kLoginFailed,     // wrong account, password or sign-on code
    kUserSuspend,     // the pupil's account is suspended
    kTokenExpired,    // the token is unknown, expired or superseded by a newer login
    kUnauthorized,    // the pupil may not see this (another school's point or course)
    kMissMatchParam,  // a field the request does not take
    kDataNotFound,    // no such point, course, question, pin or file
};

const char* ErrorKey(ErrorType type);
int HttpStatus(ErrorType type);

struct ApiFailure : std::runtime_error {
    ApiFailure(ErrorType type, const std::string& message)
        : std::runtime_error(message), type(type) {}
    ErrorType type;
};

}  // namespace server
