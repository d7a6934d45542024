// The outbox of result uploads on the persistent network object. Every upload (NetSendSingle,
// NetSendCourse, NetSendCount) is kept on disk (app/net/outbox_store.h) under a fresh random
// idempotency key before its first attempt, carries that key in an "Idempotency-Key" header on
// every attempt, and is removed once the server has acknowledged it. While the app runs, the
// upload retries every 3 s as every request does; what is still pending when the app is closed
// is sent after a later sign-in of the same pupil, oldest first, one after another, with that
// pupil's current token (NetSendPending). Should the requests be cleared on the way back to the
// login screen, the rest waits for the next sign-in. A server that honours the key stores each
// result once however often it arrives; one that ignores the header sees the same forms as before.
//
// Entries belong to the pupil signed in when they were made:
//   - an account login: the account (kept as a digest);
//   - a sign-on login: the app is not told who signed in, so the sign-on session is its own
//     owner, kept across restarts that start with the saved token;
//   - a start with the saved token: the owner of the login that saved it (the file "owner" in
//     the outbox holds it with a digest of that token; a token it does not match starts a
//     session of its own).
// Another pupil's sign-in never sends them; logging out keeps them.
//
// A resend the server refuses outright (a status from 400 to 499 with an error of its own, not
// an expired token) is not retried every 3 s: it waits for the next sign-in, and is dropped with
// a log line when it is refused again 30 days or more after its first refusal.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "app/net/net_request.h"
#include "app/net/outbox_store.h"
#include "engine/core/object.h"

namespace app {

class NetCenter;

inline constexpr const char* kIdempotencyHeader = "Idempotency-Key";
inline constexpr int kRefusedEntryDays = 30;

class ResultOutbox : public engine::Component {
  public:
    NetCenter* MyNet = nullptr;
    // Who the uploads made now belong to; empty before the first sign-in of the run.
    std::string owner;

    // The outbox on the network object that `net` is (or nullptr).
    static ResultOutbox* Of(const engine::GameObject& net);

    void Awake() override;

    // Keeps an upload's form before its first attempt. The entry's name, or empty when it could
    // not be written (the upload then lives in memory only).
    std::string Keep(NetRequest& by, const std::string& key, const engine::WWWForm& form);
    void Acknowledged(const std::string& name);
    void Refused(OutboxEntry entry);
    // Dispatches the next pending entry of the pupil signed in, if any. Called by a resend as
    // it ends with an answer, before it leaves the count: the loading overlay stays on from one
    // entry to the next.
    void SendNext();

    // A sign-in has set SysValue::myToken: the pupil's pending entries are sent.
    void SignedInWithAccount(const std::string& account);
    void SignedInBySignOn();
    void SignedInWithSavedToken();

    OutboxStore& store();

  private:
    void SignedIn(const std::string& newOwner);
    bool InFlight(const std::string& name) const;
    std::string OwnerFile() const;

    std::optional<OutboxStore> store_;
    // The entries that have a request of this run, sending or retrying.
    std::map<std::string, engine::WeakRef<NetRequest>> inFlight_;
    // The entries of the pupil signed in still to send, oldest first.
    std::deque<std::string> queue_;
};

// Sends a kept entry again with the token of the pupil signed in now.
class NetSendPending : public NetRequest {
  public:
    const char* ClassName() const override { return "NetSendPending"; }
    void Run(OutboxEntry entry);

  protected:
    bool EndsOnRefusal(const api::ApiFeedback& reply) override;

  private:
    OutboxEntry entry_;
};

}  // namespace app
