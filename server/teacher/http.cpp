/*
 * Holds the steps a teacher request passes through. Guarded wraps a handler and turns what it
 * throws into a JSON error reply; inside it, constructing a SignedIn checks the session cookie
 * and, for requests that change something, the CSRF token. The parsing helpers throw Refusal on
 * bad input, so they must run inside a guarded handler for the client to get the matching status.
 */
#include "server/teacher/http.h"

#include <charconv>
#include <chrono>

#include "server/teacher/refusal.h"

namespace server::teacher {

namespace {

// Compares secrets in time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b) {
    // Only strings of equal length reach the loop, which gathers differing bits with |= and has no
    // early exit.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool Changes(const httplib::Request& request) {
    return request.method != "GET" && request.method != "HEAD";
}

// The whole text must be a number: 12a stops early, an empty text or one beyond int64_t sets the
// error, and -1 is refused by the last test.
int64_t ParseId(const std::string& text, const char* name) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        throw Refusal(400, "bad_field", std::string(name) + ": not an id");
    return value;
}

}  // namespace

int64_t Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string SessionCookie(const httplib::Request& request) {
    const std::string header = request.get_header_value("Cookie");
    const std::string key = std::string(kSessionCookie) + "=";
    for (size_t at = 0; at < header.size();) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string part = header.substr(at, end - at);
        // Browsers separate cookies with a semicolon and a space; the space must go or the prefix
        // test would miss every cookie but the first.
        part.erase(0, part.find_first_not_of(' '));
        if (part.rfind(key, 0) == 0) return part.substr(key.size());
        at = end + 1;
    }
    return "";
}

std::string SessionCookieHeader(const TeacherContext& context, const httplib::Request& request,
                                const std::string& value) {
    bool secure = context.secure_cookie || request.get_header_value("X-Forwarded-Proto") == "https";
    std::string header =
        std::string(kSessionCookie) + "=" + value + "; Path=/teacher/; HttpOnly; SameSite=Strict";
    // Max-Age=0 makes the browser drop the cookie. Name and Path must equal those it was set with,
    // or the old one would stay.
    if (value.empty()) header += "; Max-Age=0";
    if (secure) header += "; Secure";
    return header;
}

SignedIn::SignedIn(const TeacherContext& context, const httplib::Request& request)
    : cookie(SessionCookie(request)) {
    std::optional<Teacher> found;
    if (!cookie.empty()) {
        // The inner block lets go of the store's handle before the token check.
        auto db = context.store.Acquire();
        found = SessionTeacher(*db, cookie, Now());
    }
    if (!found) throw Refusal(401, "not_signed_in", "not signed in");
    if (Changes(request) &&
        !SameSecret(request.get_header_value("X-CSRF-Token"), CsrfToken(cookie)))
        throw Refusal(403, "bad_csrf", "missing or wrong CSRF token");
    teacher = std::move(*found);
}

void ReplyJson(httplib::Response& response, const nlohmann::json& body) {
    // The replace handler swaps invalid UTF-8 for a replacement character. By default dump would
    // throw, which inside Guarded's catch blocks would escape the guard.
    response.set_header("Cache-Control", "no-store");
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json; charset=utf-8");
}

// The handler is copied but the context is held by reference, so the context must outlive the
// server that runs the result.
httplib::Server::Handler Guarded(const TeacherContext& context, TeacherHandler handler) {
    return [&context, handler](const httplib::Request& request, httplib::Response& response) {
        try {
            handler(context, request, response);
        } catch (const Refusal& refusal) {
            response.status = refusal.status;
            ReplyJson(response, {{"error", {{"type", refusal.key}, {"message", refusal.what()}}}});
        } catch (const std::exception& error) {
            // The client gets a fixed text; the real cause goes only to the log.
            response.status = 500;
            ReplyJson(response, {{"error", {{"type", "internal"}, {"message", "internal error"}}}});
            context.log(request.method + " " + request.path + " -> 500: " + error.what());
        }
    };
}

nlohmann::json JsonBody(const httplib::Request& request) {
    // A form of another site can post text that reads as JSON, but not with this type.
    if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        throw Refusal(415, "bad_request", "the body must be application/json");
    // With exceptions off, a syntax error yields a discarded value, which is no object and so ends
    // in the same 400 as an array.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object()) throw Refusal(400, "bad_request", "the body is no JSON object");
    return body;
}

int64_t IdParam(const httplib::Request& request, const char* name) {
    if (!request.has_param(name) || request.get_param_value(name).empty()) return 0;
    return ParseId(request.get_param_value(name), name);
}

int64_t IdMatch(const httplib::Request& request, int index) {
    return ParseId(request.matches[index].str(), "id");
}

}  // namespace server::teacher
