/*
 * Maps a refusal kind to the key and to the HTTP status of the reply, in two separate switches
 * that have to be kept in step. Neither switch has a default label, so a compiler that warns about
 * unhandled enumerators points out a kind added without a case.
 */
#include "server/errors.h"

namespace server {

const char* ErrorKey(ErrorType type) {
    switch (type) {
        case ErrorType::kMissingParam:
            return "MISSING_PARAM";
        case ErrorType::kLoginFailed:
            return "LOGIN_FAILED";
        case ErrorType::kUserSuspend:
            return "USER_SUSPEND";
        case ErrorType::kTokenExpired:
            return "TOKEN_EXPIRED";
        case ErrorType::kUnauthorized:
            return "UNAUTHORIZED";
        case ErrorType::kMissMatchParam:
            return "MISS_MATCH_PARAM";
        case ErrorType::kDataNotFound:
            return "DATA_NOT_FOUND";
    }
    // Reached only for a value that is no named enumerator; it pairs with the 400 that HttpStatus
    // returns then.
    return "MISSING_PARAM";
}

// Several kinds share a status: a suspended pupil and a forbidden point both give 403, so the key
// is what tells them apart.
int HttpStatus(ErrorType type) {
    switch (type) {
        case ErrorType::kLoginFailed:
        case ErrorType::kTokenExpired:
            return 401;
        case ErrorType::kUserSuspend:
        case ErrorType::kUnauthorized:
            return 403;
        case ErrorType::kDataNotFound:
            return 404;
        case ErrorType::kMissingParam:
        case ErrorType::kMissMatchParam:
            return 400;
    }
    return 400;
}

}  // namespace server
