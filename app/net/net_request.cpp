#include "app/net/net_request.h"

#include "api/records_json.h"
#include "app/core/sys_value.h"
#include "app/net/list_cache.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

void NetRequest::Begin(std::string url, engine::WWWForm form, ReplyHandler onSuccess) {
    url_ = std::move(url);
    form_ = std::move(form);
    onSuccess_ = std::move(onSuccess);
    StartTask(Lifecycle());
}

NetRequest::OfflineStep NetRequest::WhileOffline() {
    NetOffline* offline = NetOffline::Of(gameObject());
    if (!offline || !offline->isOffline) return OfflineStep::Post;
    if (!list_.empty()) {
        if (auto kept = offline->KeptList(list_); kept && onSuccess_(*kept)) {
            Finish();
            return OfflineStep::Ended;
        }
        // Never fetched by this pupil: the screen that asked says nothing, the sign does.
        engine::Debug::Log(std::string(ClassName()) + ": no kept " + list_ + " list while offline");
        offline->NeedsNetwork();
        Finish();
        return OfflineStep::Ended;
    }
    LeaveCount();
    return OfflineStep::Wait;
}

engine::WaitUntil NetRequest::UntilOnline() {
    return engine::WaitUntil([offline = engine::WeakRef<NetOffline>(NetOffline::Of(gameObject()))] {
        auto* o = offline.get();
        return !o || !o->isOffline;
    });
}

void NetRequest::LeaveCount() {
    if (!counted_) return;
    counted_ = false;
    MyNet->DefNum -= 1;
}

engine::Task NetRequest::Lifecycle() {
    for (;;) {
        if (const OfflineStep step = WhileOffline(); step == OfflineStep::Ended)
            co_return;
        else if (step == OfflineStep::Wait)
            co_await UntilOnline();
        auto request = headers_.empty() ? engine::WebRequest::Post(url_, form_)
                                        : engine::WebRequest::PostRaw(
                                              url_, form_.body(), form_.contentType(), headers_);
        LimitApiRequest(*request);
        co_await *request;
        std::string body = request->text();
        std::string error = request->error();
        if (!request->failed()) {
            if (onSuccess_(body)) {
                if (!list_.empty() && IsGoodListReply(body))
                    if (auto* offline = NetOffline::Of(gameObject()))
                        offline->KeepList(list_, body);
                Finish();
                co_return;
            }
            error = "reply does not convert to its record";
        }
        // The web layer has already logged the status; this is the transport's own text.
        std::string line = logBodyOnFailure ? body + "&" + error : error;
        if (!line.empty()) engine::Debug::Log(line);
        auto feedback = api::ParseRecord<api::ApiFeedback>(body);
        if (feedback && feedback->error.type == SysValue::expireHint) {
            // Stays in place, still counted, until the banner's way back clears it.
            MyNet->isExpire = true;
            co_return;
        }
        const bool refused = request->error().empty() && request->responseCode() >= 400 &&
                             request->responseCode() < 500 && feedback &&
                             !feedback->error.type.empty();
        if (refused && EndsOnRefusal(*feedback)) {
            Finish();
            co_return;
        }
        RecordFailure(body, error);
        request.reset();
        co_await engine::WaitForSeconds(3.0f);
    }
}

void LimitApiRequest(engine::WebRequest& request) {
    request.SetMaxBytes(api::kMaxJsonBytes);  // a larger reply would not be read anyway
    request.SetTimeout(kApiRequestSeconds);
}

void NetRequest::SetIdempotencyKey(const std::string& key) {
    headers_ = {{"Idempotency-Key", key}};
}

NetRequest::ReplyHandler NetRequest::HandFeedback(
    std::function<void(const api::ApiFeedback&)> handOn) {
    return [handOn = std::move(handOn)](const std::string& body) {
        auto feedback = api::ParseRecord<api::ApiFeedback>(body);
        if (!feedback) return false;
        handOn(*feedback);
        return true;
    };
}

void NetRequest::RecordFailure(const std::string& body, const std::string& error) {
    // A non-empty errorMsg doubles as the mark that this request is listed; Finish relies on it.
    if (!errorMsg.empty()) return;  // once, however often it fails
    errorMsg = std::string(ClassName()) + "@" + body + "&" + error;
    MyNet->MyComError.push_back(this);
    MyNet->MyComErrorMsg.push_back(errorMsg);
}

void NetRequest::Finish() {
    if (!errorMsg.empty()) {
        std::erase(MyNet->MyComError, this);
        auto& msgs = MyNet->MyComErrorMsg;
        if (auto it = std::find(msgs.begin(), msgs.end(), errorMsg); it != msgs.end())
            msgs.erase(it);
    }
    if (counted_) MyNet->DefNum -= 1;
    engine::Destroy(*this);
}

}  // namespace app
