// Web requests: form posts, raw posts, GETs and local "file://" reads, all asynchronous.
//
// A request starts at the frame step after it was created (the WebSystem's next Poll, or the
// headless backend's wait for platform work) and its completion is seen only at a frame's
// step 3, where waiting tasks resume:
//
//     auto req = WebRequest::Post(url, form);
//     co_await req;                  // resumes in the frame whose Poll saw it finish
//     if (req->failed()) ...
//
// Requests are held by std::shared_ptr; dropping the last reference to an unfinished request
// aborts its transfer (a task's locals are dropped when its owner is destroyed). Any number of
// requests may be in flight at once. An Engine must exist to create one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/task.h"
#include "engine/web/www_form.h"

namespace engine {

class WebSystem;

class WebRequest {
  public:
    using Bytes = std::vector<uint8_t>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // POST of a form, URL-encoded or multipart (see WWWForm).
    static std::shared_ptr<WebRequest> Post(const std::string& url, const WWWForm& form);
    // POST of the given bytes with the given Content-Type and extra headers.
    static std::shared_ptr<WebRequest> PostRaw(const std::string& url, Bytes body,
                                               const std::string& contentType,
                                               const Headers& extraHeaders = {});
    // GET of the bytes at url. A "file://" url is read from the local file system: the rest of
    // the url is the path, taken literally (no %-decoding), and the headers are ignored.
    static std::shared_ptr<WebRequest> Get(const std::string& url,
                                           const Headers& extraHeaders = {});

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Gives up with a transport error once the transfer has taken this long (0: no limit, the
    // default; connecting alone is always limited to 10 s). Set it before the request starts,
    // that is in the frame step that created it.
    void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
    // The most bytes the reply body may have, after any content decoding (a small gzip reply
    // may expand a thousandfold). A larger reply fails as soon as it passes the cap, with its
    // body dropped. Set it before the request starts, as the timeout.
    void SetMaxBytes(size_t bytes) { maxBytes_ = bytes; }
    size_t maxBytes() const { return maxBytes_; }
    // The default cap: generous for any download the app makes.
    static constexpr size_t kDefaultMaxBytes = size_t{1} << 30;

    // True from the frame step at which the finished request was seen.
    bool isDone() const { return done_; }
    // A transport error (no connection, host not found, connection broken, timeout, no progress
    // for the web system's stall time, a reply slower than its minimum rate, a reply over the
    // cap, unreadable file) or an HTTP status of 400 or above.
    bool failed() const { return !error_.empty() || responseCode_ >= 400; }
    // The HTTP status; 200 for a file read that worked; 0 when no response came.
    long responseCode() const { return responseCode_; }
    // The transport's error text; empty when there was none (also for an HTTP error status).
    const std::string& error() const { return error_; }
    // The response body (or the file's bytes), also for an HTTP error status.
    const Bytes& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isFileRead() const { return isFile_; }

    // The same url without user name, password, query string or fragment: what logs may show.
    static std::string RedactedUrl(const std::string& url);

  private:
    friend class WebSystem;
    struct Transfer;  // the curl side of an HTTP request, while it is under way
    enum class Stage { Queued, Running, Finished, Done };

    WebRequest(std::string method, std::string url, Bytes body, Headers headers);
    static std::shared_ptr<WebRequest> Create(std::string method, const std::string& url,
                                              Bytes body, Headers headers);
    void ReadFile();
    void Finish(long responseCode, std::string error);

    std::string method_;
    std::string url_;
    Bytes requestBody_;
    Headers requestHeaders_;
    bool isFile_ = false;
    double timeoutSeconds_ = 0;
    size_t maxBytes_ = kDefaultMaxBytes;

    Stage stage_ = Stage::Queued;
    bool done_ = false;
    long responseCode_ = 0;
    std::string error_;
    Bytes body_;

    WebSystem* system_ = nullptr;  // until done
    std::unique_ptr<Transfer> transfer_;
};

// `co_await request;` on the shared pointer itself; the wait does not keep the request alive.
inline WaitUntil operator co_await(const std::shared_ptr<WebRequest>& request) {
    return WaitUntil([weak = std::weak_ptr<WebRequest>(request)] {
        auto r = weak.lock();
        return !r || r->isDone();
    });
}

}  // namespace engine
