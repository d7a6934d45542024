/*
 * Sends kept uploads again once their owner has signed in. The sign-in methods each work out an
 * owner and end in SignedIn, which saves it, fills queue_ with that owner's entries and calls
 * SendNext. SendNext starts one NetSendPending at a time; when its reply is accepted or refused,
 * that request updates the store and calls SendNext again. inFlight_ holds weak references to
 * requests by entry name, so an entry whose request is still alive is not started a second time.
 */
#include "app/net/result_outbox.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "api/records_json.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "app/net/net_uploads.h"
#include "engine/app/application.h"
#include "engine/core/log.h"

namespace app {

namespace {

// A random owner matches no kept entry, so nothing is queued for it at first; its own entries are
// found again only when SignedInWithSavedToken reads the same owner back.
std::string NewSessionOwner() {
    return "session:" + NewIdempotencyKey();
}

// Whole days from one create_time ("yyyy-MM-dd HH:mm:ssZ", local) to another; -1 when either
// cannot be read.
long DaysBetween(const std::string& from, const std::string& to) {
    auto seconds = [](const std::string& text) -> std::optional<std::time_t> {
        std::tm tm{};
        if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                        &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
            return std::nullopt;
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        return timegm(&tm);  // both local: read alike, the difference holds
    };
    auto a = seconds(from), b = seconds(to);
    if (!a || !b) return -1;
    // The division drops the part of a day: 6 days and 23 hours are 601200 seconds and give 6.
    return static_cast<long>((*b - *a) / 86400);
}

// The kept form with the token of now in place of the empty one.
engine::WWWForm WithToken(const engine::WWWForm& kept, const std::string& token) {
    // Builds a copy, so that the kept form stays without a token when Refused later writes the
    // entry again.
    engine::WWWForm form;
    for (const auto& f : kept.fields()) {
        if (f.binary)
            form.AddBinaryData(f.name, std::vector<uint8_t>(f.value.begin(), f.value.end()),
                               f.fileName, f.mimeType);
        else
            form.AddField(f.name, f.name == "token" ? token : f.value);
    }
    return form;
}

}  // namespace

ResultOutbox* ResultOutbox::Of(const engine::GameObject& net) {
    return net.GetComponent<ResultOutbox>();
}

void ResultOutbox::Awake() {
    if (!MyNet) MyNet = gameObject().GetComponent<NetCenter>();
}

OutboxStore& ResultOutbox::store() {
    if (!store_) store_.emplace(engine::Application::persistentDataPath() + "/outbox");
    return *store_;
}

// The name has no dash and no ending of the store's, so List passes over this file though it lies
// in the same folder.
std::string ResultOutbox::OwnerFile() const {
    return engine::Application::persistentDataPath() + "/outbox/owner";
}

std::string ResultOutbox::Keep(NetRequest& by, const std::string& key,
                               const engine::WWWForm& form) {
    OutboxEntry entry;
    entry.key = key;
    entry.owner = owner;
    entry.request = by.ClassName();
    entry.form = form;
    if (!store().Keep(entry)) return {};
    inFlight_[entry.name] = engine::WeakRef<NetRequest>(&by);
    return entry.name;
}

void ResultOutbox::Acknowledged(const std::string& name) {
    store().Remove(name);
    inFlight_.erase(name);
}

// The first refusal only stamps the entry; later ones leave it alone until one comes at least
// kRefusedEntryDays after the stamp and removes it. A kept entry is not put back in queue_, so its
// next try comes with a later sign-in.
void ResultOutbox::Refused(OutboxEntry entry) {
    const std::string now = CreateTimeNow();
    if (entry.refusedSince.empty()) {
        entry.refusedSince = now;
        store().Rewrite(entry);
    } else if (DaysBetween(entry.refusedSince, now) >= kRefusedEntryDays) {
        engine::Debug::LogWarning("outbox: entry " + entry.name +
                                  " dropped, refused by the server since " + entry.refusedSince);
        store().Remove(entry.name);
    }
}

void ResultOutbox::SignedInWithAccount(const std::string& account) {
    // The same account gives the same owner at every sign-in, while the hash keeps the account's
    // name itself out of the files.
    SignedIn("account:" + Sha256Hex(account));
}

void ResultOutbox::SignedInBySignOn() {
    SignedIn(NewSessionOwner());
}

void ResultOutbox::SignedInWithSavedToken() {
    std::string saved;
    if (std::FILE* f = std::fopen(OwnerFile().c_str(), "rb")) {
        char chunk[512];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) saved.append(chunk, n);
        std::fclose(f);
    }
    const auto j = nlohmann::json::parse(saved, nullptr, false);
    auto text = [&j](const char* key) {
        return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>()
                                                                      : std::string();
    };
    // The saved owner counts only for the token it was saved with. A missing or unreadable file,
    // or a token with another hash, leads to a new session owner.
    const bool matches = text("token") == Sha256Hex(SysValue::myToken) && !text("owner").empty();
    SignedIn(matches ? text("owner") : NewSessionOwner());
}

void ResultOutbox::SignedIn(const std::string& newOwner) {
    owner = newOwner;
    std::error_code ec;
    std::filesystem::create_directories(store().folder(), ec);
    const nlohmann::json saved = {{"owner", owner}, {"token", Sha256Hex(SysValue::myToken)}};
    if (!WriteFileDurably(OwnerFile(), saved.dump()))
        engine::Debug::LogError("outbox: the owner of the saved token could not be written");
    // Names left from the previous owner must go, or they would be sent with the new token.
    queue_.clear();
    for (const auto& entry : store().List()) {
        if (entry.owner != owner) continue;
        queue_.push_back(entry.name);
        // A request of this run still at it carries the token this sign-in has superseded: the
        // server can only answer it with an expired token. The entry goes again with the new one.
        if (InFlight(entry.name)) inFlight_[entry.name].get()->Withdraw();
        // Without this, SendNext would skip the entry while the withdrawn request still exists.
        inFlight_.erase(entry.name);
    }
    SendNext();
}

bool ResultOutbox::InFlight(const std::string& name) const {
    auto it = inFlight_.find(name);
    return it != inFlight_.end() && it->second.get() != nullptr;
}

void ResultOutbox::SendNext() {
    while (!queue_.empty() && MyNet) {
        const std::string name = queue_.front();
        queue_.pop_front();
        if (InFlight(name)) continue;  // its own request of this run is still at it
        auto entry = store().Load(name);
        if (!entry) continue;
        NetSendPending& resend = MyNet->DoSendPending(*entry);
        if (auto* offline = NetOffline::Of(gameObject()); offline && offline->inBackground)
            resend.LeaveCount();
        inFlight_[name] = engine::WeakRef<NetRequest>(&resend);
        return;
    }
}

void NetSendPending::Run(OutboxEntry entry) {
    entry_ = std::move(entry);
    // The reply may come after the outbox is gone, so the callback holds a weak reference and
    // tests it.
    engine::WeakRef<ResultOutbox> outbox(ResultOutbox::Of(gameObject()));
    SetIdempotencyKey(entry_.key);
    std::string url = entry_.request == "NetSendSingle"   ? MyApi->SingleResApi
                      : entry_.request == "NetSendCourse" ? MyApi->CourseResApi
                                                          : MyApi->CountResApi;
    // Nobody is called back: the screen that made the result is long gone. A reply the upload
    // itself would parse must still be one.
    const bool readsReply = entry_.request != "NetSendCount";
    Begin(std::move(url), WithToken(entry_.form, SysValue::myToken),
          [outbox, name = entry_.name, readsReply](const std::string& body) {
              // An unreadable reply returns before Acknowledged, so it does not remove the entry
              // from disk.
              if (readsReply && !api::ParseRecord<api::ApiFeedback>(body)) return false;
              if (auto* o = outbox.get()) {
                  o->Acknowledged(name);
                  o->SendNext();
              }
              return true;
          });
}

bool NetSendPending::EndsOnRefusal(const api::ApiFeedback&) {
    if (auto* outbox = ResultOutbox::Of(gameObject())) {
        // entry_ still has its token empty, as Rewrite needs it. SendNext follows so that one
        // refused entry does not hold up those behind it.
        outbox->Refused(entry_);
        outbox->SendNext();
    }
    return true;
}

}  // namespace app
