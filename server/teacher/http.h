// The HTTP side of the teacher page: what its handlers share, the session guard and the replies.
// A request is signed in by the session cookie alone (a pupil's app token opens nothing here);
// every request that changes something also carries the session's CSRF token in the
// X-CSRF-Token header, which a page of another site cannot read or send.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "server/store.h"
#include "server/teacher/accounts.h"
#include "server/teacher/sign_in_limit.h"

namespace server::teacher {

inline constexpr const char* kSessionCookie = "sorvanta_teacher";

struct TeacherContext {
    Store& store;
    SignInLimits limits;
    int64_t session_seconds = 12 * 3600;
    uint32_t hash_iterations = kDefaultHashIterations;
    std::string deep_link;          // where a sign-in card's code leads
    int64_t card_code_seconds = 0;  // how long a card's code is good for
    bool secure_cookie = false;     // served behind TLS: the cookie goes over HTTPS only
    std::function<void(const std::string&)> log;
};

int64_t Now();

// The value of the request's session cookie, or "".
std::string SessionCookie(const httplib::Request& request);
// The Set-Cookie header of a session (or, with an empty value, of its removal).
std::string SessionCookieHeader(const TeacherContext& context, const httplib::Request& request,
                                const std::string& value);

// A signed-in request: the teacher, and the cookie. Throws Refusal 401 without a live session,
// 403 when a request that changes something lacks the CSRF token.
struct SignedIn {
    SignedIn(const TeacherContext& context, const httplib::Request& request);
    Teacher teacher;
    std::string cookie;
};

using TeacherHandler =
    std::function<void(const TeacherContext&, const httplib::Request&, httplib::Response&)>;
// Runs the handler; a Refusal becomes its status with {"error": {"type", "message"}}, anything
// else a 500 that is logged.
httplib::Server::Handler Guarded(const TeacherContext& context, TeacherHandler handler);

void ReplyJson(httplib::Response& response, const nlohmann::json& body);
// The request's JSON object body; Refusal 400 when it is none.
nlohmann::json JsonBody(const httplib::Request& request);
// A query parameter as a non-negative id (0 when missing); Refusal 400 when not a number.
int64_t IdParam(const httplib::Request& request, const char* name);
// A path match as an id.
int64_t IdMatch(const httplib::Request& request, int index);

}  // namespace server::teacher
