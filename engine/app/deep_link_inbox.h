// Deep links handed to the running app by another program of the same user: the browser's
// scheme handler starts a second `sorvanta --deeplink URI`, which gives the link to the app
// already running on that data folder and ends.
//
// The running app listens on a local socket in an owner-only folder of its data folder
// (`links/inbox.sock`). A sender writes one link and a newline, then reads one answer line:
// "ok", or "refused: REASON". A link is taken only when it is of the app's scheme, at most
// kMaxLinkBytes of printable ASCII, and sent by a process of the same user. It is delivered as
// Application::DeliverDeepLink on the main thread, when the frame polls its services. Nothing
// blocks a frame: connections are read as their bytes arrive, a few at a time, and a sender
// that does not finish its link within kSendSeconds is answered and dropped.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// Why the inbox refuses `link`; empty when it takes it. `scheme` without "://".
std::string DeepLinkRefusal(std::string_view link, std::string_view scheme);

class DeepLinkInbox : public FrameService {
  public:
    static constexpr size_t kMaxLinkBytes = 2048;
    static constexpr int kMaxWaiting = 4;  // connections read at once; more wait to be accepted
    static constexpr double kSendSeconds = 2.0;

    // Where the app of this data folder listens.
    static std::string SocketPath(const std::string& dataFolder);

    DeepLinkInbox() = default;
    ~DeepLinkInbox() override;
    DeepLinkInbox(const DeepLinkInbox&) = delete;
    DeepLinkInbox& operator=(const DeepLinkInbox&) = delete;

    // Starts listening for links of `scheme`. False, with the reason, when another app listens
    // on this data folder or the socket cannot be made; a socket left by an app that ended
    // without closing it is replaced.
    bool Listen(const std::string& dataFolder, const std::string& scheme, std::string& why);
    bool listening() const { return listener_ >= 0; }
    void Poll() override;

  private:
    struct Sender {
        int fd = -1;
        std::string bytes;
        std::chrono::steady_clock::time_point deadline;
    };
    void AcceptSenders();
    // True when the sender is done with (answered, or gone).
    bool Read(Sender& sender);
    void Close();

    int listener_ = -1;
    std::string path_;
    ino_t inode_ = 0;  // of the socket this inbox made: only that one is removed at the end
    std::string scheme_;
    std::vector<Sender> senders_;
};

enum class Handoff { Delivered, Refused, NoRunningApp };

// Gives `link` to the app listening on `dataFolder`, waiting up to `timeoutSeconds` for its
// answer. `answer` holds the reason of a refusal.
Handoff HandDeepLinkToRunningApp(const std::string& dataFolder, const std::string& link,
                                 std::string& answer, double timeoutSeconds = 10.0);

}  // namespace engine
