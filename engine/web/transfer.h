// Internal to engine/web: the curl easy handle of one HTTP request while it is under way.
#pragma once
#include <curl/curl.h>

#include <chrono>
#include <string>

#include "engine/web/web_request.h"

namespace engine {

struct WebRequest::Transfer {
    // An easy handle set up for the request: its url, method, body, headers and timeouts; the
    // response body goes into the request's body.
    explicit Transfer(WebRequest& request);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    long ResponseCode() const;
    // The error text of a finished transfer: curl's detailed message, or its generic one.
    std::string ErrorText(CURLcode result) const;
    // True when neither a byte came nor one went out for that long.
    bool StalledFor(double seconds, std::chrono::steady_clock::time_point now) const;
    // When StalledFor(seconds, ...) turns true if nothing moves meanwhile.
    std::chrono::steady_clock::time_point StallDeadline(double seconds) const;
    // True when the reply, once begun, brought fewer than `rate` bytes a second over the span
    // of `seconds` that has just ended; the next span begins.
    bool TooSlow(double seconds, double rate, std::chrono::steady_clock::time_point now);
    // When the span that TooSlow measures ends; the far future before the reply has begun.
    std::chrono::steady_clock::time_point SpanEnd(double seconds) const;

    // curl's callbacks: the body as it comes (within the cap), and the bytes sent so far.
    static size_t AppendToBody(char* data, size_t size, size_t count, void* userData);
    static int NoteProgress(void* userData, curl_off_t, curl_off_t, curl_off_t,
                            curl_off_t uploaded);
    // The reply's header lines as they come: counted, not kept.
    static size_t CountHeader(char* data, size_t size, size_t count, void* userData);
    void Received(size_t bytes);

    WebRequest& request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool overCap = false;  // the reply passed the request's cap and was dropped
    std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();
    curl_off_t sent = 0;
    // Bytes of the reply (head and body) so far; the span of the rate rule, from its first byte.
    size_t received = 0, spanBytes = 0;
    std::chrono::steady_clock::time_point spanStart = std::chrono::steady_clock::time_point::max();
};

}  // namespace engine
