// A TCP relay on 127.0.0.1 in front of a server, for tests of what a client does when the way
// to the server breaks: it passes bytes through both ways, and on demand it cuts the connection
// as soon as the server's reply begins (the server has done the work; the client never hears of
// it), or plays a server that is down (every connection is closed at once).
//
//     testsupport::CuttingProxy proxy(serverPort);
//     proxy.CutNextReplies(1);
//     ... client posts to http://127.0.0.1:<proxy.port()>/ ...
//     EXPECT_EQ(proxy.cutReplies(), 1);
#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class CuttingProxy {
  public:
    explicit CuttingProxy(int targetPort);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return port_; }
    // The next n replies are cut off where they begin, each with its connection.
    void CutNextReplies(int n) { toCut_ = n; }
    int cutReplies() const { return cut_; }
    // While down, connections are closed as soon as they are made, and open ones are cut.
    void SetDown(bool down);
    int refusedConnections() const { return refused_; }

  private:
    void Accept();
    void Relay(int client);

    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> down_{false};
    std::atomic<int> toCut_{0};
    std::atomic<int> cut_{0};
    std::atomic<int> refused_{0};
    std::thread acceptor_;
    std::mutex mutex_;  // the two below
    std::vector<std::thread> relays_;
    std::vector<int> open_;  // the sockets of the relays running
};

}  // namespace testsupport
