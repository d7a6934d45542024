// The HTTP layer would give every connection a thread from the moment it is accepted, so clients
// that send their request a byte at a time (or not at all, or a body that never ends) could hold
// every thread. The gate stands in front of it: one polling thread reads every connection's
// request, head and body, into memory, holding no worker, and only a request that has arrived
// whole goes to a worker, which serves it from memory and hands the connection back for the next
// one. A request head must arrive within `head_seconds` of the connection opening or the last
// reply; the body within `body_seconds` of its head. A connection not yet answered that misses a
// deadline is answered 408; a kept-alive one is just shut, so that a client sending its next
// request as it closes does not take the 408 for that request's answer. One address holds at
// most `per_address` connections at once; beyond that a connection is refused with 503.
//
// Memory: the first 16 KB of each waiting request are always read (a form of the API fits), so a
// pupil's request is read however much others send; bytes beyond those count against a budget
// per address and one for all. A connection whose address or the whole gate is over its budget
// is not read until bytes are freed; its deadline runs on.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace server {

// How much of `arrived` (the bytes of a connection from the start of a request) its request
// takes, as far as its framing tells.
struct RequestFraming {
    enum class State {
        kIncomplete,  // more bytes are needed
        kWhole,       // the first `length` bytes are the whole request
        kAsIs,        // malformed, or larger than is taken: the HTTP layer answers it from what
                      // has come (400, 413), and the connection is closed after
    };
    State state = State::kIncomplete;
    size_t length = 0;
    size_t head_length = 0;  // through the blank line; 0 while the head is incomplete
    // Where the "Expect: 100-continue" line is in the head (its offset and length, with its
    // line end); length 0 when there is none.
    size_t expect_at = 0, expect_length = 0;
    // A chunked body: where the next chunk's size line begins, and the chunks' bytes before it.
    bool chunked = false;
    size_t chunk_at = 0, chunk_bytes = 0;
};
inline constexpr size_t kMaxRequestHead = 16 * 1024;
// Frames the request at the start of `arrived`, going on from an earlier framing of the same
// request's first bytes (so that a body arriving in many pieces is not looked at again).
RequestFraming FrameRequest(std::string_view arrived, size_t max_body,
                            const RequestFraming& from = {});

class ConnectionGate {
  public:
    struct Limits {
        double head_seconds = 10;
        double body_seconds = 30;
        int per_address = 128;
        int waiting = 8192;                       // connections waiting, from all addresses
        size_t max_body = 16 * 1024 * 1024;       // larger bodies are refused unread
        size_t buffered_per_address = 64u << 20;  // bytes beyond each request's first 16 KB
        size_t buffered_total = 512u << 20;
    };
    // A request that has arrived: its bytes, and whether the connection must be closed after it
    // (a request handed over as it came). What the client sent after it stays in the gate.
    struct Arrived {
        int socket = -1;
        std::string bytes;
        bool close_after = false;
    };
    // `work` serves an arrived request on a worker thread, then calls Served or Closed.
    ConnectionGate(Limits limits, std::function<void(Arrived)> work);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // A newly accepted connection: kept waiting until its request has arrived, then handed to
    // `work`; or refused and closed.
    void Admit(int socket);
    // The worker has answered the request, having read it all: the connection waits for its
    // next one (which may have come already). False when the gate is stopping: the caller then
    // calls Closed.
    bool Served(int socket);
    // The worker is done with the connection; the caller closes the socket after this.
    void Closed(int socket);
    // Closes every waiting connection and ends the polling thread.
    void Stop();

    int waitingCount() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        std::string address;
        Clock::time_point deadline;
        bool on_worker = false;
        bool answered = false;   // a reply has gone out on it
        bool continued = false;  // told "100 Continue" for the request arriving
        bool paused = false;     // not read: over the memory budget
        bool uncounted = false;  // closed by the client, no longer held against its address
        std::string arrived;
        RequestFraming framing;  // of `arrived`, as far as it went
        size_t counted = 0;      // bytes of `arrived` counted against the budgets
    };
    void Poll();
    void Read(int socket);                 // with the lock held
    void Look(int socket, Connection& c);  // with the lock held; may hand the request over
    void Expire(Clock::time_point now);
    void ResumePaused();                              // with the lock held
    void Count(Connection& c);                        // with the lock held
    size_t RoomFor(const Connection& c) const;        // with the lock held
    void Watch(int socket, bool on);                  // with the lock held
    void Forget(int socket);                          // with the lock held
    void ForgetClosed(const std::string& address);    // with the lock held
    void SetDeadline(Connection& c, double seconds);  // with the lock held
    int MillisecondsToNextDeadline() const;           // and notes it in next_wake_
    void WakeIfSooner(Clock::time_point deadline);    // with the lock held

    Limits limits_;
    std::function<void(Arrived)> work_;
    int epoll_ = -1;
    int wake_ = -1;  // an eventfd that ends a wait
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<int, Connection> connections_;
    std::map<std::string, int> per_address_;
    std::map<std::string, size_t> buffered_;  // by address
    size_t buffered_total_ = 0;
    std::set<int> paused_;
    bool freed_ = false;  // budget was freed since paused connections were last looked at
    int waiting_ = 0;
    mutable Clock::time_point next_wake_;  // when the poller wakes by itself
    std::thread poller_;
};

}  // namespace server
