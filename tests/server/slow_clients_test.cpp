// Clients that send their requests a byte at a time, or nothing, or hold many connections:
// none of them may keep a pupil's request from being answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// A raw connection to the server from a loopback address of its own (127.0.0.2 stands for
// another machine).
class RawClient {
  public:
    // receive_buffer: a small one makes the server's writes wait at once (0: the system's).
    RawClient(int port, const char* from, int receive_buffer = 0)
        : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (receive_buffer > 0)
            ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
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
    int Socket() const { return socket_; }
    void Send(const std::string& bytes) {
        (void)::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // Nothing has come, not even the end of the connection.
    bool Quiet() const {
        pollfd ready{socket_, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 0;
    }
    // Takes up to `most` bytes of what has come, without waiting; false once the server closed
    // or reset the connection (a reset is seen at once, before the bytes still unread).
    bool Take(size_t most, size_t* taken) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLERR | POLLHUP))) return false;
        char buffer[4096];
        const ssize_t n = ::recv(socket_, buffer, std::min(most, sizeof buffer), MSG_DONTWAIT);
        if (n > 0) *taken += static_cast<size_t>(n);
        return n != 0 && (n > 0 || errno == EAGAIN || errno == EWOULDBLOCK);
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
    void Restart(double head_seconds, int per_address, double body_seconds = 30) {
        server::ServerOptions options;
        options.request_head_seconds = head_seconds;
        options.request_body_seconds = body_seconds;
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

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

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

TEST_F(SlowClientsTest, BodiesTrickledFromTwoAddressesLeaveEveryWorkerFree) {
    Restart(/*head_seconds=*/30, /*per_address=*/128);
    // Each is past the first 16 KB of its body, of 5 MB, and sends a byte a second.
    const std::string start = std::string(kLoginHead) +
                              "Content-Type: application/x-www-form-urlencoded\r\n"
                              "Content-Length: 5000000\r\n\r\n" +
                              std::string(17 * 1024, 'a');
    std::vector<std::unique_ptr<RawClient>> slow;
    for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
        for (int i = 0; i < 128; ++i) {
            slow.push_back(std::make_unique<RawClient>(port_, from));
            ASSERT_TRUE(slow.back()->connected());
            slow.back()->Send(start);
        }
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& client : slow) client->Send("a");
            for (int i = 0; i < 20 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 6; ++i) {
        EXPECT_LT(TimedLogin(), 1.0) << "login " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    done = true;
    trickle.join();
    // None of them was turned away or answered: they are still waiting for their bodies.
    int answered = 0;
    for (auto& client : slow) answered += client->Quiet() ? 0 : 1;
    EXPECT_EQ(answered, 0);
}

TEST_F(SlowClientsTest, RepliesReadSlowlyFromTwoAddressesAreGivenUpAndLeaveALoginServed) {
    server::ServerOptions options;
    options.reply_pace = {/*grace_seconds=*/0.2, /*min_bytes_per_second=*/256 * 1024};
    Start(options);  // eight workers
    const size_t size = 8u << 20;
    {
        std::ofstream big(media_ / "big.bin", std::ios::binary);
        big << std::string(size, 'm');
    }
    // Four from each of two addresses: every worker writes a reply that is read 512 bytes every
    // 200 ms, progress enough that no single write waits long.
    struct Reader {
        std::unique_ptr<RawClient> client;
        size_t taken = 0;
        bool open = true;
    };
    std::vector<Reader> readers;
    for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
        for (int i = 0; i < 4; ++i) {
            readers.push_back({std::make_unique<RawClient>(port_, from, 4096)});
            ASSERT_TRUE(readers.back().client->connected());
            readers.back().client->Send("GET /public/orvela/big.bin HTTP/1.1\r\nHost: s\r\n\r\n");
        }
    }
    std::atomic<bool> done{false};
    std::atomic<size_t> cut{0};
    std::thread trickle([&] {
        while (!done) {
            for (Reader& r : readers)
                if (r.open && !(r.open = r.client->Take(512, &r.taken))) ++cut;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(TimedLogin(), 1.0) << "login " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Every one is given up soon.
    const auto cut_by = Clock::now() + std::chrono::seconds(3);
    while (cut < readers.size() && Clock::now() < cut_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    trickle.join();
    for (const Reader& r : readers) {
        EXPECT_FALSE(r.open) << r.taken;  // given up by the server
        EXPECT_LT(r.taken, size);
    }
    bool logged = false;
    for (const auto& line : Log()) logged |= line.find("was given up") != std::string::npos;
    EXPECT_TRUE(logged);
    // A client that reads as fast as it can gets the whole reply at the same pace.
    EXPECT_EQ(Get("/public/orvela/big.bin").raw.size(), size);
}

TEST_F(SlowClientsTest, RequestsReadWholeByTheGateAreServedAsSent) {
    Restart(/*head_seconds=*/5, /*per_address=*/0);
    const std::string form = "account=" + pupils_[0].account + "&password=" + pupils_[0].password;
    const std::string head =
        std::string(kLoginHead) + "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string length = "Content-Length: " + std::to_string(form.size()) + "\r\n";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", form.size() - 4);
    struct Case {
        const char* what;
        std::vector<std::string> pieces;  // sent 50 ms apart
        size_t answers;                   // 200 replies
        bool continued;                   // told "100 Continue" first
        bool closes = false;              // the connection is closed after the first reply
    } cases[] = {
        {"a body in three pieces",
         {head + length + "\r\n" + form.substr(0, 3), form.substr(3, 5), form.substr(8)},
         1,
         false},
        {"a body after the word to go on",
         {head + length + "Expect: 100-continue\r\n\r\n", form},
         1,
         true},
        {"a body sent at once though it asked to wait",
         {head + length + "Expect: 100-continue\r\n\r\n" + form},
         1,
         false},
        {"a chunked body",
         {head + "Transfer-Encoding: chunked\r\n\r\n4\r\n" + form.substr(0, 4) + "\r\n",
          std::string(size) + "\r\n" + form.substr(4) + "\r\n0\r\n\r\n"},
         1,
         false},
        {"two requests in one send",
         {head + length + "\r\n" + form + head + length + "\r\n" + form},
         2,
         false},
        // The layer reads no body of a GET: where the next request begins is in doubt.
        {"a body the layer leaves unread, then a request",
         {"GET /nothing HTTP/1.1\r\nHost: s\r\nContent-Length: 5\r\n\r\nhello" + head + length +
          "\r\n" + form},
         0,
         false,
         true},
    };
    for (const auto& c : cases) {
        RawClient client(port_, "127.0.0.2");
        for (const auto& piece : c.pieces) {
            client.Send(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        bool closed = false;
        const std::string got = client.ReadUntilClosed(0.5, &closed);
        EXPECT_EQ(Occurrences(got, "HTTP/1.1 200"), c.answers) << c.what << ": " << got;
        EXPECT_EQ(Occurrences(got, "100 Continue"), c.continued ? 1u : 0u) << c.what;
        EXPECT_EQ(closed, c.closes) << c.what;
        EXPECT_EQ(Occurrences(got, "HTTP/1.1 "), (c.closes ? 1u : c.answers) + c.continued)
            << c.what;
    }
}

TEST_F(SlowClientsTest, RequestsThatDoNotArriveWholeInTimeAreCut) {
    Restart(/*head_seconds=*/0.5, /*per_address=*/0, /*body_seconds=*/0.5);
    const std::string whole = std::string(kLoginHead) + "Content-Length: 0\r\n\r\n";
    struct Case {
        const char* what;
        std::string sent;  // then a byte every 100 ms
        bool told;         // answered 408 (still waiting for its first request), or just shut
    } cases[] = {
        {"a trickled head", kLoginHead, true},
        {"nothing at all", "", true},
        {"a trickled body", std::string(kLoginHead) + "Content-Length: 1000\r\n\r\n", true},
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

namespace servertest {

TEST_F(SlowClientsTest, AConnectionClosedAndOpenedAgainAtOnceIsNotCountedTwice) {
    Restart(/*head_seconds=*/30, /*per_address=*/1);
    // Each client takes its reply on a kept-alive connection, then closes it and opens the next
    // at once, before the gate may have seen the close.
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        RawClient client(port_, "127.0.0.2");
        client.Send(std::string("GET /sso HTTP/1.1\r\nHost: school\r\n\r\n"));
        std::string got;
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (got.find("</html>") == std::string::npos && Clock::now() < end) {
            pollfd ready{client.Socket(), POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(client.Socket(), buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        if (got.find("HTTP/1.1 503") != std::string::npos) ++refused;
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace servertest
