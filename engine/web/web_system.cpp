/*
 * Takes HTTP requests from queued to running to finished on one shared curl multi handle, and
 * publishes results as done only in Poll. Drive is the common step: Poll runs it once and then
 * reads files and publishes, while WaitForProgress repeats it between sleeps and leaves publishing
 * to the next Poll. The request list holds raw pointers, so a request has to be taken out with
 * Remove before it is destroyed. An easy handle leaves the multi handle before its Transfer is
 * freed.
 */
#include "engine/web/web_system.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/web/transfer.h"
#include "engine/web/web_request.h"

namespace engine {
namespace {

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

void InitCurlOnce() {
    static std::once_flag once;
    // Global set-up has to precede the other curl calls and runs once per process, however many
    // WebSystems are created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Publish calls this for failed requests only, so an empty error text means a status of 400 or
// above, shown for example as "HTTP 404".
void LogFailure(const WebRequest& r) {
    const std::string what =
        r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error();
    Debug::Log("web request failed: " + r.method() + " " + WebRequest::RedactedUrl(r.url()) + ": " +
               what);
}

}  // namespace

WebSystem::WebSystem() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

WebSystem::~WebSystem() {
    // Requests that outlive the engine end, as aborted unless they had finished, so nothing
    // waits on them for ever.
    for (WebRequest* r : requests_) {
        if (r->stage_ != WebRequest::Stage::Finished) r->Finish(0, "aborted: the engine shut down");
        if (r->transfer_) curl_multi_remove_handle(Multi(multi_), r->transfer_->easy);
        r->transfer_.reset();
        r->system_ = nullptr;
        r->stage_ = WebRequest::Stage::Done;
        r->done_ = true;
    }
    // The multi handle is cleaned up last, after the loop has detached every easy handle from it.
    curl_multi_cleanup(Multi(multi_));
}

void WebSystem::Add(WebRequest& request) {
    request.system_ = this;
    requests_.push_back(&request);
}

// Must not be called while a loop here walks requests_, because erasing shifts the elements under
// it.
void WebSystem::Remove(WebRequest& request) {
    if (request.transfer_) curl_multi_remove_handle(Multi(multi_), request.transfer_->easy);
    request.transfer_.reset();
    request.system_ = nullptr;
    std::erase(requests_, &request);
}

// Finished requests that await publishing do not count: only Poll can move them on, so
// WaitForProgress would wait for them in vain.
bool WebSystem::Busy() const {
    return std::any_of(requests_.begin(), requests_.end(), [](const WebRequest* r) {
        return !r->isFile_ &&
               (r->stage_ == WebRequest::Stage::Queued || r->stage_ == WebRequest::Stage::Running);
    });
}

void WebSystem::Poll() {
    Drive();
    ReadQueuedFiles();
    // Publishing last lets whatever the two steps before it finished be seen in this same frame.
    Publish();
}

void WebSystem::WaitForProgress(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(maxSeconds));
    // Queued requests are started before the first wait, so that curl has connections to watch.
    Drive();
    while (Busy()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // curl wakes up earlier on its own when one of its timers (a connect timeout) is due.
        const long long wait = std::min<long long>(left.count(), MillisecondsToNextStall());
        // curl knows nothing of the stall and rate limits, so the sleep also ends when the next of
        // them falls due. With 5000 ms left and a limit due in 1200 ms, it lasts 1201 ms at most.
        curl_multi_poll(Multi(multi_), nullptr, 0,
                        static_cast<int>(std::min<long long>(wait, INT_MAX)), nullptr);
        Drive();
    }
}

void WebSystem::Drive() {
    StartQueued();
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    // Collected before the stall check, so that a transfer which has just ended keeps its own
    // result.
    CollectFinished();
    EndStalled();
}

void WebSystem::EndStalled() {
    const auto now = std::chrono::steady_clock::now();
    for (WebRequest* r : requests_) {
        if (!r->transfer_) continue;
        std::ostringstream what;
        // The order matters: TooSlow opens a new span when the rate was met, and is asked only
        // about transfers that have not stalled.
        if (r->transfer_->StalledFor(stallSeconds, now))
            what << "no progress for " << stallSeconds << " s";
        else if (r->transfer_->TooSlow(stallSeconds, minimumReplyRate, now))
            what << "reply slower than " << minimumReplyRate << " bytes a second for "
                 << stallSeconds << " s";
        else
            continue;
        curl_multi_remove_handle(Multi(multi_), r->transfer_->easy);
        r->transfer_.reset();
        // Swapping with an empty vector frees the partial body's memory, which clear() would keep.
        WebRequest::Bytes().swap(r->body_);
        r->Finish(0, what.str());
    }
}

int WebSystem::MillisecondsToNextStall() const {
    const auto now = std::chrono::steady_clock::now();
    long long next = INT_MAX;
    for (const WebRequest* r : requests_) {
        if (!r->transfer_) continue;
        const auto due = std::min(r->transfer_->StallDeadline(stallSeconds),
                                  r->transfer_->SpanEnd(stallSeconds));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
        // The cast drops fractions, so one millisecond is added: with 4.7 ms left the wait is 5,
        // not 4, which would wake just before the deadline. A deadline well past gives 0, and
        // INT_MAX remains when no transfer runs.
        next = std::min<long long>(next, std::max<long long>(left.count() + 1, 0));
    }
    return static_cast<int>(next);
}

void WebSystem::StartQueued() {
    for (WebRequest* r : requests_) {
        if (r->isFile_ || r->stage_ != WebRequest::Stage::Queued) continue;
        // A device without any network fails every transfer at once, as a phone does with its
        // radios off (the headless backend and automation set this; a window leaves it on).
        if (Application::internetReachability() == NetworkReachability::NotReachable) {
            // The request finishes without ever having a Transfer, and is not tried again.
            r->Finish(0, "the network is not reachable");
            continue;
        }
        // The timeout is handed to curl here, so a later SetTimeout has no effect on this
        // transfer.
        r->transfer_ = std::make_unique<WebRequest::Transfer>(*r);
        const CURLMcode added = curl_multi_add_handle(Multi(multi_), r->transfer_->easy);
        if (added != CURLM_OK) {
            r->transfer_.reset();
            r->Finish(0, curl_multi_strerror(added));
            continue;
        }
        r->stage_ = WebRequest::Stage::Running;
    }
}

void WebSystem::CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* request = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
        auto* r = reinterpret_cast<WebRequest*>(request);
        // The message is invalid once its handle leaves the multi handle, and the status, error
        // text and overCap live in the Transfer, so all are read before both go.
        const CURLcode result = msg->data.result;
        const long code = r->transfer_->ResponseCode();
        std::string error = r->transfer_->ErrorText(result);
        // Only an oversized reply loses its body here; after other errors the bytes received so
        // far remain.
        if (r->transfer_->overCap || result == CURLE_FILESIZE_EXCEEDED)
            WebRequest::Bytes().swap(r->body_);
        curl_multi_remove_handle(Multi(multi_), msg->easy_handle);
        r->transfer_.reset();
        r->Finish(code, std::move(error));
    }
}

void WebSystem::ReadQueuedFiles() {
    for (WebRequest* r : requests_)
        if (r->isFile_ && r->stage_ == WebRequest::Stage::Queued) r->ReadFile();
}

void WebSystem::Publish() {
    // A finished request leaves the list as it is marked done, so its failure is logged once and
    // PendingCount drops here.
    std::erase_if(requests_, [](WebRequest* r) {
        if (r->stage_ != WebRequest::Stage::Finished) return false;
        r->stage_ = WebRequest::Stage::Done;
        r->done_ = true;
        r->system_ = nullptr;
        if (r->failed()) LogFailure(*r);
        return true;
    });
}

}  // namespace engine
