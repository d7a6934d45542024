// The page's own files: /teacher/ is index.html, /teacher/NAME a file of web/. Every page of it
// may load scripts, styles and media from this server alone.
#include "server/teacher/routes.h"
#include "server/teacher/web_files.h"

namespace server::teacher {

namespace {

// The type follows from the ending alone, and the match is case-sensitive: "pages/progress.js"
// gives text/javascript. With the nosniff header below, a browser refuses a script or stylesheet
// sent under the fallback type, so a new kind of either needs its own line here.
std::string ContentTypeOf(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    return "application/octet-stream";
}

const WebFile* FindFile(std::string_view name) {
    // The table carries no length; the entry with an empty name ends the walk. An empty `name`
    // therefore finds nothing.
    for (const WebFile* file = kWebFiles; !file->name.empty(); ++file)
        if (file->name == name) return file;
    return nullptr;
}

}  // namespace

void SetPageHeaders(httplib::Response& response) {
    response.set_header("Content-Security-Policy",
                        "default-src 'self'; img-src 'self' data:; media-src 'self'; "
                        "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
                        "form-action 'self'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
}

void InstallWebFiles(httplib::Server& http) {
    // Without the final slash, relative links in the page would resolve against / instead of
    // /teacher/.
    http.Get("/teacher", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/teacher/");
    });
    // Group 1 takes in the optional folder: /teacher/pages/progress.js gives "pages/progress.js".
    // Two folders, capitals or a second dot do not match.
    http.Get(R"(/teacher/((?:[a-z0-9_]+/)?[a-z0-9_]*\.?[a-z]*))",
             [](const httplib::Request& request, httplib::Response& response) {
                 std::string name = request.matches[1].str();
                 if (name.empty()) name = "index.html";
                 const WebFile* file = FindFile(name);
                 if (!file) {
                     response.status = 404;
                     return;
                 }
                 SetPageHeaders(response);
                 // A browser may keep a copy but must ask again before using it.
                 response.set_header("Cache-Control", "no-cache");
                 response.set_content(std::string(file->bytes), ContentTypeOf(name));
             });
}

}  // namespace server::teacher
