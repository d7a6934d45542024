/*
 * Carries a deep link from a second process of the same user to the running app over a Unix domain
 * socket in the data folder. On the receiving side Listen opens the socket, and each Poll accepts
 * senders, reads them without blocking and delivers the complete links through Application; Close
 * ends it and removes the socket file. HandDeepLinkToRunningApp is the sending side: it writes one
 * line and waits for one line back. Both sides depend on SocketPath and on the "ok" and "refused:
 * " replies, so these must change together.
 */
#include "engine/app/deep_link_inbox.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kOk = "ok";
constexpr const char* kRefused = "refused: ";

bool Address(const std::string& path, sockaddr_un& address, std::string& why) {
    address = {};
    address.sun_family = AF_UNIX;
    // The >= keeps a byte for the terminating zero, which the copy below includes. With Linux's
    // 108-byte sun_path the longest path is 107 characters.
    if (path.size() >= sizeof address.sun_path) {
        why = "the data folder's path is too long for a local socket: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

const sockaddr* Raw(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// The folder of the socket: made owner-only, and refused when it is not the user's own folder
// (a link planted there, or another user's folder).
bool PrivateFolder(const std::string& folder, std::string& why) {
    // An existing entry is accepted here; the checks below decide whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        why = folder + " is not a folder of this user";
        return false;
    }
    // Masks the group and other bits: a folder with mode 0755 gives 055 and is tightened to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        why = "cannot make " + folder + " owner-only";
        return false;
    }
    return true;
}

bool SomeoneListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    // A socket file whose owner has ended refuses the connection, so success means a live
    // listener. That app sees the probe as a sender with an empty link.
    const bool answered = ::connect(probe, Raw(address), sizeof address) == 0;
    ::close(probe);
    return answered;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, so the peer cannot state a user of its own choosing.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Best effort: MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE, MSG_DONTWAIT keeps a full
// buffer from stalling the caller, and a lost answer is ignored.
void Answer(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void SetTimeout(int fd, int option, double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    // The fraction becomes microseconds: 1.5 s is tv_sec 1 and tv_usec 500000.
    tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

}  // namespace

// Returns the reason for refusing the link, or an empty string when it is acceptable.
std::string DeepLinkRefusal(std::string_view link, std::string_view scheme) {
    if (link.size() > DeepLinkInbox::kMaxLinkBytes)
        return "a link is at most " + std::to_string(DeepLinkInbox::kMaxLinkBytes) + " bytes";
    if (!HasUriScheme(link, scheme)) return "only " + std::string(scheme) + ":// links are taken";
    for (unsigned char c : link)
        if (c <= ' ' || c >= 0x7f) return "a link is printable ASCII without spaces";
    return {};
}

std::string DeepLinkInbox::SocketPath(const std::string& dataFolder) {
    return dataFolder + "/links/inbox.sock";
}

DeepLinkInbox::~DeepLinkInbox() {
    Close();
}

void DeepLinkInbox::Close() {
    for (auto& sender : senders_) ::close(sender.fd);
    senders_.clear();
    if (listener_ < 0) return;
    ::close(listener_);
    listener_ = -1;
    struct stat st {};
    // The inode shows whether the path still holds the file made by Listen; a socket another app
    // has since put there is left alone.
    if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
}

bool DeepLinkInbox::Listen(const std::string& dataFolder, const std::string& scheme,
                           std::string& why) {
    // Must come before path_ changes, since Close removes the file at the old path.
    Close();
    scheme_ = scheme;
    path_ = SocketPath(dataFolder);
    sockaddr_un address{};
    if (!PrivateFolder(dataFolder + "/links", why) || !Address(path_, address, why)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("cannot make a local socket: ") + std::strerror(errno);
        return false;
    }
    bool bound = ::bind(fd, Raw(address), sizeof address) == 0;
    // bind reports EADDRINUSE for any existing file at the path, even when nobody listens, hence
    // the probe.
    if (!bound && errno == EADDRINUSE) {
        if (SomeoneListens(address)) {
            why = "another app listens on " + path_;
            ::close(fd);
            return false;
        }
        // Left by an app that ended without closing it.
        struct stat st {};
        // Only a socket file is removed. Anything else stays, and the second bind fails and is
        // reported below.
        if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path_.c_str());
        bound = ::bind(fd, Raw(address), sizeof address) == 0;
    }
    struct stat st {};
    // The mode is set before listen, so no connection can be made while the file still has its
    // default permissions.
    if (!bound || ::chmod(path_.c_str(), 0600) != 0 || ::listen(fd, kMaxWaiting) != 0 ||
        ::lstat(path_.c_str(), &st) != 0) {
        why = "cannot listen on " + path_ + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Set only once everything has succeeded; after a failure listener_ stays -1 and Poll does
    // nothing.
    listener_ = fd;
    inode_ = st.st_ino;
    return true;
}

void DeepLinkInbox::AcceptSenders() {
    // At the limit, further connections wait in the listen queue until a sender is finished.
    while (static_cast<int>(senders_.size()) < kMaxWaiting) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!SameUser(fd)) {
            Answer(fd, std::string(kRefused) + "links are taken from this user's programs only");
            ::close(fd);
            continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kSendSeconds));
        // The deadline is fixed on acceptance, so a sender that trickles bytes gains no extra
        // time.
        senders_.push_back({fd, {}, std::chrono::steady_clock::now() + wait});
    }
}

void DeepLinkInbox::Poll() {
    if (listener_ < 0) return;
    AcceptSenders();
    // Links are collected first and delivered after the erase, because a listener that closes the
    // inbox would otherwise change senders_ in the middle of it.
    std::vector<std::string> taken;
    std::erase_if(senders_, [&](Sender& sender) {
        if (!Read(sender)) return false;
        ::close(sender.fd);
        // Empty bytes mark a sender that was refused or went away, so there is nothing to deliver.
        if (!sender.bytes.empty()) taken.push_back(std::move(sender.bytes));
        return true;
    });
    // The link itself is not logged: a sign-on link carries a one-time code.
    for (const auto& link : taken) {
        Debug::Log("a deep link arrived from another program");
        Application::DeliverDeepLink(link);
    }
}

// True means the sender is finished and can be closed, with its link left in bytes if it was
// accepted; false keeps it, and the bytes so far, for the next Poll.
bool DeepLinkInbox::Read(Sender& sender) {
    auto refuse = [&](const std::string& reason) {
        Answer(sender.fd, kRefused + reason);
        Debug::LogWarning("a deep link from another program was refused: " + reason);
        sender.bytes.clear();
        return true;
    };
    auto finish = [&]() {
        if (auto reason = DeepLinkRefusal(sender.bytes, scheme_); !reason.empty())
            return refuse(reason);
        Answer(sender.fd, kOk);
        return true;
    };
    char chunk[512];
    while (true) {
        // Room for the longest link and its newline: one byte more is a link too long.
        const size_t room = kMaxLinkBytes + 1 - std::min(sender.bytes.size(), kMaxLinkBytes + 1);
        // Reached only with kMaxLinkBytes + 1 bytes stored, so the refusal always gives the length
        // as its reason.
        if (room == 0) return refuse(DeepLinkRefusal(sender.bytes, scheme_));
        const ssize_t got = ::recv(sender.fd, chunk, std::min(room, sizeof chunk), MSG_DONTWAIT);
        if (got > 0) {
            const auto* end = static_cast<const char*>(std::memchr(chunk, '\n', got));
            sender.bytes.append(chunk,
                                end ? static_cast<size_t>(end - chunk) : static_cast<size_t>(got));
            // A connection carries one link; whatever follows the newline is dropped.
            if (end) return finish();
            continue;
        }
        if (got == 0) return finish();  // the sender ended its link without a newline
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            sender.bytes.clear();  // gone before its link was read
            return true;
        }
        if (std::chrono::steady_clock::now() < sender.deadline) return false;
        return refuse("the link did not arrive within " +
                      std::to_string(static_cast<int>(kSendSeconds)) + " s");
    }
}

// The timeout bounds each blocking call, not the whole exchange. NoRunningApp means that no
// connection was made, so nothing was sent.
Handoff HandDeepLinkToRunningApp(const std::string& dataFolder, const std::string& link,
                                 std::string& answer, double timeoutSeconds) {
    sockaddr_un address{};
    if (!Address(DeepLinkInbox::SocketPath(dataFolder), address, answer))
        return Handoff::NoRunningApp;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Handoff::NoRunningApp;
    // Also bounds a connect that waits for room among the app's waiting connections.
    SetTimeout(fd, SO_SNDTIMEO, timeoutSeconds);
    SetTimeout(fd, SO_RCVTIMEO, timeoutSeconds);
    if (::connect(fd, Raw(address), sizeof address) != 0) {
        ::close(fd);
        return Handoff::NoRunningApp;
    }
    const std::string message = link + "\n";
    // A link refused before it was all read ends the writing; the answer still waits.
    for (size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string reply;
    char chunk[256];
    // The reply may come in pieces; the size limit ends the loop if no newline ever comes.
    while (reply.find('\n') == std::string::npos && reply.size() < 1024) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        reply.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    // Without a newline find gives npos, and substr keeps the whole reply.
    reply = reply.substr(0, reply.find('\n'));
    if (reply == kOk) return Handoff::Delivered;
    // A timeout or a closed connection leaves the reply empty and also ends as Refused, with the
    // fallback text as the answer.
    answer = reply.rfind(kRefused, 0) == 0 ? reply.substr(std::strlen(kRefused))
                                           : "the running app did not answer";
    return Handoff::Refused;
}

}  // namespace engine
