// Internal to engine/web: the curl easy handle of one HTTP request while it is under way.
#pragma once
#include <curl/curl.h>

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

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
