// The common life of a request to the school server: post the form, parse the reply, call
// back; on failure record it once, retry every 3 s with the very same form; stop on expiry.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "api/records.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/web/web_request.h"

namespace app {

class ApiLink;
class NetCenter;

// Every request to the school's API is held to a reply no larger than any record and to an
// overall deadline, long enough for a minute's recording on a slow line; a reply that stops or
// drips is ended sooner by the web layer's stall and rate rules.
inline constexpr double kApiRequestSeconds = 120;
void LimitApiRequest(engine::WebRequest& request);

class NetRequest : public engine::Component {
public:
    ApiLink* MyApi = nullptr;
    NetCenter* MyNet = nullptr;
    std::string errorMsg;

    virtual const char* ClassName() const = 0;
    // Ends the request without its answer, as a success would end it (off the failure lists,
    // out of the count, destroyed): what it sends is sent again by someone else.
    void Withdraw() { Finish(); }

protected:
    // Takes a successful reply's body; false when the body does not convert to the reply
    // record, which is then handled as a failure (recorded and retried), never stored.
    using ReplyHandler = std::function<bool(const std::string& body)>;

    // Starts the common life with this URL, form and reply handler (kept for every retry).
    void Begin(std::string url, engine::WWWForm form, ReplyHandler onSuccess);
    // Success: off the failure lists, out of the count, the request object destroyed.
    void Finish();
    // Whether the failure log line carries the reply body too.
    bool logBodyOnFailure = false;
    // Every attempt carries this key in an "Idempotency-Key" header. Set before Begin.
    void SetIdempotencyKey(const std::string& key);
    // Starts a result upload: kept in the outbox under a new idempotency key before its first
    // attempt (app/net/result_outbox.h), and taken out of it once the server has acknowledged it.
    void BeginUpload(std::string url, engine::WWWForm form, ReplyHandler onSuccess);
    // Called when the server refused an attempt outright (a status from 400 to 499 with an error
    // type, other than an expired token). True ends the request there, as a success would,
    // instead of retrying; by default every refusal is retried.
    virtual bool EndsOnRefusal(const api::ApiFeedback&) { return false; }

    // A handler that parses the reply into `field` and then runs `callback`.
    template <typename R>
    static ReplyHandler StoreReply(std::optional<R>& field, std::function<void()> callback = {});
    // A handler that parses the reply as an ApiFeedback (the result uploads' reply) and hands
    // it on; stored nowhere.
    static ReplyHandler HandFeedback(std::function<void(const api::ApiFeedback&)> handOn);
    // Lists the failure on the dispatcher, once however often it repeats.
    void RecordFailure(const std::string& body, const std::string& error);

  private:
    engine::Task Lifecycle();
    std::string url_;
    engine::WWWForm form_;
    engine::WebRequest::Headers headers_;
    ReplyHandler onSuccess_;
};

}  // namespace app

#include "app/net/net_request_inl.h"
