// Clients that send their requests a byte at a time, or nothing, or hold many connections:
// none of them may keep a pupil's request from being answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// A raw connection to the server from a loopback address of its own (127.0.0.2 stands for
// another machine).
class RawClient {
  public:
    RawClient(int port, const char* from) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawClient() { ::close(socket_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    void Send(const std::string& bytes) {
        (void)::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // What arrives until the server closes the connection or the time is up; `closed` tells which.
    std::string ReadUntilClosed(double seconds, bool* closed) {
        std::string got;
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds));
        *closed = false;
        while (Clock::now() < end) {
            pollfd ready{socket_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                *closed = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

  private:
    int socket_;
    bool connected_ = false;
};

class SlowClientsTest : public ServerTest {
  protected:
    void Restart(double head_seconds, int per_address) {
        server::ServerOptions options;
        options.request_head_seconds = head_seconds;
        options.connections_per_address = per_address;
        Start(options);  // eight workers
    }
    double TimedLogin() {
        const auto start = Clock::now();
        Reply reply = Post("/api/orvela/user/login",
                           {{"account", pupils_[0].account}, {"password", pupils_[0].password}});
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

constexpr const char* kLoginHead = "POST /api/orvela/user/login HTTP/1.1\r\nHost: school\r\n";

}  // namespace

TEST_F(SlowClientsTest, ThreeHundredTricklingClientsLeaveEveryWorkerFree) {
    Restart(/*head_seconds=*/30, /*per_address=*/1000);
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawClient>(port_, "127.0.0.2"));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->Send("P");
    }
    // A byte from each, every few hundred milliseconds, while a pupil signs in.
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (size_t at = 1; !done; ++at) {
            for (auto& client : slow) client->Send(std::string(1, kLoginHead[at % 20]));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) EXPECT_LT(TimedLogin(), 1.0);
    done = true;
    trickle.join();
}

TEST_F(SlowClientsTest, RequestsThatDoNotArriveWholeInTimeAreCut) {
    Restart(/*head_seconds=*/0.5, /*per_address=*/0);
    const std::string whole = std::string(kLoginHead) + "Content-Length: 0\r\n\r\n";
    struct Case {
        const char* what;
        std::string sent;  // then a byte every 100 ms
        bool told;         // answered 408 (still waiting for its first request), or just shut
    } cases[] = {
        {"a trickled head", kLoginHead, true},
        {"nothing at all", "", true},
        {"a trickled second request on a kept-alive connection", whole + kLoginHead, false},
    };
    for (const auto& c : cases) {
        RawClient client(port_, "127.0.0.2");
        client.Send(c.sent);
        const auto start = Clock::now();
        bool closed = false;
        std::string got;
        while (!closed && Clock::now() - start < std::chrono::seconds(4)) {
            got += client.ReadUntilClosed(0.1, &closed);
            client.Send("X");
        }
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_TRUE(closed) << c.what;
        EXPECT_LT(took, 2.5) << c.what;
        EXPECT_EQ(got.find("408") != std::string::npos, c.told)
            << c.what << ": " << got.substr(0, 200);
    }
    EXPECT_LT(TimedLogin(), 1.0);
}

TEST_F(SlowClientsTest, OneAddressHoldsNoMoreThanItsShare) {
    Restart(/*head_seconds=*/30, /*per_address=*/3);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 5; ++i) idle.push_back(std::make_unique<RawClient>(port_, "127.0.0.2"));
    int refused = 0;
    for (auto& client : idle) {
        bool closed = false;
        std::string got = client->ReadUntilClosed(0.3, &closed);
        if (closed) {
            ++refused;
            EXPECT_NE(got.find("503"), std::string::npos) << got;
        }
    }
    EXPECT_EQ(refused, 2);
    // Another address is served as ever, and so is this one once it lets go.
    EXPECT_LT(TimedLogin(), 1.0);
    idle.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawClient again(port_, "127.0.0.2");
    again.Send(std::string(kLoginHead) + "Connection: close\r\nContent-Length: 0\r\n\r\n");
    bool closed = false;
    EXPECT_NE(again.ReadUntilClosed(1.0, &closed).find("HTTP/1.1 400"), std::string::npos);
}

}  // namespace servertest
