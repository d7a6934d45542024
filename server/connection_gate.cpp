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
#include <optional>

namespace server {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxChunkLine = 1024;  // a chunk's size with its extensions

constexpr char kTimedOut[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

void Say(int socket, std::string_view reply) {
    // Never blocks: a client that reads nothing gets nothing.
    (void)::send(socket, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void SayAndClose(int socket, std::string_view reply) {
    Say(socket, reply);
    ::close(socket);
}

std::string AddressOf(int socket) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(storage).sin_addr, text,
                    sizeof text);
    else if (storage.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr, text,
                    sizeof text);
    return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Where the head ends, just past its blank line; npos while it has not come. Read the way the
// HTTP layer reads it: the request line, then lines up to the first that is just CRLF.
size_t HeadEnd(std::string_view arrived) {
    size_t line = arrived.find('\n');
    while (line != std::string_view::npos) {
        ++line;
        if (arrived.substr(line, 2) == "\r\n") return line + 2;
        line = arrived.find('\n', line);
    }
    return std::string_view::npos;
}

// A header line of the head, as the HTTP layer takes it: ending with CRLF, its name before the
// first colon, its value trimmed of spaces and tabs.
struct HeaderLine {
    size_t at = 0, length = 0;  // of the line, with its CRLF
    std::string_view value;
};

// The first header line named `name` (in any case) in `head` (the head without its blank line).
std::optional<HeaderLine> FindHeader(std::string_view head, std::string_view name) {
    for (size_t line = head.find('\n') + 1; line < head.size();) {
        const size_t end = head.find('\n', line);
        if (end == std::string_view::npos) break;
        const size_t next = end + 1;
        if (end > line && head[end - 1] == '\r') {
            std::string_view text = head.substr(line, end - 1 - line);
            const size_t colon = text.find(':');
            if (colon != std::string_view::npos && SameLetters(text.substr(0, colon), name)) {
                std::string_view value = text.substr(colon + 1);
                while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                    value.remove_prefix(1);
                while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                    value.remove_suffix(1);
                return HeaderLine{line, next - line, value};
            }
        }
        line = next;
    }
    return std::nullopt;
}

// A body length of decimal digits only, and no larger than `most`.
std::optional<size_t> ParseLength(std::string_view text, size_t most) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    if (n > most) return std::nullopt;
    return n;
}

// Goes on scanning a chunked body from framing.chunk_at; sets the state when it ends or is bad.
// Read as the HTTP layer reads it: a size line ends at its line feed, chunk data and the end of
// the body are each followed by CRLF, and trailer lines are not taken (the layer refuses them).
void ScanChunks(std::string_view arrived, size_t max_body, RequestFraming& framing) {
    using State = RequestFraming::State;
    for (;;) {
        const size_t at = framing.chunk_at;
        const size_t line_end = arrived.find('\n', at);
        if (line_end == std::string_view::npos) {
            if (arrived.size() - at > kMaxChunkLine) framing.state = State::kAsIs;
            return;
        }
        size_t size = 0, digits = 0;
        for (size_t i = at; i < line_end && std::isxdigit(static_cast<unsigned char>(arrived[i]));
             ++i, ++digits) {
            if (size > max_body) break;
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(arrived[i])));
            size = size * 16 + static_cast<size_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        const bool prefixed = digits == 1 && at + 1 < line_end &&
                              std::tolower(static_cast<unsigned char>(arrived[at + 1])) == 'x';
        if (digits == 0 || prefixed || size > max_body - framing.chunk_bytes) {
            framing.state = State::kAsIs;
            return;
        }
        const size_t data = line_end + 1;
        if (arrived.size() < data + size + 2) return;
        if (arrived.substr(data + size, 2) != "\r\n") {
            framing.state = State::kAsIs;
            return;
        }
        if (size == 0) {
            framing.state = State::kWhole;
            framing.length = data + 2;
            return;
        }
        framing.chunk_bytes += size;
        framing.chunk_at = data + size + 2;
    }
}

}  // namespace

RequestFraming FrameRequest(std::string_view arrived, size_t max_body, const RequestFraming& from) {
    using State = RequestFraming::State;
    RequestFraming framing = from;
    framing.state = State::kIncomplete;
    if (framing.head_length == 0) {
        const size_t end = HeadEnd(arrived);
        if (end == std::string_view::npos || end > kMaxRequestHead) {
            // Too long a head: the layer refuses it.
            if (arrived.size() >= kMaxRequestHead) framing.state = State::kAsIs;
            return framing;
        }
        framing.head_length = end;
        const std::string_view head = arrived.substr(0, end - 2);
        if (auto expect = FindHeader(head, "expect");
            expect && SameLetters(expect->value, "100-continue")) {
            framing.expect_at = expect->at;
            framing.expect_length = expect->length;
        }
        if (auto coding = FindHeader(head, "transfer-encoding")) {
            if (!SameLetters(coding->value, "chunked")) {
                framing.state = State::kAsIs;
                return framing;
            }
            framing.chunked = true;
            framing.chunk_at = framing.head_length;
        } else if (auto length = FindHeader(head, "content-length")) {
            auto body = ParseLength(length->value, max_body);
            if (!body) {
                framing.state = State::kAsIs;
                return framing;
            }
            framing.length = framing.head_length + *body;
        } else {
            framing.length = framing.head_length;
        }
    }
    if (framing.chunked) {
        ScanChunks(arrived, max_body, framing);
    } else if (arrived.size() >= framing.length) {
        framing.state = State::kWhole;
    }
    return framing;
}

ConnectionGate::ConnectionGate(Limits limits, std::function<void(Arrived)> work)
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
        const int socket = it->first;
        ++it;
        if (connections_[socket].on_worker) {
            ::shutdown(socket, SHUT_RDWR);  // the worker closes it
            continue;
        }
        Forget(socket);
        ::close(socket);
    }
}

// A client that closes a kept-alive connection and at once opens the next one can be quicker
// than the gate that notices the close (the polling thread, or a worker still handing it back):
// before such an address is refused, the connections it closed stop counting against it.
void ConnectionGate::ForgetClosed(const std::string& address) {
    std::vector<int> closed;
    for (auto& [socket, c] : connections_) {
        if (c.address != address || c.uncounted) continue;
        char byte;
        const ssize_t n = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n != 0 && (n > 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (!c.on_worker) {
            closed.push_back(socket);
            continue;
        }
        // The worker closes it or hands it back, and then it is forgotten.
        c.uncounted = true;
        if (--per_address_[address] <= 0) per_address_.erase(address);
    }
    for (int socket : closed) {
        Watch(socket, false);
        Forget(socket);
        ::close(socket);
    }
}

void ConnectionGate::Admit(int socket) {
    const std::string address = AddressOf(socket);
    std::lock_guard lock(mutex_);
    if (per_address_[address] >= limits_.per_address) ForgetClosed(address);
    if (stopping_ || per_address_[address] >= limits_.per_address || waiting_ >= limits_.waiting) {
        if (per_address_[address] == 0) per_address_.erase(address);
        SayAndClose(socket, kBusy);
        return;
    }
    ++per_address_[address];
    ++waiting_;
    Connection& c = connections_[socket];
    c.address = address;
    SetDeadline(c, limits_.head_seconds);
    Watch(socket, true);
}

void ConnectionGate::Poll() {
    epoll_event events[256];
    while (!stopping_) {
        const int n = ::epoll_wait(epoll_, events, 256, MillisecondsToNextDeadline());
        {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < n; ++i)
                if (events[i].data.fd != wake_) Read(events[i].data.fd);
            ResumePaused();
        }
        Expire(Clock::now());
    }
}

void ConnectionGate::Read(int socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end() || it->second.on_worker || it->second.paused) return;
    Connection& c = it->second;
    const size_t room = RoomFor(c);
    if (room == 0) {
        c.paused = true;
        paused_.insert(socket);
        Watch(socket, false);
        return;
    }
    char chunk[kReadChunk];
    const ssize_t n = ::recv(socket, chunk, std::min(room, sizeof chunk), MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Watch(socket, false);
        Forget(socket);  // the client went away
        ::close(socket);
        return;
    }
    if (n < 0) return;
    c.arrived.append(chunk, static_cast<size_t>(n));
    Count(c);
    Look(socket, c);
}

void ConnectionGate::Look(int socket, Connection& c) {
    using State = RequestFraming::State;
    const bool had_head = c.framing.head_length > 0;
    c.framing = FrameRequest(c.arrived, limits_.max_body, c.framing);
    if (c.framing.expect_length > 0) {
        // The client waits for a word before it sends the body; the layer is not to say it
        // again once the body has come.
        if (c.framing.state == State::kIncomplete && !c.continued) Say(socket, kContinue);
        c.continued = true;
        c.arrived.erase(c.framing.expect_at, c.framing.expect_length);
        Count(c);
        c.framing = FrameRequest(c.arrived, limits_.max_body);
    }
    if (!had_head && c.framing.head_length > 0) SetDeadline(c, limits_.body_seconds);
    if (c.framing.state == State::kIncomplete) return;
    // The worker gets the request as framed here and nothing after it, which stays for the next.
    Arrived arrived{socket, {}, c.framing.state == State::kAsIs};
    if (c.framing.state == State::kWhole) {
        arrived.bytes = c.arrived.substr(0, c.framing.length);
        c.arrived.erase(0, c.framing.length);
    } else {
        arrived.bytes = std::move(c.arrived);
        c.arrived.clear();
    }
    Count(c);
    c.framing = {};
    c.continued = false;
    c.on_worker = true;
    c.deadline = Clock::time_point::max();  // the worker's writes have their own time limit
    --waiting_;
    Watch(socket, false);
    work_(std::move(arrived));
}

bool ConnectionGate::Served(int socket) {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(socket);
    if (stopping_ || it == connections_.end()) return false;
    Connection& c = it->second;
    c.on_worker = false;
    c.answered = true;
    ++waiting_;
    SetDeadline(c, limits_.head_seconds);
    Watch(socket, true);
    Look(socket, c);  // the client may have sent its next request already
    return true;
}

void ConnectionGate::Closed(int socket) {
    std::lock_guard lock(mutex_);
    Forget(socket);
}

void ConnectionGate::Expire(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        const int socket = it->first;
        const Connection& c = it->second;
        ++it;
        if (c.on_worker || c.deadline > now) continue;
        const bool answered = c.answered;
        Watch(socket, false);
        Forget(socket);
        if (answered)
            ::close(socket);
        else
            SayAndClose(socket, kTimedOut);
    }
}

size_t ConnectionGate::RoomFor(const Connection& c) const {
    const size_t free = c.arrived.size() < kMaxRequestHead ? kMaxRequestHead - c.arrived.size() : 0;
    auto held = buffered_.find(c.address);
    const size_t by_address = held == buffered_.end() ? 0 : held->second;
    const size_t address_room =
        by_address < limits_.buffered_per_address ? limits_.buffered_per_address - by_address : 0;
    const size_t total_room =
        buffered_total_ < limits_.buffered_total ? limits_.buffered_total - buffered_total_ : 0;
    return free + std::min(address_room, total_room);
}

void ConnectionGate::Count(Connection& c) {
    const size_t now = c.arrived.size() > kMaxRequestHead ? c.arrived.size() - kMaxRequestHead : 0;
    if (now == c.counted) return;
    if (now < c.counted) freed_ = true;
    buffered_total_ = buffered_total_ - c.counted + now;
    size_t& by_address = buffered_[c.address];
    by_address = by_address - c.counted + now;
    if (by_address == 0) buffered_.erase(c.address);
    c.counted = now;
}

void ConnectionGate::ResumePaused() {
    if (!freed_) return;
    freed_ = false;
    for (auto it = paused_.begin(); it != paused_.end();) {
        Connection& c = connections_[*it];
        if (RoomFor(c) == 0) {
            ++it;
            continue;
        }
        c.paused = false;
        Watch(*it, true);
        it = paused_.erase(it);
    }
}

void ConnectionGate::Watch(int socket, bool on) {
    if (!on) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;  // level-triggered: each turn reads a chunk of each
    event.data.fd = socket;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event);
}

void ConnectionGate::Forget(int socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    c.arrived.clear();
    Count(c);
    if (!c.on_worker) --waiting_;
    paused_.erase(socket);
    if (!c.uncounted && --per_address_[c.address] <= 0) per_address_.erase(c.address);
    connections_.erase(it);
}

void ConnectionGate::SetDeadline(Connection& c, double seconds) {
    c.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(seconds));
    WakeIfSooner(c.deadline);
}

void ConnectionGate::WakeIfSooner(Clock::time_point deadline) {
    // The poller sleeps until the earliest deadline it knew of (a second at most): only a
    // sooner one needs to wake it, which a reply's next deadline seldom is.
    if (deadline >= next_wake_) return;
    const uint64_t one = 1;
    (void)::write(wake_, &one, sizeof one);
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
