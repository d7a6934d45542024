#include "server/arrived_stream.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace server {

namespace {

constexpr int kWriteTimeoutMs = 5000;

// The address and port that `get` (getpeername or getsockname) gives for the socket.
template <typename Get>
void NameOf(int socket, Get get, std::string& ip, int& port) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (get(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(storage);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

}  // namespace

uint64_t ArrivedStream::Taken() const {
    // What the client has acknowledged: the bytes sent less those still in the socket's queue
    // (which may hold megabytes of the reply, taken by no one yet).
    int queued = 0;
    if (::ioctl(socket_, SIOCOUTQ, &queued) != 0 || queued < 0) return sent_;
    return sent_ - std::min<uint64_t>(sent_, static_cast<uint64_t>(queued));
}

int ArrivedStream::MillisecondsToWait() const {
    if (!writing_) return kWriteTimeoutMs;
    const double allowed = pace_.grace_seconds +
                           static_cast<double>(Taken()) / std::max(pace_.min_bytes_per_second, 1.0);
    const double used = std::chrono::duration<double>(Clock::now() - first_write_).count();
    return static_cast<int>(std::clamp((allowed - used) * 1000, 0.0, double{kWriteTimeoutMs}));
}

bool ArrivedStream::is_writable() const {
    pollfd ready{socket_, POLLOUT, 0};
    if (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLOUT)) return true;
    const int wait = MillisecondsToWait();
    if (wait > 0 && ::poll(&ready, 1, wait) > 0 && (ready.revents & POLLOUT)) return true;
    // Behind its pace, the reply ends; a client with no room at all for 5 s ends it as well.
    too_slow_ = wait < kWriteTimeoutMs;
    return false;
}

ssize_t ArrivedStream::read(char* ptr, size_t size) {
    const size_t n = std::min(size, bytes_.size() - read_);
    std::copy_n(bytes_.data() + read_, n, ptr);
    read_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ArrivedStream::write(const char* ptr, size_t size) {
    if (!writing_) {
        writing_ = true;
        first_write_ = Clock::now();
    }
    if (!is_writable()) return -1;
    const ssize_t n = ::send(socket_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    if (n > 0) sent_ += static_cast<uint64_t>(n);
    return n;
}

void ArrivedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    NameOf(socket_, ::getpeername, ip, port);
}

void ArrivedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    NameOf(socket_, ::getsockname, ip, port);
}

}  // namespace server
