// Learning without a network. When the app starts with a saved token, content on the device and
// no server answering (the content check decides, app/content/file_check.h), the main scene
// opens from the lists kept by the last good replies (app/net/list_cache.h) and the app is
// offline:
//   - a list request is answered from its kept reply; one the pupil never fetched ends, calling
//     nobody back, and the sign says that this needs the network;
//   - every other request (the result uploads, the speech scoring) waits, out of DefNum, until
//     the app is online again; the uploads are in the outbox from before they wait;
//   - a small sign says "offline" on every screen, and for a few seconds what waits;
//   - a light check (the content-list request, with a short deadline, behind no overlay) runs
//     every kProbeSeconds and whenever an activity starts. When the server answers, the app is
//     online: what waited goes on in the background, the lists are refreshed (ListRefresher),
//     the sign goes. A saved token the server refuses raises the dispatcher's expiry, and the
//     banner leads back to the login screen as it does for any refused token.
// Lives on the persistent network object; offline ends on any scene other than the main one.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/net/callers.h"
#include "app/net/list_cache.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;

class NetOffline : public engine::Component {
  public:
    static constexpr float kProbeSeconds = 20;
    static constexpr double kProbeTimeoutSeconds = 5;
    static constexpr float kNoticeSeconds = 5;

    NetCenter* MyNet = nullptr;
    bool isOffline = false;
    // From going offline until the scene changes: the catch-up after coming back (the outbox's
    // resends, the refreshed lists) runs in the background, behind no overlay.
    bool inBackground = false;
    engine::GameObject* OfflineSignRoot = nullptr;
    engine::Text* OfflineSignText = nullptr;
    // A sentence under the sign for kNoticeSeconds: what waits for the network.
    engine::GameObject* OfflineNoticeRoot = nullptr;
    engine::Text* OfflineNoticeText = nullptr;
    // Refreshes the lists once the server answers again (the main scene's ListRefresh).
    engine::WeakRef<ListRefresher> MyRefresher;

    // The component on the network object `net` is (or nullptr); Find() looks it up by name.
    static NetOffline* Of(const engine::GameObject& net);
    static NetOffline* Find();

    void Awake() override;
    void Update() override;

    // The app goes offline: list requests in flight end, the others leave the count.
    void GoOffline();
    // A light check now, unless one is under way (an activity starts).
    void CheckNow();

    // The kept reply of the pupil signed in (the outbox's owner), and keeping one.
    std::optional<std::string> KeptList(const std::string& list) const;
    void KeepList(const std::string& list, const std::string& reply);

    // The sentences under the sign, in the edition's script.
    void NeedsNetwork();  // something the pupil opened was never on the device
    void ResultKept();    // a result waits in the outbox
    void TakeKept();      // a spoken take waits for its score
    void Notice(const std::string& traditional, const std::string& simplified);

    // Runs the dispatch (calls of NetCenter) and takes what it dispatched out of the count: the
    // refresh after coming back goes on behind no overlay.
    void Quietly(const std::function<void()>& dispatch);

  private:
    engine::Task Probe();
    void BackOnline();
    void ShowSign();
    std::string Owner() const;

    ListCache Lists() const;
    bool probing_ = false;
    float nextProbeAt_ = 0;
    float noticeUntil_ = -1;
};

}  // namespace app
