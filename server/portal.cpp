#include "server/portal.h"

#include <ctime>

#include "server/accounts.h"
#include "server/errors.h"

namespace server {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

std::string Page(const std::string& message) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sorvanta</title></head>"
           "<body><h1>學校登入 School sign-on</h1>" +
           (message.empty() ? "" : "<p>" + message + "</p>") +
           "<form method=\"post\" action=\"sso\">"
           "<p><label>帳號 Account <input name=\"account\"></label></p>"
           "<p><label>密碼 Password <input name=\"password\" type=\"password\"></label></p>"
           "<p><button type=\"submit\">登入 Sign in</button></p></form></body></html>";
}

}  // namespace

void InstallPortal(httplib::Server& http, const RouteContext& context, std::string deep_link) {
    http.Get("/sso", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(Page(""), kHtml);
    });
    http.Post("/sso", [&context, deep_link](const httplib::Request& request,
                                            httplib::Response& response) {
        Pupil pupil;
        try {
            pupil = CheckPassword(context.store, request.get_param_value("account"),
                                  request.get_param_value("password"));
        } catch (const ApiFailure& failure) {
            bool suspended = failure.type == ErrorType::kUserSuspend;
            response.status = HttpStatus(failure.type);
            response.set_content(Page(suspended ? "帳號停權中 This account is suspended."
                                                : "帳號或密碼錯誤 Wrong account or password."),
                                 kHtml);
            return;
        }
        std::string code;
        context.store.Write([&](Database& db) {
            code =
                IssueSignOnCode(db, pupil.id, std::time(nullptr), context.sign_on_lifetime_seconds);
        });
        const std::string link = deep_link + "?code=" + code;
        response.set_redirect(link);
        // Seen where nothing follows the redirect (curl, a browser without the app): the link
        // to give the app by hand.
        response.set_content(Page("在 App 中開啟 Open in the app: " + link), kHtml);
    });
    http.Get("/store", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sorvanta</title></head>"
            "<body><h1>Sorvanta</h1><p>請安裝最新版本的 App。Please install the newest version "
            "of the app.</p></body></html>",
            kHtml);
    });
}

}  // namespace server
