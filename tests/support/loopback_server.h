// A small HTTP server on 127.0.0.1 for tests: it listens on a free port on its own thread,
// answers from routes that a test registers, and records every request it receives.
//
//     testsupport::LoopbackServer server;
//     server.Post("/api/login", [](const testsupport::ReceivedRequest& req, httplib::Response& res)
//     {
//         res.set_content(R"({"ok":true})", "application/json");
//     });
//     ... post to server.url("/api/login") ...
//     ASSERT_TRUE(server.WaitForRequests(1));
//     auto req = server.lastRequest();
//     EXPECT_EQ(req.fieldValue("token"), "abc");
//
// Handlers run on the server's threads, so a handler that touches test state must guard it.
// A request that matches no route is answered 404 (and recorded all the same).
// Declare the server before the Engine (or other client) in a fixture: clients should close
// their kept-alive connections first, or stopping waits up to a second for each of them.
// httplib drops request headers whose value is empty, so those are not recorded.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One field of a received form (URL-encoded or multipart), in the order it arrived.
struct FormField {
    std::string name;
    std::string value;        // the decoded text, or a file part's bytes
    bool isFile = false;      // a multipart part that had a filename
    std::string fileName;     // file parts
    std::string contentType;  // multipart parts that gave one
};

struct ReceivedRequest {
    std::string method;
    std::string path;   // without the query string
    std::string target;  // as sent, escapes kept: the path and any "?" and query
    std::string query;  // raw, after "?" (empty when none)
    std::vector<std::pair<std::string, std::string>> queryParams;  // decoded, in order
    httplib::Headers headers;     // names compare case-insensitively
    std::string body;             // raw bytes as received
    std::vector<FormField> form;  // parsed from a URL-encoded or multipart body, in order

    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
    std::string header(const std::string& name) const;      // "" when absent
    const FormField* field(const std::string& name) const;  // first of that name, or null
    std::string fieldValue(const std::string& name) const;  // "" when absent
    std::vector<std::string> fieldNames() const;
};

class LoopbackServer {
  public:
    using Handler = std::function<void(const ReceivedRequest&, httplib::Response&)>;

    // Starts listening at once; the destructor stops the server and joins its thread.
    LoopbackServer() : LoopbackServer(0) {}
    // On that port (0: a free one), e.g. one that refused connections until now.
    explicit LoopbackServer(int port);
    // A port nobody listens on now (connections to it are refused), for a server started later.
    static int UnusedPort();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = "/") const;

    // Routes may be added at any time. method is "GET", "POST", ... or "*" for any; pattern is a
    // regular expression the whole path must match. The route added last wins.
    void Route(const std::string& method, const std::string& pattern, Handler handler);
    void Get(const std::string& pattern, Handler handler) {
        Route("GET", pattern, std::move(handler));
    }
    void Post(const std::string& pattern, Handler handler) {
        Route("POST", pattern, std::move(handler));
    }
    // A fixed answer.
    void Reply(const std::string& method, const std::string& pattern, int status, std::string body,
               std::string contentType = "text/plain");

    // For a handler: blocks until the server is shutting down or max has passed (a server that
    // takes its time, or never answers).
    void Stall(std::chrono::milliseconds max = std::chrono::seconds(30));

    std::vector<ReceivedRequest> requests() const;
    size_t requestCount() const;
    ReceivedRequest lastRequest() const;  // an empty record when none came
    // Blocks until at least count requests have been received; false on timeout.
    bool WaitForRequests(size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    void ClearRequests();

    // application/x-www-form-urlencoded text into its fields, in order.
    static std::vector<std::pair<std::string, std::string>> ParseUrlEncoded(
        const std::string& text);

  private:
    struct RouteEntry {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    void Dispatch(const httplib::Request& req, httplib::Response& res);
    Handler FindHandler(const ReceivedRequest& r) const;

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<RouteEntry> routes_;
    std::vector<ReceivedRequest> received_;
};

}  // namespace testsupport
