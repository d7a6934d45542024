/*
 * Accepts loopback connections on one thread and gives each accepted client a relay thread, which
 * copies bytes between it and a fresh connection to the target port. The loops look at the atomic
 * flags between polls of at most 50 ms. mutex_ guards the relay threads and the list of open
 * sockets, through which SetDown reaches connections that are already running. A relay closes its
 * own two sockets; SetDown just shuts them down.
 */
#include "tests/support/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

bool SendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // send may take part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
        // turns a vanished peer into an error return instead of a SIGPIPE that would end the test
        // process.
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

CuttingProxy::CuttingProxy(int targetPort) : targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose; getsockname writes the chosen number back into address.
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the proxy cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

CuttingProxy::~CuttingProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // Joined before relays_ is taken, so no new relay can be added behind the swap.
    acceptor_.join();
    ::close(listener_);
    // A relay takes the lock on its way out: join them without it.
    std::vector<std::thread> relays;
    {
        std::lock_guard lock(mutex_);
        relays.swap(relays_);
    }
    for (auto& relay : relays) relay.join();
}

void CuttingProxy::SetDown(bool down) {
    down_ = down;
    if (!down) return;
    // Nothing more gets through the connections that are open, from this moment on.
    std::lock_guard lock(mutex_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
}

void CuttingProxy::Accept() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        if (down_) {
            // The kernel has already completed the connection, so the client sees it open and then
            // end, not a failed connect.
            ++refused_;
            ::close(client);
            continue;
        }
        std::lock_guard lock(mutex_);
        relays_.emplace_back([this, client] { Relay(client); });
    }
}

void CuttingProxy::Relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target = Loopback(targetPort_);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        if (server >= 0) ::close(server);
        ::close(client);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        open_.insert(open_.end(), {client, server});
    }
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[64 * 1024];
    while (!stopping_ && !down_) {
        if (::poll(ends, 2, 50) <= 0) continue;
        if (ends[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(server, buffer, n)) break;
        }
        if (ends[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            // The reply has begun: the server has stored what it was asked to.
            int left = toCut_.load();
            // Takes one cut without going below zero, even when several relays get replies
            // together; a failed exchange reloads left. With toCut_ at 1 and two replies, one
            // relay changes 1 to 0 and cuts, the other finds 0 and forwards.
            while (left > 0 && !toCut_.compare_exchange_weak(left, left - 1)) {
            }
            if (left > 0) {
                ++cut_;
                break;
            }
            if (!SendAll(client, buffer, n)) break;
        }
    }
    {
        // The sockets leave open_ before they are closed: a closed descriptor's number can be
        // reused, and SetDown would then shut down an unrelated one.
        std::lock_guard lock(mutex_);
        std::erase_if(open_, [&](int fd) { return fd == client || fd == server; });
    }
    ::close(server);
    ::close(client);
}

}  // namespace testsupport
