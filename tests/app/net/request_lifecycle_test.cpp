/*
 * Drives the app's network layer against a local HTTP server and follows a request from start to
 * finish: counted in DefNum, sent, answered or retried, handed to its caller, then removed. The
 * fixture starts the app at the login scene and borrows the net and banner components from the
 * TopNetCtrl object, so the tests act on the same objects the app uses. Replies have to be
 * registered before the call that needs them, and nothing advances until frames are run through
 * Frames, RunFor or RunUntil. The DefNum count ties the parts together: requests raise it, and the
 * banner and loading overlay are checked against it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/core/sys_value.h"
#include "app/net/data_loading.h"
#include "app/net/net_center.h"
#include "app/net/net_message.h"
#include "app/net/net_request.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "tests/app/support/app_fixture.h"

using namespace app;

namespace {

// Stands in for the content check: records each call and the request count at that moment.
struct CheckCaller : engine::Component, FileCheckCaller {
    std::vector<int> defNumAtFileList;
    int otherData = 0;
    // Must be set before a request is made with this caller, because GetFileListSuccess
    // dereferences it. SetUp does so right after adding the component.
    NetCenter* net = nullptr;
    void GetFileListSuccess() override { defNumAtFileList.push_back(net->DefNum); }
    void GetOtherDataSuccess() override { ++otherData; }
};

constexpr const char* kFileList =
    R"({"result":"success","product_id":"p","app_version":"1.0","data":[{"file":"a.png","byte_size":12}]})";
constexpr const char* kExpired = R"({"result":"fail","error":{"type":"TOKEN_EXPIRED","message":"old"}})";

struct RequestLifecycleTest : apptest::AppFixture {
    NetCenter* net = nullptr;
    NetMessage* banner = nullptr;
    CheckCaller* caller = nullptr;
    void SetUp() override {
        StartToLogin();
        auto* top = engine->Find("TopNetCtrl");
        net = top->GetComponent<NetCenter>();
        banner = top->GetComponent<NetMessage>();
        // The engine object owns the component and the fixture keeps a plain pointer, so a test
        // that destroys the object must not use caller afterwards.
        caller = &engine->CreateObject("Caller").AddComponent<CheckCaller>();
        caller->net = net;
        SysValue::myToken = "tok-1";
    }
    std::string BannerText() const { return banner->errorMessage->text; }
};

}  // namespace

TEST_F(RequestLifecycleTest, SuccessStoresTheRecordAndCallsBackBeforeTheCountDrops) {
    Reply("media/all", 200, kFileList);
    net->GetFileList(caller);
    // The count rises inside GetFileList itself, before a single frame has run.
    EXPECT_EQ(net->DefNum, 1);
    Frames(1);
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    // A recorded 1 means the callback ran while its own request was still counted. Had the count
    // dropped first, the list would hold 0.
    EXPECT_EQ(caller->defNumAtFileList, std::vector<int>{1});
    ASSERT_EQ(SysValue::Myfile->data.size(), 1u);
    EXPECT_EQ(SysValue::Myfile->data[0].byte_size, 12);
    auto req = server.lastRequest();
    EXPECT_EQ(req.path, "/api/orvela/media/all");
    EXPECT_EQ(req.fieldNames(), (std::vector<std::string>{"token", "device"}));
    EXPECT_EQ(req.fieldValue("token"), "tok-1");
    EXPECT_EQ(req.fieldValue("device"), "android");
    // The finished request component is looked for one frame after the count reached zero, which
    // leaves the engine a frame to remove it.
    Frames(1);
    const auto& parts = engine->Find("TopNetCtrl")->components();
    EXPECT_TRUE(std::none_of(parts.begin(), parts.end(), [](const auto& c) {
        return dynamic_cast<NetRequest*>(c.get()) != nullptr;
    }));  // the request object is gone
}

TEST_F(RequestLifecycleTest, RetriesEveryThreeSecondsWithTheSameFormAndClearsItsFailure) {
    // Atomic because the handler runs on a thread of the HTTP server while the test body runs on
    // its own.
    std::atomic<int> calls{0};
    server.Post("/api/orvela/media/all", [&](const auto&, httplib::Response& res) {
        int n = ++calls;
        // Attempt 1 gets 500, attempt 2 gets 503, and attempt 3 keeps the default status and
        // receives the file list.
        if (n <= 2)
            res.status = n == 1 ? 500 : 503;
        res.set_content(n <= 2 ? "" : kFileList, "application/json");
    });
    net->MyComErrorMsg.push_back("older failure");
    net->GetFileList(caller);
    SysValue::myToken = "tok-2";  // a retry still sends the token read at the first attempt
    std::vector<float> seenAt;
    ASSERT_TRUE(RunUntil([&] {
        // Adds at most one entry per frame, the engine time at which a new request was first
        // noticed. The times are therefore only as exact as a frame, hence the 0.1 second
        // tolerance below.
        if (server.requestCount() > seenAt.size()) seenAt.push_back(engine->time());
        return net->DefNum == 0;
    }, 10));
    // An assert rather than an expect, since the lines below index the third request.
    ASSERT_EQ(server.requestCount(), 3u);
    EXPECT_NEAR(seenAt[1] - seenAt[0], 3.0f, 0.1f);
    EXPECT_NEAR(seenAt[2] - seenAt[1], 3.0f, 0.1f);
    auto reqs = server.requests();
    EXPECT_EQ(reqs[0].body, reqs[2].body);
    EXPECT_EQ(reqs[2].fieldValue("token"), "tok-1");
    // The request takes back its own failure once it succeeds but leaves the entry that was there
    // before it.
    EXPECT_EQ(net->MyComErrorMsg, std::vector<std::string>{"older failure"});
    EXPECT_TRUE(net->MyComError.empty());
    EXPECT_EQ(caller->defNumAtFileList.size(), 1u);
}

TEST_F(RequestLifecycleTest, AFailureIsRecordedOnceWithItsMessage) {
    Reply("media/all", 500, R"({"error":{"type":"DATA_NOT_FOUND"}})");
    net->GetFileList(caller);
    RunFor(7);  // three attempts
    EXPECT_GE(server.requestCount(), 3u);
    ASSERT_EQ(net->MyComErrorMsg.size(), 1u);
    // An entry is the request's class name, an @, the raw reply body and a closing &. Three failed
    // attempts still leave one such entry.
    EXPECT_EQ(net->MyComErrorMsg[0], R"(NetFileList@{"error":{"type":"DATA_NOT_FOUND"}}&)");
    EXPECT_EQ(net->MyComError.size(), 1u);
    // A failing request stays counted between attempts, so the count reads 1 and not 0 or 3.
    EXPECT_EQ(net->DefNum, 1);
}

TEST_F(RequestLifecycleTest, RepliesThatAreNotRecordsAreRetriedNeverStored) {
    struct Case {
        int status;
        const char* body;
    } cases[] = {{200, "<html>proxy page</html>"}, {200, "[1,2]"}, {502, "not json"}, {404, ""}};
    for (const auto& c : cases) {
        server.ClearRequests();
        Reply("media/all", c.status, c.body);
        // Emptied for each case so that the check below can only see what this case's reply
        // stored.
        SysValue::Myfile = api::FileList{};
        net->GetFileList(caller);
        // With three seconds between attempts, 3.5 seconds hold exactly two: one at 0 and one at
        // 3.
        RunFor(3.5f);
        EXPECT_EQ(server.requestCount(), 2u) << c.body;
        EXPECT_TRUE(SysValue::Myfile->data.empty());
        EXPECT_FALSE(net->isExpire);
        // The request would go on retrying and be counted in the next case, so it is dropped here
        // and a frame is run before the server's list is cleared.
        net->CleanComponent();
        Frames(1);
    }
    EXPECT_TRUE(caller->defNumAtFileList.empty());
}

TEST_F(RequestLifecycleTest, ExpiryStopsTheRequestsKeepsTheCountAndShowsTheBannerOnce) {
    Reply("media/all", 401, kExpired);
    Reply("map/all", 401, kExpired);
    net->GetFileList(caller);
    net->GetMapList(caller);
    RunFor(1);
    EXPECT_TRUE(net->isExpire);
    EXPECT_EQ(net->DefNum, 2);
    EXPECT_EQ(BannerText(), "重複登入，請重新登入帳號");  // once per frame, not once per request
    EXPECT_TRUE(engine->Find("NetMessageRoot") != nullptr);
    // Long enough for two more attempts per request at the three-second spacing, so the total
    // staying at 2 shows that expiry ended them.
    RunFor(7);
    EXPECT_EQ(server.requestCount(), 2u);  // no retries
    EXPECT_TRUE(net->MyComError.empty());
}

TEST_F(RequestLifecycleTest, BackHomeDeletesTheTokenFileClearsEverythingAndLoadsLogin) {
    Reply("media/all", 401, kExpired);
    std::ofstream(SysValue::locPath + "userToken") << "x\n";
    net->GetFileList(caller);
    RunFor(0.5f);
    ASSERT_TRUE(net->isExpire);
    engine->Destroy(caller->gameObject());
    engine->CreateObject("Marker");  // a login-scene object, gone after the reload
    ASSERT_EQ(engine->Find("NetMessageBackHome")->GetComponent<engine::Button>()->Press(), true);
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(SysValue::locPath + "userToken"));
    EXPECT_FALSE(net->isExpire);
    EXPECT_EQ(net->DefNum, 0);
    EXPECT_EQ(engine->Find("Marker"), nullptr);
    EXPECT_EQ(engine->activeScene(), kLoginScene);
    // Longer than the three-second retry delay: a request that had survived the reload would show
    // up as a second one.
    RunFor(4);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(engine->Find("NetMessageRoot"), nullptr);  // nothing to report any more
}

TEST_F(RequestLifecycleTest, BannerReportsOfflineAndSlowRequestsThenHides) {
    std::atomic<bool> newsUp{false};
    server.Post("/api/orvela/news/all", [&](const auto&, httplib::Response& res) {
        if (newsUp) res.set_content(R"({"result":"success","data":[]})", "application/json");
        else res.status = 500;
    });
    Reply("extention/all", 500, "");
    engine::Application::State().reachability = engine::NetworkReachability::NotReachable;
    Frames(1);
    EXPECT_EQ(BannerText(), "請啟用行動數據或無線網路");
    engine::Application::State().reachability = engine::NetworkReachability::ReachableViaLocalArea;
    Frames(1);
    EXPECT_EQ(engine->Find("NetMessageRoot"), nullptr);

    // Two requests one after the other, the count never touching zero in between.
    net->GetNewsList(nullptr, nullptr);
    // The news request fails at 0, 3 and so on up to 18 seconds, and is still waiting when the
    // second request joins it at 19.
    RunFor(19);
    net->GetExtList(nullptr);
    newsUp = true;
    // The news retry at about 21 seconds succeeds and leaves only the other request counted at
    // 22.5.
    RunFor(3.5f);
    EXPECT_EQ(net->DefNum, 1);
    // At 29.5 seconds the banner is still hidden, and one second later it shows. The wait runs
    // from when the count left zero, not from the start of the request that remains, which is only
    // about 11 seconds old.
    RunFor(7);
    EXPECT_EQ(engine->Find("NetMessageRoot"), nullptr);
    RunFor(1);
    EXPECT_EQ(BannerText(), "網路連接異常請稍後再試");
    net->CleanComponent();
    Frames(1);
    EXPECT_EQ(engine->Find("NetMessageRoot"), nullptr);
    EXPECT_EQ(banner->waitTime, 30.0f);
}

TEST_F(RequestLifecycleTest, LoadingOverlayShowsWhileRequestsAreInFlight) {
    Reply("media/all", 200, kFileList);
    auto* overlay = engine->Find("DataLoading")->GetComponent<DataLoading>();
    EXPECT_FALSE(overlay->isShow);
    net->GetFileList(caller);
    Frames(1);
    EXPECT_NE(engine->Find("DataLoadingRoot"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    Frames(1);
    EXPECT_EQ(engine->Find("DataLoadingRoot"), nullptr);
    // One show and one hide in the history prove that the animation was not started again on each
    // frame in between.
    EXPECT_EQ(overlay->MyLoadingAni->history(), (std::vector<std::string>{"DataLoadingShow", "DataLoadingHide"}));
}

TEST_F(RequestLifecycleTest, RunCodesAreTenCharactersWithoutZero) {
    // The code is random, so 200 draws give 2000 characters to check. A zero fails because the
    // digit range starts at 1.
    for (int i = 0; i < 200; ++i) {
        net->SetCode();
        ASSERT_EQ(net->random_code.size(), 10u);
        for (char ch : net->random_code)
            ASSERT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '1' && ch <= '9')) << net->random_code;
    }
}
