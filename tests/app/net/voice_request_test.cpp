// The speech request against a loopback speech service: what it posts, how it escapes the
// sentence, and how it retries, lists its failure once and calls its owner once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_new_voice_result.h"
#include "app/net/net_uploads.h"
#include "engine/core/engine.h"
#include "tests/app/support/caller_stubs.h"

using namespace app;

namespace {

// Writes the parsed result back as JSON, so one log entry shows that every field of the reply
// survived the parsing, not just that the owner was called.
struct Speaker : apptest::CallerStub, VoiceResultCaller {
    void GetVoiceResult(const api::VoiceResult& v) override {
        Called("GetVoiceResult " + api::WriteRecord(v));
    }
};

// Must be spelled exactly as api::WriteRecord writes it, field order and "90.0" included, because
// Called() compares the owner's log with this text.
constexpr const char* kScored =
    R"({"Id":"ab12","AudioUrl":"","ImageUrl":"","Score":87.5,"WordScores":[90.0,85.0]})";
// The length 16 keeps the zero bytes of the header, which would otherwise end the string early.
const std::string kTake = std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + "a spoken word";

struct VoiceRequestTest : apptest::RequestFixture {
    Speaker* owner = nullptr;

    void SetUp() override {
        RequestFixture::SetUp();
        // The owner sits on an object of its own, so a test can destroy it without touching the
        // net.
        owner = &Add<Speaker>(engine->CreateObject("Owner"));
        WriteTake(kTake);
    }
    static void WriteTake(const std::string& bytes) {
        std::ofstream(RecordingFilePath(), std::ios::binary) << bytes;
    }
    // The service fails `failures` times (HTTP 500), then answers `reply`.
    void Service(int failures, std::string reply = kScored) {
        // The count lives behind a shared pointer because the handler is copied and outlives this
        // call, and it is atomic because the handler runs on a server thread. With failures = 3
        // the counts 0, 1 and 2 get a 500, and the fourth request gets the reply.
        server.Post("/api/ERS", [this, failures, reply, n = std::make_shared<std::atomic<int>>(0)](
                                    const auto&, httplib::Response& res) {
            if ((*n)++ < failures) {
                res.status = 500;
                res.set_content("busy", "text/plain");
            } else {
                res.set_content(reply, "application/json");
            }
        });
    }
    std::string Called() const { return std::string("GetVoiceResult ") + kScored; }
};

}  // namespace

// Form encoding: a space becomes "+", and "&" and "=" are escaped so that they cannot split the
// query. Other characters go out as their UTF-8 bytes, three for each Chinese character. An empty
// sentence still leaves "stext=" in place.
TEST(VoiceRequestUrlTest, TheSentenceGoesEscapedAfterStext) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "http://s/api/ERS?stext="},
        {"apple", "http://s/api/ERS?stext=apple"},
        {"Plants need water, sunlight & air!",
         "http://s/api/ERS?stext=Plants+need+water%2C+sunlight+%26+air%21"},
        {"蘋果 a=b?", "http://s/api/ERS?stext=%E8%98%8B%E6%9E%9C+a%3Db%3F"}};
    for (const auto& [sentence, url] : cases)
        EXPECT_EQ(VoiceRequestUrl("http://s/api/", sentence), url) << sentence;
}

// A Score of 0 is a valid result and must not be confused with none. A bare 87.5 is valid JSON but
// no object, and a score given as text or null is refused, as is a reply cut off before its
// closing brace.
TEST(VoiceReplyTest, OnlyAJsonObjectWithANumericScoreIsAResult) {
    EXPECT_EQ(ParseVoiceResult(kScored)->Score, 87.5f);
    EXPECT_EQ(ParseVoiceResult(R"({"Score":0})")->Score, 0.0f);
    for (const char* reply : {"", "not json", "[1,2]", "87.5", R"({"Id":"x"})",
                              R"({"Score":"high"})", R"({"Score":null})", R"({"Score":87.5)"})
        EXPECT_FALSE(ParseVoiceResult(reply)) << reply;
}

TEST_F(VoiceRequestTest, PostsTheRecordingAloneWithTheSentenceInTheQuery) {
    Service(0);
    const size_t fixedParts = RequestObjects();
    for (const std::string sentence : {"", "Good morning, Ms. Lin!"}) {
        // Cleared for each sentence, so that the counts of one request and one call below hold for
        // each round alone.
        server.ClearRequests();
        calls.clear();
        net->SendNewVoice(sentence, owner, nullptr, nullptr);
        EXPECT_EQ(net->DefNum, 1);
        ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
        ASSERT_EQ(server.requestCount(), 1u);
        const auto req = server.lastRequest();
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.path, "/api/ERS");
        // The target is the raw, still escaped text, while queryParams holds the decoded values.
        // Checking both shows that the escaping is as expected and that it decodes to the original
        // sentence.
        EXPECT_EQ(req.target, VoiceRequestUrl("/api/", sentence));
        ASSERT_EQ(req.queryParams.size(), 1u);
        EXPECT_EQ(req.queryParams[0], (std::pair<std::string, std::string>{"stext", sentence}));
        // The body is the bare recording, with no form around it.
        EXPECT_EQ(req.body, kTake);
        EXPECT_FALSE(req.hasHeader("token"));
        EXPECT_EQ(calls, apptest::CallLog{Called()});
    }
    EXPECT_EQ(engine->Find("TopNetCtrl")->GetComponent<ApiLink>()->VoiceLink, server.url("/api/"));
    Frames(2);
    EXPECT_EQ(RequestObjects(), fixedParts);
}

// Three failures make a single entry in the error list, since a repeated failure of the same
// request is not added again. The success on the fourth attempt removes it, and only then is the
// owner called.
TEST_F(VoiceRequestTest, FailingThreeTimesListsOneErrorThenRemovesItAndCallsTheOwnerOnce) {
    Service(3);
    net->SendNewVoice("apple", owner, nullptr, nullptr);
    // The longer limit of 10 leaves room for the two waits of three seconds between the three
    // attempts.
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 3; }, 10));
    EXPECT_EQ(net->MyComErrorMsg, std::vector<std::string>{"NetNewVoiceResult@busy&"});
    EXPECT_EQ(net->MyComError.size(), 1u);
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 10));
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 4u);
    for (const auto& r : reqs) EXPECT_EQ(r.body, kTake);
    EXPECT_TRUE(net->MyComError.empty());
    EXPECT_TRUE(net->MyComErrorMsg.empty());
    EXPECT_EQ(calls, apptest::CallLog{Called()});
}

TEST_F(VoiceRequestTest, RetriesEveryThreeSeconds) {
    Service(1);
    net->SendNewVoice("apple", owner, nullptr, nullptr);
    // Waits for the listed error as well as the request: the server counts a request before the
    // client has handled its failure, and the wait for the retry is measured from that later
    // moment.
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 1 && !net->MyComError.empty(); }));
    // Brackets the interval: nothing may be sent within 2.8 seconds, and the retry must be through
    // within the next 0.5, so a delay of 3 passes while 2.5 or 3.5 would not.
    RunFor(2.8f);
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 0.5f));
    EXPECT_EQ(server.requestCount(), 2u);
}

// The first reply has status 200 and is valid JSON, yet it must be treated like a failure. The
// message keeps the body after "@" and adds the reason after "&", where the HTTP 500 case has
// nothing.
TEST_F(VoiceRequestTest, AReplyWithoutAScoreIsAFailedAttemptNeverAScore) {
    std::atomic<int> n{0};
    server.Post("/api/ERS", [&](const auto&, httplib::Response& res) {
        res.set_content(n++ == 0 ? R"({"Id":"x","WordScores":[]})" : kScored, "application/json");
    });
    net->SendNewVoice("apple", owner, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !net->MyComErrorMsg.empty(); }));
    EXPECT_EQ(
        net->MyComErrorMsg[0],
        R"(NetNewVoiceResult@{"Id":"x","WordScores":[]}&reply is not a VoiceResult with a Score)");
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    EXPECT_EQ(calls, apptest::CallLog{Called()});
    EXPECT_TRUE(net->MyComErrorMsg.empty());
}

TEST_F(VoiceRequestTest, AnUnreadableRecordingIsReadAgainAndNoEmptyBodyIsPosted) {
    Service(0);
    std::filesystem::remove(RecordingFilePath());
    net->SendNewVoice("apple", owner, nullptr, nullptr);
    // The first attempt has now failed on the absent file, so the next one, about three seconds
    // later, will meet the empty file.
    ASSERT_TRUE(RunUntil([&] { return !net->MyComError.empty(); }));
    WriteTake("");  // an empty file is no recording either
    // Just longer than the retry interval, so one attempt falls into this time. It must neither
    // post nor add a second error.
    RunFor(3.2f);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(net->MyComErrorMsg.size(), 1u);
    WriteTake(kTake);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 4));
    // The only request is the one with the full take; the failed readings never reached the
    // server.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().body, kTake);
    EXPECT_EQ(calls, apptest::CallLog{Called()});
    EXPECT_TRUE(net->MyComError.empty());
}

TEST_F(VoiceRequestTest, AnOwnerGoneWhileItRetriedIsNotCalled) {
    Service(1);
    net->SendNewVoice("apple", owner, nullptr, nullptr);
    // The owner is destroyed only after the first failure is listed, so it is gone during the wait
    // for the retry. The request still runs to its end, clears its error and skips the call.
    ASSERT_TRUE(RunUntil([&] { return !net->MyComError.empty(); }));
    engine::Destroy(owner->gameObject());
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(net->MyComError.empty());
}

TEST_F(VoiceRequestTest, TheOwnerInAnySlotIsCalled) {
    Service(0);
    // The other tests pass the owner in the first slot. Here it is in the last, so the empty slots
    // before it must be passed over without ending the search.
    net->SendNewVoice("apple", nullptr, nullptr, owner);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    EXPECT_EQ(calls, apptest::CallLog{Called()});
}
