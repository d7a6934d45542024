// Signing in and out, and what the page learns about its session.
#include "server/teacher/refusal.h"
#include "server/teacher/routes.h"
#include "server/teacher/scope.h"

namespace server::teacher {

namespace {

// Checks the limits, then the password, then records the outcome in one write: a counted failure,
// or cleared failures and a new session.
void SignIn(const TeacherContext& context, const httplib::Request& request,
            httplib::Response& response) {
    auto body = JsonBody(request);
    // A missing field of an object reads as null here and is refused like any other non-text.
    if (!body["account"].is_string() || !body["password"].is_string())
        throw Refusal(400, "bad_request", "account and password");
    const std::string account = body["account"], password = body["password"];
    const std::string address = request.remote_addr;
    {
        auto db = context.store.Acquire();
        // Comes before the password check, so while blocked even the right password gets a 429.
        // Such tries are not counted as failures, so they do not prolong the block.
        if (SignInBlocked(*db, context.limits, account, address, Now()))
            throw Refusal(429, "too_many_attempts", "too many refused sign-ins; try again later");
    }
    auto teacher = CheckTeacherPassword(context.store, account, password);
    std::string cookie;
    // The password is checked before this, so the writer is not held meanwhile. The cookie is
    // assigned, not appended to, so a repeated write leaves just the last session's.
    context.store.Write([&](Database& db) {
        if (!teacher) {
            CountFailedSignIn(db, context.limits, account, address, Now());
            return;
        }
        // Only the account's failures are cleared; those counted for the address still stand, so
        // signing in to one account does not reset the limit for guesses at others.
        ClearFailedSignIns(db, account);
        cookie = OpenSession(db, teacher->id, Now(), context.session_seconds);
    });
    // Thrown after the write has finished, so that the failure is recorded before the request ends
    // in an error.
    if (!teacher) {
        context.log("teacher sign-in refused for an account from " + address);
        throw Refusal(401, "wrong_password", "wrong account or password");
    }
    response.set_header("Set-Cookie", SessionCookieHeader(context, request, cookie));
    ReplyJson(response, {{"csrf", CsrfToken(cookie)}});
}

void SignOut(const TeacherContext& context, const httplib::Request& request,
             httplib::Response& response) {
    SignedIn signed_in(context, request);
    // The session is closed on the server too; emptying the cookie alone would only affect this
    // browser.
    context.store.Write([&](Database& db) { CloseSession(db, signed_in.cookie); });
    response.set_header("Set-Cookie", SessionCookieHeader(context, request, ""));
    ReplyJson(response, nlohmann::json::object());
}

void Session(const TeacherContext& context, const httplib::Request& request,
             httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto db = context.store.Acquire();
    nlohmann::json classes = nlohmann::json::array(), points = nlohmann::json::array();
    for (const auto& visible : VisibleClasses(*db, signed_in.teacher))
        classes.push_back({{"id", visible.id}, {"name", visible.name}});
    // Courses come sorted by point, so comparing with the previous one is enough to list each
    // point once: point ids 5, 5, 7 give 5, 7. A point without visible courses does not appear.
    int64_t last_point = 0;
    for (const auto& column : CourseColumns(*db, signed_in.teacher.school_id, 0)) {
        if (column.point_id == last_point) continue;
        last_point = column.point_id;
        points.push_back(
            {{"id", column.point_id}, {"title", column.point_title}, {"map", column.map_title}});
    }
    auto school = db->Prepare("SELECT name FROM schools WHERE id = ?1");
    school.Bind(signed_in.teacher.school_id);
    school.Step();
    // The CSRF token is derived from the cookie, so a reloaded page gets it back here without
    // signing in again.
    ReplyJson(response, {{"account", signed_in.teacher.account},
                         {"name", signed_in.teacher.name},
                         {"school", school.Text(0)},
                         {"whole_school", signed_in.teacher.class_ids.empty()},
                         {"classes", classes},
                         {"points", points},
                         {"csrf", CsrfToken(signed_in.cookie)}});
}

}  // namespace

// Signing in and out change stored sessions and so are POST; reading the session is a GET.
void InstallSessionRoutes(httplib::Server& http, const TeacherContext& context) {
    http.Post("/teacher/api/sign-in", Guarded(context, SignIn));
    http.Post("/teacher/api/sign-out", Guarded(context, SignOut));
    http.Get("/teacher/api/session", Guarded(context, Session));
}

}  // namespace server::teacher
