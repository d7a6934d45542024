#include "server/connection_gate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

namespace server {

namespace {

// What is looked at of a waiting request without reading it: a form of the API (at most 8 KB)
// with its head fits; a larger body is read by the worker, against the body deadline.
constexpr size_t kPeekBytes = 16 * 1024;

constexpr char kTimedOut[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

void SayAndClose(int socket, std::string_view reply) {
    // Never blocks: a client that reads nothing gets nothing.
    (void)::send(socket, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(socket);
}

// The peer's address, and with its port.
std::pair<std::string, std::string> PeerOf(int socket) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    int port = 0;
    if (storage.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(storage);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    return {text, std::string(text) + ":" + std::to_string(port)};
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Whether what has arrived is a whole request as far as the gate cares: the head, and the body
// its Content-Length gives when that fits in the peek. A head that asks for "100-continue" or
// sends chunks, or a larger body, goes to the worker at once.
bool ReadyForWorker(std::string_view arrived) {
    const size_t end = arrived.find("\r\n\r\n");
    if (end == std::string_view::npos) return arrived.size() >= kPeekBytes;  // the layer refuses it
    const std::string head = Lower(arrived.substr(0, end));
    if (head.find("\nexpect:") != std::string::npos ||
        head.find("\ntransfer-encoding:") != std::string::npos)
        return true;
    size_t body = 0;
    if (const size_t at = head.find("\ncontent-length:"); at != std::string::npos)
        body = std::strtoull(head.c_str() + at + 16, nullptr, 10);
    const size_t whole = end + 4 + body;
    return whole > kPeekBytes || arrived.size() >= whole;
}

}  // namespace

ConnectionGate::ConnectionGate(Limits limits, std::function<void(int)> work)
    : limits_(limits),
      work_(std::move(work)),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    poller_ = std::thread([this] { Poll(); });
}

ConnectionGate::~ConnectionGate() {
    Stop();
    ::close(epoll_);
    ::close(wake_);
}

void ConnectionGate::Stop() {
    if (stopping_.exchange(true)) return;
    const uint64_t one = 1;
    (void)::write(wake_, &one, sizeof one);
    poller_.join();
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->second.on_worker) {
            ::shutdown(it->first, SHUT_RDWR);  // the worker closes it
            ++it;
            continue;
        }
        ::close(it->first);
        it = connections_.erase(it);
    }
}

void ConnectionGate::Admit(int socket) {
    auto [address, peer] = PeerOf(socket);
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || per_address_[address] >= limits_.per_address ||
            waiting_ >= limits_.waiting) {
            if (per_address_[address] == 0) per_address_.erase(address);
            SayAndClose(socket, kBusy);
            return;
        }
        ++per_address_[address];
        ++waiting_;
        const auto deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(limits_.head_seconds));
        connections_[socket] = Connection{address, peer, deadline, false};
        by_peer_[peer] = socket;
        WakeIfSooner(deadline);
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = socket;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event);
    // Bytes that came before the socket was watched raise no edge.
    Inspect(socket);
}

void ConnectionGate::Poll() {
    epoll_event events[256];
    while (!stopping_) {
        const int n = ::epoll_wait(epoll_, events, 256, MillisecondsToNextDeadline());
        for (int i = 0; i < n; ++i)
            if (events[i].data.fd != wake_) Inspect(events[i].data.fd);
        Expire(Clock::now());
    }
}

void ConnectionGate::Inspect(int socket) {
    char arrived[kPeekBytes];
    const ssize_t n = ::recv(socket, arrived, sizeof arrived, MSG_PEEK | MSG_DONTWAIT);
    std::unique_lock lock(mutex_);
    auto it = connections_.find(socket);
    if (it == connections_.end() || it->second.on_worker) return;
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        Forget(socket);  // the client went away
        ::close(socket);
        return;
    }
    if (n < 0 || !ReadyForWorker(std::string_view(arrived, static_cast<size_t>(n)))) return;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
    it->second.on_worker = true;
    --waiting_;
    // The worker reads what is here at once; a larger body gets the body deadline.
    it->second.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limits_.body_seconds));
    lock.unlock();
    HandOver(socket);
}

void ConnectionGate::HandOver(int socket) {
    work_(socket);
}

void ConnectionGate::Expire(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        const int socket = it->first;
        Connection& c = it->second;
        ++it;
        if (c.deadline > now) continue;
        if (c.on_worker) {
            // The worker is reading a request that does not come: end its wait, once.
            ::shutdown(socket, SHUT_RDWR);
            c.deadline = Clock::time_point::max();
            continue;
        }
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
        Forget(socket);
        SayAndClose(socket, kTimedOut);
    }
}

void ConnectionGate::Forget(int socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    if (!it->second.on_worker) --waiting_;
    by_peer_.erase(it->second.peer);
    if (--per_address_[it->second.address] <= 0) per_address_.erase(it->second.address);
    connections_.erase(it);
}

void ConnectionGate::WorkerDone(int socket) {
    std::lock_guard lock(mutex_);
    Forget(socket);
}

void ConnectionGate::Rearm(const std::string& address, int port, double seconds) {
    std::lock_guard lock(mutex_);
    auto peer = by_peer_.find(address + ":" + std::to_string(port));
    if (peer == by_peer_.end()) return;
    auto it = connections_.find(peer->second);
    if (it == connections_.end()) return;
    it->second.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    WakeIfSooner(it->second.deadline);
}

void ConnectionGate::WakeIfSooner(Clock::time_point deadline) {
    // The poller sleeps until the earliest deadline it knew of (a second at most): only a
    // sooner one needs to wake it, which a reply's next deadline seldom is.
    if (deadline >= next_wake_) return;
    const uint64_t one = 1;
    (void)::write(wake_, &one, sizeof one);
}

void ConnectionGate::HeadRead(const std::string& address, int port) {
    Rearm(address, port, limits_.body_seconds);
}

void ConnectionGate::ReplyWritten(const std::string& address, int port) {
    Rearm(address, port, limits_.head_seconds);
}

int ConnectionGate::MillisecondsToNextDeadline() const {
    std::lock_guard lock(mutex_);
    uint64_t drained = 0;
    (void)::read(wake_, &drained, sizeof drained);
    const auto now = Clock::now();
    auto next = now + std::chrono::seconds(1);
    for (const auto& [socket, c] : connections_) next = std::min(next, c.deadline);
    next_wake_ = next;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 1000));
}

int ConnectionGate::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

}  // namespace server
