/*
 * Carries one HTTP request on a curl easy handle: the constructor turns the request's settings
 * into curl options, and curl then calls the static functions here with the Transfer as their user
 * data while the web system drives the handle. Body bytes go straight into the request's body_ and
 * header bytes are only counted, but both feed the time and byte counters that the stall and rate
 * tests read. The request must outlive its Transfer, which holds a reference to it.
 */
#include "engine/web/transfer.h"

namespace engine {
namespace {

constexpr long kConnectTimeoutMs = 10'000;
constexpr long kReceiveBufferBytes = 256 * 1024;  // fewer frames per large download
constexpr long kMaxRedirects = 10;

}  // namespace

size_t WebRequest::Transfer::AppendToBody(char* data, size_t size, size_t count, void* userData) {
    auto& transfer = *static_cast<WebRequest::Transfer*>(userData);
    auto& body = transfer.request.body_;
    const size_t n = size * count;
    transfer.Received(n);
    // Subtracting from the cap avoids an overflow in size + n, and the min keeps the difference
    // from wrapping below zero. With a cap of 100 and 90 bytes held, 10 more are accepted and 11
    // set overCap.
    if (n > transfer.request.maxBytes_ - std::min(body.size(), transfer.request.maxBytes_)) {
        transfer.overCap = true;
        return 0;  // curl ends the transfer with a write error
    }
    body.insert(body.end(), data, data + n);
    return n;
}

size_t WebRequest::Transfer::CountHeader(char*, size_t size, size_t count, void* userData) {
    static_cast<WebRequest::Transfer*>(userData)->Received(size * count);
    // Any other count than the one given would make curl end the transfer.
    return size * count;
}

void WebRequest::Transfer::Received(size_t bytes) {
    lastProgress = std::chrono::steady_clock::now();
    // The rate span begins with the first byte of the reply, so a server that takes long to answer
    // is held to the stall time alone until then.
    if (received == 0 && bytes > 0) spanStart = lastProgress;
    received += bytes;
}

// An upload that moves is progress too (a recording posted on a slow line).
int WebRequest::Transfer::NoteProgress(void* userData, curl_off_t, curl_off_t, curl_off_t,
                                       curl_off_t uploaded) {
    auto& transfer = *static_cast<WebRequest::Transfer*>(userData);
    // curl also calls this while nothing moves, so only a changed total may renew lastProgress;
    // otherwise no transfer would ever count as stalled.
    if (uploaded != transfer.sent) {
        transfer.sent = uploaded;
        transfer.lastProgress = std::chrono::steady_clock::now();
    }
    return 0;
}

namespace {

// curl's header syntax: "Name: value", and "Name;" for an empty value ("Name:" would remove it).
std::string HeaderLine(const std::string& name, const std::string& value) {
    return value.empty() ? name + ";" : name + ": " + value;
}

}  // namespace

WebRequest::Transfer::Transfer(WebRequest& request) : request(request), easy(curl_easy_init()) {
    // The private pointer is the WebRequest, not the Transfer: CollectFinished reads it back to
    // find whose handle has finished.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    // curl keeps this pointer, as it does the callbacks' user data, so the Transfer has to stay at
    // one address for the handle's whole life.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, CountHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // curl calls NoteProgress only with this switched off; without it uploads would not count as
    // progress.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, NoteProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // A reply that announces more than the cap fails before its body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes_));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // Only the web: neither the url nor a redirect may reach local files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // By default curl repeats a POST as a GET when it follows a 301, 302 or 303.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // A proxy set in the environment is bypassed for servers on this machine.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    // This limit spans the whole transfer, connecting and redirects included; 2.5 seconds become
    // 2500 ms.
    if (request.timeoutSeconds_ > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(request.timeoutSeconds_ * 1000));
    // A connection that dies silently is noticed rather than waited on for ever.
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);

    if (request.method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes, where curl would otherwise take the
        // data to end.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.requestBody_.size()));
        // Never a null pointer: curl would read the body from standard input instead.
        static const char kEmpty[] = "";
        const auto* data = reinterpret_cast<const char*>(request.requestBody_.data());
        // curl does not copy this data, so requestBody_ must stay unchanged until the transfer is
        // over.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.requestBody_.empty() ? kEmpty : data);
        // No "Expect: 100-continue" round trip before a larger body.
        headers = curl_slist_append(headers, "Expect:");
    }
    for (const auto& [name, value] : request.requestHeaders_)
        headers = curl_slist_append(headers, HeaderLine(name, value).c_str());
    // The list nodes hold copies of the header lines, but curl only borrows the list itself, so it
    // is kept in headers until the destructor.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

WebRequest::Transfer::~Transfer() {
    // The handle goes first because it still refers to the header list.
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

long WebRequest::Transfer::ResponseCode() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

bool WebRequest::Transfer::StalledFor(double seconds,
                                      std::chrono::steady_clock::time_point now) const {
    return now >= StallDeadline(seconds);
}

std::chrono::steady_clock::time_point WebRequest::Transfer::StallDeadline(double seconds) const {
    return lastProgress + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
}

std::chrono::steady_clock::time_point WebRequest::Transfer::SpanEnd(double seconds) const {
    // Adding a duration to the largest time point would overflow, so the marker for "no byte yet"
    // is returned as it is.
    if (spanStart == std::chrono::steady_clock::time_point::max()) return spanStart;
    return spanStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
}

bool WebRequest::Transfer::TooSlow(double seconds, double rate,
                                   std::chrono::steady_clock::time_point now) {
    if (now < SpanEnd(seconds)) return false;
    // At 30 s and 512 bytes a second a span needs 15360 bytes: 15359 fail, while 15360 open a new
    // span that counts from the present total.
    if (static_cast<double>(received - spanBytes) < rate * seconds) return true;
    spanStart = now;
    spanBytes = received;
    return false;
}

std::string WebRequest::Transfer::ErrorText(CURLcode result) const {
    if (result == CURLE_OK) return {};
    // The cap comes first, since curl reports a chunk refused by AppendToBody merely as a write
    // error.
    if (overCap || result == CURLE_FILESIZE_EXCEEDED)
        return "reply larger than " + std::to_string(request.maxBytes_) + " bytes";
    return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(result));
}

}  // namespace engine
