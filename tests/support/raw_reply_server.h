// A loopback server for hostile replies: every connection gets the same bytes, written as they
// stand (headers included), after the request's headers have arrived. The connection is then
// closed, or held open without a further byte until the server stops (a reply that stalls), or
// held open with a byte every 100 ms until the client goes (a reply that drips).
//
//     testsupport::RawReplyServer server("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" +
//                                        std::string(30, 'x'), testsupport::RawReplyServer::kHold);
//     ... get server.url("/anything") ...
//     EXPECT_EQ(server.connections(), 2);
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RawReplyServer {
  public:
    enum Ending { kClose, kHold, kDrip };
    RawReplyServer(std::string reply, Ending ending);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    int connections() const { return connections_; }

    // A reply whose body is gzip-compressed data expanding to `expanded` zero bytes.
    static std::string GzipBomb(size_t expanded);

  private:
    void Serve(int client);
    std::string reply_;
    Ending ending_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::vector<std::thread> clients_;
};

}  // namespace testsupport
