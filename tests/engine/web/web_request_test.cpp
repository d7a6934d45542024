/*
 * Tests WebRequest and the WebSystem behind it against servers on the loopback address and against
 * local files. A request is queued when created, moves on while the system waits for progress, and
 * shows its result when a frame or a direct Poll picks it up. Tests therefore create a request,
 * run frames until it is done, and compare what the server received with what the caller sees.
 * Others drop a request, or destroy its owner or its engine midway, and check that nothing is left
 * pending.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/web/web_system.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_reply_server.h"

using namespace engine;
using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;

namespace {

// Copies by iterator range, so zero bytes inside the string are kept.
WebRequest::Bytes Bytes(const std::string& s) {
    return WebRequest::Bytes(s.begin(), s.end());
}

// A linear congruential generator with a fixed seed, so a given size yields the same bytes on each
// run and a failure can be repeated. The 32-bit product wraps on purpose. The byte is taken from
// bits 16 to 23, because the lowest bits of such a generator repeat after very few steps.
WebRequest::Bytes PseudoRandomBytes(size_t n) {
    WebRequest::Bytes out(n);
    uint32_t x = 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

struct WebRequestTest : ::testing::Test {
    // The server first, so that the engine closes its kept-alive connections before the server
    // stops.
    LoopbackServer server;
    // Must stay above web, which is initialised from it and refers to a service the engine owns.
    Engine engine;
    WebSystem& web = engine.Service<WebSystem>();

    void SetUp() override { Debug::Clear(); }

    // One frame as the headless backend runs it: it does not begin while a transfer is under way.
    void Frame() {
        // Waiting first lets the transfer finish before the tick, so one or two frames are usually
        // enough and the tests need not sleep. The wait is given a limit, so a transfer that hangs
        // cannot block the test for good.
        if (engine.ServicesBusy()) engine.WaitForServices(10.0);
        engine.Tick(1.0f / 30);
    }
    // Stops at the first frame that shows the request as done. The frame limit turns a request
    // that does not finish into a failure naming its url; the ASSERT leaves this helper, not the
    // calling test.
    void RunUntilDone(const std::shared_ptr<WebRequest>& r, int maxFrames = 50) {
        for (int i = 0; i < maxFrames && !r->isDone(); ++i) Frame();
        ASSERT_TRUE(r->isDone()) << r->url();
    }
    // Frames without waiting, until the server has seen count requests (a stalled server).
    void TickUntilReceived(size_t count) {
        // Frame() would sit waiting for the stalled transfer, so this ticks directly and gives the
        // network short waits in between. The count must match exactly, so an unexpected extra
        // request fails here too.
        for (int i = 0; i < 500 && server.requestCount() < count; ++i) {
            engine.Tick(1.0f / 30);
            web.WaitForProgress(0.01);
        }
        ASSERT_EQ(server.requestCount(), count);
    }
    // The folder name holds the process id and the test name, so test processes running side by
    // side do not overwrite each other's files. Setting dir is also what tells TearDown to clean
    // up.
    std::string TempFile(const std::string& name, const WebRequest::Bytes& bytes) {
        dir = std::filesystem::temp_directory_path() /
              ("web_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        const auto path = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }
    void TearDown() override {
        // dir stays empty in tests that made no file, and then there is nothing to remove.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Has the signature the server expects of a handler, so tests that don't care about the reply can
// pass it by name.
struct Echo {
    // Replies with a JSON text, as the school server does.
    static void Json(const ReceivedRequest&, httplib::Response& res) {
        res.set_content(R"({"status":"ok"})", "application/json");
    }
};

}  // namespace

TEST_F(WebRequestTest, PostsAUrlEncodedFormWithItsFieldsInOrder) {
    server.Post("/api/list", Echo::Json);
    WWWForm form;
    // The characters +, / and = have a meaning in a urlencoded body. Sent bare, the + would be
    // decoded as a space, so getting the same text back shows that they were escaped.
    form.AddField("token", "tok+en/=");
    form.AddField("device", "android");
    form.AddField("name", "\xE7\x8E\x8B \xE5\xB0\x8F\xE6\x98\x8E");
    form.AddField("count", 3);
    auto req = WebRequest::Post(server.url("/api/list"), form);
    RunUntilDone(req);

    EXPECT_FALSE(req->failed());
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), R"({"status":"ok"})");
    const ReceivedRequest got = server.lastRequest();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/api/list");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.fieldNames(), (std::vector<std::string>{"token", "device", "name", "count"}));
    EXPECT_EQ(got.fieldValue("token"), "tok+en/=");
    EXPECT_EQ(got.fieldValue("name"), "\xE7\x8E\x8B \xE5\xB0\x8F\xE6\x98\x8E");
    EXPECT_EQ(got.fieldValue("count"), "3");
    // An Expect header would ask the server for a go-ahead before the body is sent, which costs an
    // extra round trip.
    EXPECT_FALSE(got.hasHeader("Expect"));
}

TEST_F(WebRequestTest, PostsAMultipartFormWithAFilePart) {
    server.Post("/api/single", Echo::Json);
    WWWForm form;
    form.AddField("token", "abc");
    form.AddField("point_id", 7);
    const auto wav = PseudoRandomBytes(300 * 1024);  // larger than one receive buffer
    // The binary part sits between plain fields, so the test also shows that adding a file keeps
    // the order of the fields.
    form.AddBinaryData("answer_recording_audio", wav, "myfile.wav", "audio/wav");
    form.AddField("score", "87.5");
    auto req = WebRequest::Post(server.url("/api/single"), form);
    RunUntilDone(req);

    ASSERT_FALSE(req->failed()) << req->error();
    const ReceivedRequest got = server.lastRequest();
    EXPECT_EQ(got.header("Content-Type"), form.contentType());
    // The body is built again after the request was made, so the comparison holds only if the form
    // gives the same boundary and bytes on both calls.
    const auto sent = form.body();
    EXPECT_TRUE(got.body == std::string(sent.begin(), sent.end()));
    // An ASSERT, since the checks below index the four parts by position.
    ASSERT_EQ(got.fieldNames(),
              (std::vector<std::string>{"token", "point_id", "answer_recording_audio", "score"}));
    EXPECT_FALSE(got.form[0].isFile);
    EXPECT_EQ(got.form[1].value, "7");
    const auto& file = got.form[2];
    EXPECT_TRUE(file.isFile);
    EXPECT_EQ(file.fileName, "myfile.wav");
    EXPECT_EQ(file.contentType, "audio/wav");
    EXPECT_TRUE(file.value == std::string(wav.begin(), wav.end()));
    EXPECT_EQ(got.form[3].value, "87.5");
}

TEST_F(WebRequestTest, PostsRawBytesWithExtraHeaders) {
    server.Post("/score", Echo::Json);
    // The length 14 is given because the text contains a zero byte: 10 characters come before it,
    // and without a length the string would end there.
    const auto body = Bytes(std::string("{\"audio\":\"\0\xFF\"}", 14));
    auto req = WebRequest::PostRaw(server.url("/score"), body, "application/json",
                                   {{"X-App-Key", "k1"}, {"X-Device", "android"}});
    RunUntilDone(req);

    EXPECT_FALSE(req->failed());
    const ReceivedRequest got = server.lastRequest();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, std::string(body.begin(), body.end()));
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.header("X-App-Key"), "k1");
    EXPECT_EQ(got.header("X-Device"), "android");
    EXPECT_TRUE(got.form.empty());
}

TEST_F(WebRequestTest, PostsAnEmptyBody) {
    server.Post("/empty", Echo::Json);
    auto req = WebRequest::PostRaw(server.url("/empty"), {}, "text/plain");
    RunUntilDone(req);
    EXPECT_FALSE(req->failed());
    EXPECT_EQ(server.lastRequest().body, "");
    // An empty body must still be announced with a length of 0; a POST without one leaves the
    // server to guess whether a body follows.
    EXPECT_EQ(server.lastRequest().header("Content-Length"), "0");
}

TEST_F(WebRequestTest, GetsBinaryBytesAndSendsItsHeaders) {
    const auto picture = PseudoRandomBytes(700 * 1024);
    // The handler refers to picture by reference, which is fine because the request is finished
    // before the test body ends.
    server.Get("/public/map.png", [&](const ReceivedRequest&, httplib::Response& res) {
        res.set_content(std::string(picture.begin(), picture.end()), "image/png");
    });
    // The query is sent as written. The server decodes the + in a+b to a space, hence the expected
    // value "a b" below.
    auto req = WebRequest::Get(server.url("/public/map.png?v=2&t=a+b"),
                               {{"X-HTTP-Method-Override", "GET"}});
    EXPECT_EQ(req->method(), "GET");
    RunUntilDone(req);

    ASSERT_FALSE(req->failed()) << req->error();
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_TRUE(req->bytes() == picture);
    const ReceivedRequest got = server.lastRequest();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.path, "/public/map.png");
    EXPECT_EQ(got.queryParams,
              (std::vector<std::pair<std::string, std::string>>{{"v", "2"}, {"t", "a b"}}));
    EXPECT_EQ(got.header("X-HTTP-Method-Override"), "GET");
}

TEST_F(WebRequestTest, FollowsRedirectsOnTheWeb) {
    server.Get("/old", [&](const ReceivedRequest&, httplib::Response& res) {
        res.set_redirect(server.url("/new"));
    });
    server.Get("/new", [](const ReceivedRequest&, httplib::Response& res) {
        res.set_content("moved", "text/plain");
    });
    auto req = WebRequest::Get(server.url("/old"));
    RunUntilDone(req);
    // The text is that of the final reply, and the server counts two requests: one for /old and
    // one for /new.
    EXPECT_EQ(req->text(), "moved");
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(WebRequestTest, ReadsALocalFileIgnoringHeaders) {
    const auto bytes = PseudoRandomBytes(150 * 1024);
    // The path is taken literally: spaces, "%" and non-ASCII names stay as they are.
    const std::string path = TempFile("\xE5\x9C\xB0\xE5\x9B\xBE map 100%.png", bytes);
    // Headers are accepted and have no effect here, so a caller can pass the same ones for web and
    // file links.
    auto req = WebRequest::Get("file://" + path, {{"X-HTTP-Method-Override", "GET"}});
    EXPECT_TRUE(req->isFileRead());
    EXPECT_FALSE(web.Busy());  // nothing to wait for: the next Poll reads it
    EXPECT_FALSE(req->isDone());
    // Polled directly, without a frame, to show that this single call does the whole read.
    web.Poll();
    ASSERT_TRUE(req->isDone());
    EXPECT_FALSE(req->failed()) << req->error();
    // A file read that succeeds reports 200, so callers can test the code the same way as for a
    // web reply.
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_TRUE(req->bytes() == bytes);
    EXPECT_EQ(server.requestCount(), 0u);
}

// Every failure: failed(), the right code and error text, the body kept, and one log line that
// names the url without its query string and shows neither the query nor the body.
TEST_F(WebRequestTest, FailuresAreReportedAndLoggedWithoutSecrets) {
    server.Reply("POST", "/api/broken", 500, R"({"error":{"type":"server_body_secret"}})",
                 "application/json");
    // The path is a pattern, so /missing.png below matches it.
    server.Reply("GET", "/missing.*", 404, "not here", "text/plain");
    int refusedPort;
    {
        // This server lives just long enough to be given a port. Once it is gone nothing listens
        // there, and a connection to that port is refused.
        LoopbackServer gone;
        refusedPort = gone.port();
    }
    struct Case {
        std::string name;
        // A function instead of a finished request, so the request is created inside the loop,
        // after the log was cleared for its case.
        std::function<std::shared_ptr<WebRequest>()> make;
        std::string loggedUrl;
        long code;
        bool transportError;
        std::string body;
    };
    WWWForm form;
    form.AddField("token", "form_secret");
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusedPort) + "/api/login";
    const std::vector<Case> cases = {
        {"refused", [&] { return WebRequest::Post(refusedUrl + "?token=query_secret", form); },
         refusedUrl, 0, true, ""},
        {"http 500",
         [&] { return WebRequest::Post(server.url("/api/broken?token=query_secret"), form); },
         server.url("/api/broken"), 500, false, R"({"error":{"type":"server_body_secret"}})"},
        {"http 404", [&] { return WebRequest::Get(server.url("/missing.png?token=query_secret")); },
         server.url("/missing.png"), 404, false, "not here"},
        {"missing file",
         [&] { return WebRequest::Get("file:///nonexistent/dir/pic.png?token=query_secret"); },
         "file:///nonexistent/dir/pic.png", 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::Clear();
        auto req = c.make();
        RunUntilDone(req);
        EXPECT_TRUE(req->failed());
        EXPECT_EQ(req->responseCode(), c.code);
        // error() is filled when no reply came or the file could not be read. A reply with status
        // 404 or 500 counts as failed but leaves error() empty, and its body stays readable.
        EXPECT_EQ(!req->error().empty(), c.transportError) << req->error();
        EXPECT_EQ(req->text(), c.body);
        // Exactly one line for a failure; the ASSERT also guards the access to the first line
        // below.
        ASSERT_EQ(Debug::Lines().size(), 1u);
        const std::string& line = Debug::Lines()[0];
        // The colon right after the url matters: had the query been logged, "?token=" would stand
        // between them and the search would fail.
        EXPECT_NE(line.find(c.loggedUrl + ": "), std::string::npos) << line;
        if (c.transportError)
            EXPECT_NE(line.find(req->error()), std::string::npos) << line;
        else
            EXPECT_NE(line.find("HTTP " + std::to_string(c.code)), std::string::npos) << line;
        // Three sources are searched for: the query string, the posted form and the body of the
        // server's reply.
        for (const char* secret : {"query_secret", "form_secret", "server_body_secret"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(WebRequestTest, SuccessLogsNothing) {
    server.Get("/ok", Echo::Json);
    auto req = WebRequest::Get(server.url("/ok"));
    RunUntilDone(req);
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(WebRequestTest, ATimeoutEndsAStalledRequest) {
    server.Get("/stall", [&](const ReceivedRequest&, httplib::Response&) { server.Stall(); });
    auto req = WebRequest::Get(server.url("/stall"));
    // Set between creation and the first frame, before the request has started. The server does
    // not answer, so this limit is what ends the wait.
    req->SetTimeout(0.2);
    RunUntilDone(req);
    EXPECT_TRUE(req->failed());
    EXPECT_NE(req->error().find("timed out"), std::string::npos) << req->error();
}

TEST_F(WebRequestTest, RepliesBeyondTheCapFailAndKeepNothing) {
    // 1 << 20 is 1048576, the number the error text below must contain. The replies are 4 times
    // the cap, the file twice.
    constexpr size_t kCap = 1 << 20;
    const std::string big(4 * kCap, 'a');
    server.Get("/announced", [&](const ReceivedRequest&, httplib::Response& res) {
        res.set_content(big, "application/json");
    });
    // No length given: the cap is found while the body comes.
    server.Get("/chunked", [&](const ReceivedRequest&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json",
                                         [&](size_t offset, httplib::DataSink& sink) {
                                             // The end is signalled once the offset reaches 4 MiB.
                                             // The size is a multiple of 64 KiB, so 64 full writes
                                             // cover it and none reads past the end of big.
                                             if (offset >= big.size()) return sink.done(), true;
                                             return sink.write(big.data() + offset, 64 * 1024);
                                         });
    });
    testsupport::RawReplyServer bomb(testsupport::RawReplyServer::GzipBomb(64 * kCap),
                                     testsupport::RawReplyServer::kClose);
    const std::string file = TempFile("big.bin", WebRequest::Bytes(2 * kCap, 7));
    for (const std::string& url :
         {server.url("/announced"), server.url("/chunked"), bomb.url("/bomb"), "file://" + file}) {
        auto req = WebRequest::Get(url);
        // The cap belongs to the request and is set before its first frame, so it is in place
        // before the reply arrives.
        req->SetMaxBytes(kCap);
        RunUntilDone(req);
        EXPECT_TRUE(req->failed()) << url;
        EXPECT_NE(req->error().find("larger than 1048576 bytes"), std::string::npos)
            << url << ": " << req->error();
        // A partial body must not stay behind, where a caller could take it for the whole reply.
        EXPECT_TRUE(req->bytes().empty()) << url;
    }
    // A reply of exactly the cap is whole.
    server.Get("/exact", [&](const ReceivedRequest&, httplib::Response& res) {
        res.set_content(big.substr(0, kCap), "application/json");
    });
    auto exact = WebRequest::Get(server.url("/exact"));
    // The cap is inclusive: 1048576 bytes pass, and the request fails only beyond that.
    exact->SetMaxBytes(kCap);
    RunUntilDone(exact);
    EXPECT_FALSE(exact->failed()) << exact->error();
    EXPECT_EQ(exact->bytes().size(), kCap);
}

TEST_F(WebRequestTest, AReplyThatStopsOrDripsHalfWayFailsWithinTheStallTime) {
    // Content-Length 500, 30 bytes, then silence on an open connection, or a byte every 100 ms
    // (each sooner than the stall time: only the rate counts it out).
    struct Case {
        testsupport::RawReplyServer::Ending ending;
        const char* error;
    } cases[] = {
        {testsupport::RawReplyServer::kHold, "no progress for 0.3 s"},
        {testsupport::RawReplyServer::kDrip, "reply slower than 512 bytes a second for 0.3 s"},
    };
    // Shortens the limit for this test's engine. It stays in force for the paced reply at the end,
    // which has to pass under the same limit.
    web.stallSeconds = 0.3;
    for (const auto& c : cases) {
        // The header promises 500 bytes and 30 are sent, so the request cannot count as complete.
        // At one byte per 100 ms the dripping case runs at about 10 bytes a second, far below the
        // 512 required.
        testsupport::RawReplyServer raw(
            "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + std::string(30, 'x'), c.ending);
        auto req = WebRequest::Get(raw.url("/half"));
        const auto start = std::chrono::steady_clock::now();
        RunUntilDone(req);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(req->failed()) << c.error;
        EXPECT_NE(req->error().find(c.error), std::string::npos) << req->error();
        // Both bounds matter: giving up before 0.3 s would cut off replies that merely pause, and
        // 3 s shows that the stall limit ended the request.
        EXPECT_GE(took, 0.3) << c.error;
        EXPECT_LT(took, 3.0) << c.error;
    }
    // A reply that comes at a fair pace however long it takes is whole.
    server.Get("/paced", [&](const ReceivedRequest&, httplib::Response& res) {
        res.set_content_provider(4000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            // 400 bytes every 100 ms is about 4000 bytes a second, well above 512. Ten such writes
            // take about 1 s, over three times the stall time, so elapsed time alone must not end
            // a transfer.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return sink.write(std::string(400, 'p').data(), 400);
        });
    });
    auto paced = WebRequest::Get(server.url("/paced"));
    RunUntilDone(paced);
    EXPECT_FALSE(paced->failed()) << paced->error();
    EXPECT_EQ(paced->bytes().size(), 4000u);
}

TEST_F(WebRequestTest, CompletionIsSeenOnlyAtPoll) {
    server.Get("/ok", Echo::Json);
    auto req = WebRequest::Get(server.url("/ok"));
    EXPECT_TRUE(web.Busy());  // created, waiting to start
    // Waits on the system itself, not through Frame(), which would tick the engine and so hide the
    // moment between arrival and Poll.
    web.WaitForProgress(10.0);
    // Finished on the wire, answered, yet not seen until the frame polls.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(web.Busy());
    EXPECT_FALSE(req->isDone());
    web.Poll();
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(req->text(), R"({"status":"ok"})");
    // A request that has been seen as done is no longer held as pending.
    EXPECT_EQ(web.PendingCount(), 0u);
}

namespace {
// Creates a request in Start and awaits it; Update records what the request showed then.
struct Loader : Component {
    // Read when Start launches the task, so it must be set after AddComponent and before the first
    // tick.
    std::string url;
    // A second owner of the request beside the task. While it is set, destroying the task does not
    // free the request, so a test of that must reset it first.
    std::shared_ptr<WebRequest> watched;
    std::vector<std::pair<int64_t, bool>> updates;  // frame, isDone at Update
    // -1 means the task has not resumed yet; tests loop on that value.
    int64_t resumedAtFrame = -1;
    bool doneAtResume = false;
    std::string text;
    // Optional: when set, it must point to a flag that outlives the task.
    std::atomic<bool>* localsReleased = nullptr;

    struct Release {
        std::atomic<bool>* flag;
        // Runs when the coroutine's locals are destroyed, whether Load finishes or is dropped
        // while suspended. That makes the end of a task visible even when the code after co_await
        // does not run.
        ~Release() {
            if (flag) *flag = true;
        }
    };

    void Start() override { StartTask(Load()); }
    void Update() override {
        // Nothing is recorded until the task has created its request.
        if (watched) updates.emplace_back(Time::frameCount(), watched->isDone());
    }
    Task Load() {
        // Declared before req, so it is destroyed after it: when the flag turns true, the task's
        // own hold on the request is already gone.
        Release release{localsReleased};
        auto req = WebRequest::Get(url);
        watched = req;
        // The task is suspended here until the request is done; the lines below then record what
        // it sees at that moment.
        co_await req;
        resumedAtFrame = Time::frameCount();
        doneAtResume = req->isDone();
        text = req->text();
    }
};
}  // namespace

TEST_F(WebRequestTest, ATaskAwaitsARequestInTheFrameLoop) {
    server.Get("/news", [](const ReceivedRequest&, httplib::Response& res) {
        res.set_content("news list", "text/plain");
    });
    auto& loader = engine.CreateObject("Loader").AddComponent<Loader>();
    loader.url = server.url("/news");
    // Stops right after the frame that resumed the task, so the last recorded update belongs to
    // that same frame. The limit of 20 keeps a task that does not resume from looping forever.
    for (int i = 0; i < 20 && loader.resumedAtFrame < 0; ++i) Frame();

    ASSERT_GT(loader.resumedAtFrame, 0);
    EXPECT_TRUE(loader.doneAtResume);
    EXPECT_EQ(loader.text, "news list");
    // Update of the frame that resumed the task still saw the request unfinished: completion
    // becomes visible at the frame's resume step, not when the bytes arrived.
    ASSERT_FALSE(loader.updates.empty());
    EXPECT_EQ(loader.updates.back().first, loader.resumedAtFrame);
    EXPECT_FALSE(loader.updates.back().second);
}

TEST_F(WebRequestTest, DestroyingTheOwnerAbortsItsRequest) {
    server.Get("/stall", [&](const ReceivedRequest&, httplib::Response&) { server.Stall(); });
    // The task writes to this flag as it is destroyed, so the flag must live longer than the task.
    // The task ends in the tick after Destroy, well before this scope closes.
    std::atomic<bool> released{false};
    auto& obj = engine.CreateObject("Loader");
    auto& loader = obj.AddComponent<Loader>();
    loader.url = server.url("/stall");
    loader.localsReleased = &released;
    // The request must be on the wire before its owner goes, otherwise the test would cover a
    // queued request and not a running one.
    TickUntilReceived(1);
    loader.watched.reset();  // only the task holds the request now
    ASSERT_TRUE(web.Busy());

    engine.Destroy(obj);
    // One tick is all that is allowed for the destruction to reach the task, its request and the
    // transfer.
    engine.Tick(1.0f / 30);
    EXPECT_TRUE(released);
    EXPECT_FALSE(web.Busy());
    EXPECT_EQ(web.PendingCount(), 0u);
    // A few more frames give a late completion or log line the chance to show up before the log is
    // checked.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(Debug::Lines().empty());  // an abort is not a failure to report
}

TEST_F(WebRequestTest, DroppingARequestAtAnyStageIsClean) {
    server.Get("/ok", Echo::Json);
    server.Get("/stall", [&](const ReceivedRequest&, httplib::Response&) { server.Stall(); });
    auto queued = WebRequest::Get(server.url("/ok"));
    auto file = WebRequest::Get("file:///nonexistent");
    // Dropped before anything was started: one web request and one file read that would have
    // failed and logged a line.
    queued.reset();
    file.reset();
    EXPECT_EQ(web.PendingCount(), 0u);

    auto finished = WebRequest::Get(server.url("/ok"));
    // No Poll or tick follows in this test until the requests are dropped, so this one stays
    // finished but unseen.
    web.WaitForProgress(10.0);  // finished on the wire, not yet seen
    ASSERT_FALSE(web.Busy());
    auto running = WebRequest::Get(server.url("/stall"));
    for (int i = 0; i < 500 && server.requestCount() < 2; ++i) web.WaitForProgress(0.01);
    // Two requests: the finished one and the stalled one. The web request dropped while queued
    // must not have reached the server, or this would be 3.
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(web.Busy());
    finished.reset();
    running.reset();
    EXPECT_FALSE(web.Busy());
    EXPECT_EQ(web.PendingCount(), 0u);
    // Polling after the drops shows that no completion is left over to be handled or logged.
    web.Poll();
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(WebRequestTest, ManyRequestsAreInFlightAtOnce) {
    constexpr int kCount = 50;
    // Each answer waits until all requests have arrived: they can only all succeed if every one
    // of them is under way at the same time.
    server.Get(R"(/item/(\d+))", [&](const ReceivedRequest& r, httplib::Response& res) {
        // The handlers block until 50 requests are in, for at most 20 s. If the client held some
        // back, the wait would run out and the 503 would make those requests fail.
        const bool allArrived = server.WaitForRequests(kCount, std::chrono::seconds(20));
        res.status = allArrived ? 200 : 503;
        // substr(6) cuts off "/item/", so "/item/17" is answered with "item 17".
        res.set_content("item " + r.path.substr(6), "text/plain");
    });
    std::vector<std::shared_ptr<WebRequest>> reqs;
    for (int i = 0; i < kCount; ++i)
        reqs.push_back(WebRequest::Get(server.url("/item/" + std::to_string(i))));
    for (int i = 0;
         i < 50 && !std::all_of(reqs.begin(), reqs.end(), [](auto& r) { return r->isDone(); }); ++i)
        Frame();
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(reqs[i]->isDone()) << i;
        EXPECT_FALSE(reqs[i]->failed())
            << i << " " << reqs[i]->responseCode() << " " << reqs[i]->error();
        // Replies may arrive in a different order; the number shows that each one ended up with
        // its own request.
        EXPECT_EQ(reqs[i]->text(), "item " + std::to_string(i));
    }
}

// Uses no fixture, because the engine has to be destroyed inside the test while the request is
// still held.
TEST(WebRequestEngineTest, ARequestOutlivingTheEngineEndsAborted) {
    std::shared_ptr<WebRequest> req;
    {
        // Declared before the engine, so the engine goes first and drops its connection to the
        // stalled handler before the server stops.
        LoopbackServer server;
        Engine engine;
        server.Get("/stall", [&](const ReceivedRequest&, httplib::Response&) { server.Stall(); });
        req = WebRequest::Get(server.url("/stall"));
        // Gives the request time to get under way; the handler does not answer, so it cannot
        // complete.
        engine.Service<WebSystem>().WaitForProgress(0.1);
    }
    // No Poll will run again, so the engine's end must itself mark the request as done. Otherwise
    // code still holding it could wait forever. These calls also have to work with the engine
    // gone.
    EXPECT_TRUE(req->isDone());
    EXPECT_TRUE(req->failed());
    EXPECT_NE(req->error().find("aborted"), std::string::npos);
}
