// A request that the connection gate has read whole, as the HTTP layer's stream: the layer reads
// it from memory, and its reply goes to the connection's socket, given up when the socket takes
// no bytes for 5 s (a client that does not read its reply holds a worker no longer).
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

namespace server {

class ArrivedStream : public httplib::Stream {
  public:
    ArrivedStream(int socket, std::string_view bytes) : socket_(socket), bytes_(bytes) {}

    bool is_readable() const override { return read_ < bytes_.size(); }
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    // The bytes read so far.
    size_t consumed() const { return read_; }

  private:
    int socket_;
    std::string_view bytes_;
    size_t read_ = 0;
};

}  // namespace server
