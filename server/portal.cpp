/*
 * Serves a small sign-on form and a store page, and trades a correct password for a one-time code.
 * A GET of /sso shows the form, which posts back to the same path; the POST checks the password,
 * stores a code and redirects to the deep link carrying it. A refused sign-in shows the form again
 * with a message. The pages are built as strings by Page, and the handlers keep no state of their
 * own between requests.
 */
#include "server/portal.h"

#include <ctime>

#include "server/accounts.h"
#include "server/errors.h"
#include "server/teacher/routes.h"

namespace server {

namespace {

// The pages hold Chinese text as UTF-8, so the charset is named in the header as well as in the
// page.
constexpr const char* kHtml = "text/html; charset=utf-8";

// A page in the look of the teacher page (its style sheet); `body` is written here, never taken
// from a request.
std::string Page(const std::string& title, const std::string& body) {
    // Both arguments go in as they are, so text that is not fixed markup must pass through
    // HtmlText first, as the link below does.
    return "<!DOCTYPE html><html lang=\"zh-Hant\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           title +
           " · Sorvanta</title><link rel=\"stylesheet\" href=\"/teacher/style.css\"></head><body>"
           "<header class=\"bar\"><span class=\"brand\">Sorvanta</span></header>"
           "<main><div class=\"card portal\">" +
           body + "</div></main></body></html>";
}

// Text for an HTML page: the five characters that could open markup, written as entities.
std::string HtmlText(const std::string& text) {
    // Each input character is looked at once, so the ampersands of entities already written are
    // not escaped again. Bytes of multi-byte UTF-8 characters fall to the default case and stay
    // intact.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string SignOnPage(const std::string& message) {
    // The message is placed in the page unescaped, so callers pass fixed text; an empty one leaves
    // the notice out. The form's action is relative to the address the page was loaded from.
    return Page(
        "學校登入 School sign-on",
        "<h1>學校登入 <span class=\"muted\">School sign-on</span></h1>" +
            (message.empty() ? std::string()
                             : "<p class=\"notice error\" role=\"alert\">" + message + "</p>") +
            "<form method=\"post\" action=\"sso\" class=\"narrow\">"
            "<label for=\"account\">帳號 Account</label>"
            "<input id=\"account\" name=\"account\" autocomplete=\"username\" required>"
            "<label for=\"password\">密碼 Password</label>"
            "<input id=\"password\" name=\"password\" type=\"password\" "
            "autocomplete=\"current-password\" required>"
            "<button type=\"submit\">登入 Sign in</button></form>");
}

void ReplyPage(httplib::Response& response, const std::string& page) {
    teacher::SetPageHeaders(response);
    response.set_content(page, kHtml);
}

}  // namespace

void InstallPortal(httplib::Server& http, const RouteContext& context, std::string deep_link) {
    http.Get("/sso", [](const httplib::Request&, httplib::Response& response) {
        ReplyPage(response, SignOnPage(""));
    });
    // The context is held by reference and must outlive the server's handlers; the deep link is
    // copied into the handler.
    http.Post("/sso", [&context, deep_link](const httplib::Request& request,
                                            httplib::Response& response) {
        Pupil pupil;
        try {
            pupil = CheckPassword(context.store, request.get_param_value("account"),
                                  request.get_param_value("password"));
        } catch (const ApiFailure& failure) {
            // Only suspension gets its own text. Other ApiFailures share one message, which does
            // not say whether the account or the password was wrong.
            bool suspended = failure.type == ErrorType::kUserSuspend;
            response.status = HttpStatus(failure.type);
            ReplyPage(response,
                      SignOnPage(suspended ? "帳號停權中 This account is suspended."
                                           : "帳號或密碼錯誤 Wrong account or password."));
            return;
        }
        std::string code;
        // The code is issued inside the store's write and the link is built after it returns, so
        // the redirect is set only once that call has succeeded.
        context.store.Write([&](Database& db) {
            code =
                IssueSignOnCode(db, pupil.id, std::time(nullptr), context.sign_on_lifetime_seconds);
        });
        const std::string link = deep_link + "?code=" + code;
        response.set_redirect(link);
        // Seen where nothing follows the redirect (curl, a browser without the app): the link
        // to give the app by hand.
        response.set_content(
            Page("在 App 中開啟 Open in the app",
                 "<h1>在 App 中開啟 <span class=\"muted\">Open in the app</span></h1>"
                 "<p><code>" +
                     HtmlText(link) + "</code></p>"),
            kHtml);
    });
    http.Get("/store", [](const httplib::Request&, httplib::Response& response) {
        ReplyPage(response, Page("Sorvanta",
                                 "<h1>Sorvanta</h1><p>請安裝最新版本的 App。</p>"
                                 "<p class=\"muted\">Please install the newest "
                                 "version of the app.</p>"));
    });
}

}  // namespace server
