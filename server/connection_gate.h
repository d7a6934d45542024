// The HTTP layer gives every connection a thread from the moment it is accepted, so clients that
// send their request a byte at a time (or not at all) can hold every thread. The gate stands in
// front of it: a connection waits in one polling thread, holding no worker, until its request
// head (and a small body) has arrived whole, and only then goes to a worker. A request head must
// arrive within `head_seconds`; once a worker reads the request, head and body together must
// arrive within `body_seconds`; a kept-alive connection must bring its next request head within
// `head_seconds` of the last reply, or it is shut. One address holds at most
// `per_address` connections at once; beyond that a connection is refused with 503.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class ConnectionGate {
  public:
    struct Limits {
        double head_seconds = 10;
        double body_seconds = 30;
        int per_address = 128;
        int waiting = 8192;  // connections waiting at once, from all addresses
    };
    // `work` serves an admitted connection on a worker thread (it closes the socket).
    ConnectionGate(Limits limits, std::function<void(int socket)> work);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // A newly accepted connection: kept waiting until its request has arrived, then handed to
    // `work`; or refused and closed.
    void Admit(int socket);
    // Called by the worker around one connection's life on it.
    void WorkerDone(int socket);
    // A request head has been read on this connection (by peer address and port): the rest
    // of the request must come within body_seconds.
    void HeadRead(const std::string& address, int port);
    // A reply has been written: the next request head must come within head_seconds.
    void ReplyWritten(const std::string& address, int port);
    // Closes every waiting connection and ends the polling thread.
    void Stop();

    int waitingCount() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        std::string address;
        std::string peer;  // address and port
        Clock::time_point deadline;
        bool on_worker = false;
    };
    void Poll();
    void Inspect(int socket);
    void Expire(Clock::time_point now);
    void HandOver(int socket);
    void Forget(int socket);  // with the lock held
    void Rearm(const std::string& address, int port, double seconds);
    int MillisecondsToNextDeadline() const;         // and notes it in next_wake_
    void WakeIfSooner(Clock::time_point deadline);  // with the lock held

    Limits limits_;
    std::function<void(int)> work_;
    int epoll_ = -1;
    int wake_ = -1;  // an eventfd that ends a wait
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<int, Connection> connections_;
    std::map<std::string, int> by_peer_;
    std::map<std::string, int> per_address_;
    int waiting_ = 0;
    mutable Clock::time_point next_wake_;  // when the poller wakes by itself
    std::thread poller_;
};

}  // namespace server
