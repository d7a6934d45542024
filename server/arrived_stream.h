// A request that the connection gate has read whole, as the HTTP layer's stream: the layer reads
// it from memory, and its reply goes to the connection's socket. The reply is given up when the
// socket takes no bytes for 5 s, or when, past a grace time from its first byte, the client has
// taken it more slowly than a minimum rate on average: a client that reads its reply slowly (a
// byte every few seconds) holds a worker no longer than a client at that rate would.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// The slowest a reply may be taken.
struct ReplyPace {
    double grace_seconds = 10;                 // from its first byte, whatever the rate
    double min_bytes_per_second = 4 * 1024.0;  // on average since its first byte, after that
};

class ArrivedStream : public httplib::Stream {
  public:
    ArrivedStream(int socket, std::string_view bytes, ReplyPace pace = {})
        : socket_(socket), bytes_(bytes), pace_(pace) {}

    bool is_readable() const override { return read_ < bytes_.size(); }
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    // The bytes read so far.
    size_t consumed() const { return read_; }
    // The reply was given up for being taken too slowly.
    bool tooSlow() const { return too_slow_; }

  private:
    using Clock = std::chrono::steady_clock;
    // How long the reply's next bytes may be waited for: at most until the pace's deadline for
    // what has been sent, and no longer than the time without progress.
    int MillisecondsToWait() const;
    uint64_t Taken() const;

    int socket_;
    std::string_view bytes_;
    ReplyPace pace_;
    size_t read_ = 0;
    uint64_t sent_ = 0;
    Clock::time_point first_write_{};
    bool writing_ = false;
    mutable bool too_slow_ = false;
};

}  // namespace server
