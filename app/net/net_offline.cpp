#include "app/net/net_offline.h"

#include <set>

#include "api/records_json.h"
#include "app/core/scene_names.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_request.h"
#include "app/net/result_outbox.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

NetOffline* NetOffline::Of(const engine::GameObject& net) {
    return net.GetComponent<NetOffline>();
}

NetOffline* NetOffline::Find() {
    auto* net = engine::Find(SysValue::NetCtrlObj);
    return net ? Of(*net) : nullptr;
}

void NetOffline::Awake() {
    if (!MyNet) MyNet = gameObject().GetComponent<NetCenter>();
}

ListCache NetOffline::Lists() const {
    return ListCache(engine::Application::persistentDataPath() + "/lists");
}

std::string NetOffline::Owner() const {
    const auto* outbox = ResultOutbox::Of(gameObject());
    return outbox ? outbox->owner : std::string();
}

std::optional<std::string> NetOffline::KeptList(const std::string& list) const {
    return Lists().Find(Owner(), list);
}

void NetOffline::KeepList(const std::string& list, const std::string& reply) {
    Lists().Keep(Owner(), list, reply);
}

void NetOffline::Update() {
    // Offline is a state of the main scene only: the login screen always asks the server.
    if (inBackground && engine::Engine::Get().activeScene() != kMainScene) {
        isOffline = false;
        inBackground = false;
        noticeUntil_ = -1;
    }
    ShowSign();
    if (!isOffline || probing_ || (MyNet && MyNet->isExpire)) return;
    if (engine::Time::time() >= nextProbeAt_) CheckNow();
}

void NetOffline::ShowSign() {
    if (OfflineSignRoot && OfflineSignRoot->activeSelf() != isOffline)
        OfflineSignRoot->SetActive(isOffline);
    if (OfflineSignText) OfflineSignText->text = SysValue::Pick("離線模式", "离线模式");
    const bool notice = isOffline && engine::Time::time() < noticeUntil_;
    if (OfflineNoticeRoot && OfflineNoticeRoot->activeSelf() != notice)
        OfflineNoticeRoot->SetActive(notice);
}

void NetOffline::GoOffline() {
    engine::Debug::Log("offline: the main scene opens from the kept lists");
    isOffline = true;
    inBackground = true;
    nextProbeAt_ = engine::Time::time() + kProbeSeconds;
    for (auto& c : gameObject().components()) {
        auto* r = dynamic_cast<NetRequest*>(c.get());
        if (!r || r->IsDestroyed() || !r->followsCommonLife()) continue;
        if (!r->listName().empty())
            r->Abandon();  // its screen is gone; the kept list answers the next one
        else
            r->LeaveCount();
    }
    ShowSign();
}

void NetOffline::CheckNow() {
    if (!isOffline || probing_ || !MyNet || !MyNet->MyApi) return;
    StartTask(Probe());
}

// The content list asked for with the saved token: a reply tells both that the server is there
// and whether it still takes the token.
engine::Task NetOffline::Probe() {
    probing_ = true;
    engine::WWWForm form;
    form.AddField("token", SysValue::myToken);
    form.AddField("device", "android");
    auto request = engine::WebRequest::Post(MyNet->MyApi->MediaApi, form);
    request->SetTimeout(kProbeTimeoutSeconds);
    request->SetMaxBytes(api::kMaxJsonBytes);
    co_await request;
    probing_ = false;
    nextProbeAt_ = engine::Time::time() + kProbeSeconds;
    if (!isOffline) co_return;
    const std::string body = request->text();
    const long status = request->responseCode();
    if (request->failed()) {
        const auto feedback = api::ParseRecord<api::ApiFeedback>(body);
        if (feedback && feedback->error.type == SysValue::expireHint) {
            // As for any refused token: the banner, and its way back to the login screen.
            engine::Debug::Log("offline: the server no longer takes the saved token");
            MyNet->isExpire = true;
            co_return;
        }
        // No answer, or the server not itself yet: still offline.
        if (!request->error().empty() || status < 400 || status >= 500) co_return;
    } else if (auto list = api::ParseRecord<api::FileList>(body);
               list && list->result == "success") {
        SysValue::Myfile = std::move(*list);
        KeepList("files", body);
    }
    BackOnline();
}

void NetOffline::BackOnline() {
    engine::Debug::Log("offline: the server answers again");
    isOffline = false;  // what waited goes on, out of the count
    noticeUntil_ = -1;
    ShowSign();
    if (auto* refresher = MyRefresher.get()) refresher->RefreshLists();
}

void NetOffline::Quietly(const std::function<void()>& dispatch) {
    std::set<const engine::Component*> before;
    for (auto& c : gameObject().components()) before.insert(c.get());
    dispatch();
    for (auto& c : gameObject().components()) {
        auto* r = dynamic_cast<NetRequest*>(c.get());
        if (r && !before.count(r) && r->followsCommonLife() && !r->IsDestroyed()) r->LeaveCount();
    }
}

void NetOffline::Notice(const std::string& traditional, const std::string& simplified) {
    if (!isOffline) return;
    if (OfflineNoticeText) OfflineNoticeText->text = SysValue::Pick(traditional, simplified);
    noticeUntil_ = engine::Time::time() + kNoticeSeconds;
    ShowSign();
}

void NetOffline::NeedsNetwork() {
    Notice("這裡的內容要連上網路才能打開", "这里的内容要连上网路才能打开");
}

void NetOffline::ResultKept() {
    Notice("成績已保存，連上網路後自動送出", "成绩已保存，连上网路后自动送出");
}

void NetOffline::TakeKept() {
    Notice("口說評分要等連上網路，錄音已保存", "口说评分要等连上网路，录音已保存");
}

}  // namespace app
