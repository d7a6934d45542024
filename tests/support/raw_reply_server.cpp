#include "tests/support/raw_reply_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <stdexcept>

namespace testsupport {

RawReplyServer::RawReplyServer(std::string reply, Ending ending)
    : reply_(std::move(reply)), ending_(ending) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, so the kernel picks a free one, and getsockname writes it back
    // into address.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
        while (!stopping_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            ++connections_;
            clients_.emplace_back([this, client] { Serve(client); });
        }
    });
}

RawReplyServer::~RawReplyServer() {
    stopping_ = true;
    // The acceptor goes first because it is what appends to clients_; once it has ended, the loop
    // below sees every client thread.
    acceptor_.join();
    for (auto& client : clients_) client.join();
    ::close(listener_);
}

std::string RawReplyServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawReplyServer::Serve(int client) {
    std::string request;
    char buffer[4096];
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
        pollfd ready{client, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    for (size_t sent = 0; !stopping_ && sent < reply_.size();) {
        const ssize_t n = ::send(client, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client gave up, as it should beyond its cap
        sent += static_cast<size_t>(n);
    }
    for (int turn = 0; ending_ != kClose && !stopping_; ++turn) {
        pollfd ready{client, POLLIN, 0};
        if (::poll(&ready, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) break;
        if (ending_ == kDrip && turn % 5 == 4 && ::send(client, "x", 1, MSG_NOSIGNAL) <= 0) break;
    }
    ::close(client);
}

std::string RawReplyServer::GzipBomb(size_t expanded) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string body;
    char out[1 << 16];
    for (size_t done = 0; done < expanded;) {
        // Zeros go in by pieces of at most 1 MiB, and the last one carries Z_FINISH: 2.5 MiB runs
        // as 1, 1 and 0.5.
        const size_t n = std::min(zeros.size(), expanded - done);
        done += n;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(n);
        const int flush = done == expanded ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean deflate has more to give, so it runs again until some room
        // is left over.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            body.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: "
           "gzip\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace testsupport
