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

    // The list this request's reply is kept as (app/net/list_cache.h); empty for the others.
    const std::string& listName() const { return list_; }
    // Started through Begin: follows the common life, waits while the app is offline.
    bool followsCommonLife() const { return static_cast<bool>(onSuccess_); }
    // Takes the request out of DefNum for the rest of its life (once): it goes on in the
    // background, behind no loading overlay.
    void LeaveCount();
    // Ends the request where it is, calling nobody back.
    void Abandon() { Finish(); }

  protected:
    // Takes a successful reply's body; false when the body does not convert to the reply
    // record, which is then handled as a failure (recorded and retried), never stored.
    using ReplyHandler = std::function<bool(const std::string& body)>;

    // Starts the common life with this URL, form and reply handler (kept for every retry).
    void Begin(std::string url, engine::WWWForm form, ReplyHandler onSuccess);
    // Success: off the failure lists, out of the count, the request object destroyed.
    void Finish();
    // The reply is kept as the last good one of this list and, while the app is offline,
    // answered from there. Set before Begin.
    void KeepsList(std::string list) { list_ = std::move(list); }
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

    // What a request does before an attempt (app/net/net_offline.h): post it; wait, out of
    // the count, until the network is back (UntilOnline); or nothing more, having ended (a kept
    // list was answered, or there is none and nobody is called back).
    enum class OfflineStep { Post, Wait, Ended };
    OfflineStep WhileOffline();
    // The wait until the app is online again.
    engine::WaitUntil UntilOnline();

  private:
    engine::Task Lifecycle();
    std::string list_;
    bool counted_ = true;
    std::string url_;
    engine::WWWForm form_;
    engine::WebRequest::Headers headers_;
    ReplyHandler onSuccess_;
};

}  // namespace app

#include "app/net/net_request_inl.h"
