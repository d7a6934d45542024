/*
 * Builds request objects, queues them with the engine's WebSystem and keeps their outcome for the
 * caller. The public factories all go through Create, which registers the request by plain
 * reference, so the destructor has to take an unfinished one off the list again. A file is read
 * here in one blocking call, while HTTP goes through a Transfer. Both routes end in Finish, which
 * records the outcome but leaves isDone() false until the system publishes it.
 */
#include "engine/web/web_request.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/web/transfer.h"
#include "engine/web/web_system.h"

namespace engine {
namespace {

constexpr char kFileScheme[] = "file://";

bool IsFileUrl(const std::string& url) {
    const size_t n = sizeof kFileScheme - 1;
    return url.size() >= n && strncasecmp(url.c_str(), kFileScheme, n) == 0;
}

std::string FilePath(const std::string& url) {
    return url.substr(sizeof kFileScheme - 1);
}

std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// isFile_ is declared after url_, so it is worked out from the filled member; the parameter has
// been moved from by then.
WebRequest::WebRequest(std::string method, std::string url, Bytes body, Headers headers)
    : method_(std::move(method)),
      url_(std::move(url)),
      requestBody_(std::move(body)),
      requestHeaders_(std::move(headers)),
      isFile_(IsFileUrl(url_)) {}

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, const std::string& url,
                                               Bytes body, Headers headers) {
    std::shared_ptr<WebRequest> request(
        new WebRequest(std::move(method), url, std::move(body), std::move(headers)));
    Engine::Get().Service<WebSystem>().Add(*request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const WWWForm& form) {
    return Create("POST", url, form.body(), form.headers());
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(const std::string& url, Bytes body,
                                                const std::string& contentType,
                                                const Headers& extraHeaders) {
    Headers headers{{"Content-Type", contentType}};
    headers.insert(headers.end(), extraHeaders.begin(), extraHeaders.end());
    return Create("POST", url, std::move(body), std::move(headers));
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const Headers& extraHeaders) {
    return Create("GET", url, {}, extraHeaders);
}

WebRequest::~WebRequest() {
    if (system_) system_->Remove(*this);
}

void WebRequest::Finish(long responseCode, std::string error) {
    responseCode_ = responseCode;
    error_ = std::move(error);
    stage_ = Stage::Finished;
}

void WebRequest::ReadFile() {
    const std::string path = FilePath(url_);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Finish(0, SystemError("cannot open file"));
    char chunk[64 * 1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Compares with the room left, not with a sum that could overflow. With a cap of 100000
        // the first 65536 bytes leave 34464, so another full chunk fails.
        if (n > maxBytes_ - std::min(body_.size(), maxBytes_)) {
            std::fclose(file);
            Bytes().swap(body_);
            return Finish(0, "file larger than " + std::to_string(maxBytes_) + " bytes");
        }
        body_.insert(body_.end(), chunk, chunk + n);
    }
    const bool readError = std::ferror(file);
    // The text is built before fclose, which may change errno.
    std::string error = readError ? SystemError("cannot read file") : std::string();
    std::fclose(file);
    if (readError) body_.clear();
    Finish(readError ? 0 : 200, std::move(error));
}

std::string WebRequest::RedactedUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = out.find("://");
    if (scheme == std::string::npos) return out;
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = std::min(out.find('/', hostStart), out.size());
    // With https and u:p@host/a, hostStart is 8, hostEnd 16 and the '@' at 11, so 4 characters go
    // and host/a stays. Searching back from hostEnd leaves an '@' in the path alone.
    const size_t at = out.rfind('@', hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

}  // namespace engine
