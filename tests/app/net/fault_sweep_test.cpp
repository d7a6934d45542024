// Fault sweeps: every kind of request in flight at once against a server that misbehaves in one
// way, then behaves again. Whatever the fault, nothing crashes, the loading overlay and the slow
// network banner show as they should, every request is through once the server answers, and
// every upload reaches it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/records_json.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_message.h"
#include "app/net/net_uploads.h"
#include "engine/core/engine.h"
#include "engine/web/web_system.h"
#include "tests/app/support/caller_stubs.h"

using namespace app;

namespace {

using apptest::CallLog;

enum class Fault { Refused, ServerError, ResetMidBody, Stall, Drip, NotJson, HugeBody };

struct FaultCase {
    const char* name;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kGood =
    R"({"result":"success","data":{"school_id":1,"token":"tok-good","score":"3"}})";
constexpr const char* kSlowBanner = "網路連接異常請稍後再試";
// The app gives up on a transfer without progress after kAppStall; the server stalls longer.
constexpr double kAppStall = 0.5;
constexpr auto kServerStall = std::chrono::seconds(3);

// A reply of valid JSON a little over the cap on replies.
const std::string& HugeReply() {
    static const std::string reply = R"({"result":"success","data":{"score":"3","pad":")" +
                                     std::string(api::kMaxJsonBytes, 'x') + "\"}}";
    return reply;
}

// One stand-in for every screen that asks the server for something.
struct Screens : apptest::CallerStub,
                 FileCheckCaller,
                 NewsCaller,
                 PointListCaller,
                 AllRecordCaller,
                 StageRecCaller,
                 UserLoginCaller,
                 StarResultCaller,
                 CourseResultCaller {
    void GetFileListSuccess() override { Called("GetFileListSuccess"); }
    void GetOtherDataSuccess() override { Called("GetOtherDataSuccess"); }
    void GenUI() override { Called("GenUI"); }
    void GetSuccess() override { Called("GetSuccess"); }
    void GetData() override { Called("GetData"); }
    void LoginSuccess() override { Called("LoginSuccess"); }
    void LoginFaild(const std::string&) override { Called("LoginFaild"); }
    void GetStarResult(const api::ApiFeedback& r) override {
        Called("GetStarResult " + r.data.score);
    }
    void GameSuccess(const api::ApiFeedback& r) override { Called("GameSuccess " + r.data.score); }
};

// Every request class that follows the common life (failures retried every 3 s), and what it
// calls back once it is through. Each class posts to an endpoint of its own.
struct RequestClass {
    const char* className;
    const char* endpoint;  // under api/orvela/
    enum Role {
        Catalogue,
        Upload,
        UnreadUpload,  // an upload whose reply is not read: any answer of status 2xx is success
    } role;
    bool upload() const { return role != Catalogue; }
    bool readsReply() const { return role != UnreadUpload; }
    std::function<void(NetCenter&, Screens&)> start;
    CallLog callbacks;
};

api::SendSingle SpokenWord() {
    api::SendSingle s;
    s.mode = 1;
    s.point_id = 11;
    s.question_id = 301;
    s.create_time = "2024-03-05 07:08:09Z";
    s.score = 87.5f;
    return s;
}

api::SendCourse GameCourse() {
    api::SendCourse c;
    c.mode = 3;
    c.point_id = 11;
    c.course_id = 21;
    c.create_time = "2024-03-05 07:08:09Z";
    return c;
}

const std::vector<RequestClass>& Classes() {
    static const std::vector<RequestClass> classes = {
        {"NetFileList",
         "media/all",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetFileList(&s); },
         {"GetFileListSuccess"}},
        {"NetNewsList",
         "news/all",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetNewsList(&s, &s); },
         {"GetOtherDataSuccess", "GenUI"}},
        {"NetExtList",
         "extention/all",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetExtList(&s); },
         {"GetOtherDataSuccess"}},
        {"NetMapList",
         "map/all",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetMapList(&s); },
         {"GetOtherDataSuccess"}},
        {"NetAllRecord",
         "record/all",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetAllRecord(&s); },
         {"GetData"}},
        {"NetOneRecord",
         "record/single_point",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens&) { n.GetOneRecord(11); },
         {}},
        {"NetPointList",
         "exam/get_questions",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetPointList(11, &s); },
         {"GetSuccess"}},
        {"NetStageRec",
         "record/stages",
         RequestClass::Catalogue,
         [](NetCenter& n, Screens& s) { n.GetStageRec(21, &s); },
         {"GenUI"}},
        {"NetSendSingle",
         "exam/send_single_test_result",
         RequestClass::Upload,
         [](NetCenter& n, Screens& s) { n.DoSendSingle(SpokenWord(), &s); },
         {"GetStarResult 3"}},
        {"NetSendCourse",
         "exam/send_course_test_result",
         RequestClass::Upload,
         [](NetCenter& n, Screens& s) { n.DoSendCourse(GameCourse(), &s, nullptr); },
         {"GameSuccess 3"}},
        {"NetSendCount",
         "exam/keep_counting",
         RequestClass::UnreadUpload,
         [](NetCenter& n, Screens&) {
             api::SendCount c;
             c.point_id = 11;
             c.course_id = 21;
             c.create_time = "2024-03-05 07:08:09Z";
             n.DoSendCount(c);
         },
         {}},
    };
    return classes;
}

// What the server does to every request while it misbehaves.
void Misbehave(Fault fault, testsupport::LoopbackServer* server, httplib::Response& res) {
    switch (fault) {
        case Fault::Refused:  // never reached: nobody listens
        case Fault::ServerError:
            res.status = 500;
            res.set_content(R"({"result":"error","error":{"type":"SERVER","message":"x"}})",
                            "application/json");
            break;
        case Fault::ResetMidBody:
            // 30 bytes of the 500 promised, then the connection goes.
            res.set_content_provider(500, "application/json",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) sink.write(kGood, 30);
                                         return false;
                                     });
            break;
        case Fault::Stall:
            // 30 bytes, then nothing for longer than the app waits for progress.
            res.set_content_provider(500, "application/json",
                                     [server](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) sink.write(kGood, 30);
                                         server->Stall(kServerStall);
                                         return false;
                                     });
            break;
        case Fault::Drip:
            // The head at once, then a byte of the body every 100 ms, each sooner than the app
            // waits for progress: only the reply's rate counts it out.
            res.set_content_provider(
                500, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return sink.write(kGood + offset % 30, 1);
                });
            break;
        case Fault::NotJson:
            res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
            break;
        case Fault::HugeBody:
            // Chunked, so that only counting the bytes finds it too big; streamed from one copy
            // in a type the server sends uncompressed (compressing it each time costs seconds).
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    const std::string& reply = HugeReply();
                    if (offset >= reply.size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(reply.data() + offset,
                                      std::min<size_t>(reply.size() - offset, 65536));
                });
            break;
    }
}

std::string Sorted(CallLog log) {
    std::sort(log.begin(), log.end());
    std::string text;
    for (const auto& call : log) text += call + "; ";
    return text;
}

struct FaultSweepTest : apptest::RequestFixture, ::testing::WithParamInterface<FaultCase> {
    std::atomic<bool> behaving{false};
    std::unique_ptr<testsupport::LoopbackServer> refusing;  // the server once it listens
    int refusedPort = 0;
    Screens* screens = nullptr;

    void SetUp() override {
        // A refused connection: the app is pointed at a port nobody listens on, until a server
        // starts there.
        if (GetParam().fault == Fault::Refused) {
            refusedPort = testsupport::LoopbackServer::UnusedPort();
            AppSettings::Current().SetServer("http://127.0.0.1:" + std::to_string(refusedPort) +
                                             "/");
        } else {
            Serve(server);
        }
        RequestFixture::SetUp();
        engine->Service<engine::WebSystem>().stallSeconds = kAppStall;
        screens = &Add<Screens>(engine->CreateObject("Screens"));
        SysValue::myToken = "tok-sweep";
        std::ofstream(RecordingFilePath(), std::ios::binary) << "RIFF....WAVEfmt first take";
    }

    // The answers given, by path: whether each arrived whole with status 2xx and whether it was
    // the good one.
    struct Answer {
        std::string path;
        bool ok, good;
    };
    std::mutex answersMutex;
    std::vector<Answer> answers;

    void Serve(testsupport::LoopbackServer& on) {
        on.Post("/api/orvela/.*", [this, &on](const auto& request, httplib::Response& res) {
            const bool good = behaving;
            if (good)
                res.set_content(kGood, "application/json");
            else
                Misbehave(GetParam().fault, &on, res);
            std::lock_guard lock(answersMutex);
            // Of the faults only a body that is not JSON arrives whole with status 200.
            const bool ok = good || GetParam().fault == Fault::NotJson;
            answers.push_back({request.path, ok, good});
        });
    }

    // Answers that delivered the upload as the app sees it: the good reply, or for an upload
    // that does not read its reply, any 2xx.
    long Delivered(const RequestClass& c) {
        std::lock_guard lock(answersMutex);
        return std::count_if(answers.begin(), answers.end(), [&](const Answer& a) {
            return a.path == std::string("/api/orvela/") + c.endpoint &&
                   (a.good || (a.ok && !c.readsReply()));
        });
    }

    // A fault that still answers 2xx is success for a request that does not read its reply.
    bool StaysInFlight(const RequestClass& c) const {
        return c.readsReply() || GetParam().fault != Fault::NotJson;
    }

    void BehaveAgain() {
        behaving = true;
        if (GetParam().fault != Fault::Refused) return;
        refusing = std::make_unique<testsupport::LoopbackServer>(refusedPort);
        Serve(*refusing);
    }

    std::string BannerText() const {
        return engine->Find("TopNetCtrl")->GetComponent<NetMessage>()->errorMessage->text;
    }
};

}  // namespace

TEST_P(FaultSweepTest, EveryRequestIsThroughAndEveryUploadDeliveredOnceTheServerBehaves) {
    CallLog expected;
    int inFlight = 0;
    for (const auto& c : Classes()) {
        c.start(*net, *screens);
        expected.insert(expected.end(), c.callbacks.begin(), c.callbacks.end());
        inFlight += StaysInFlight(c);
    }
    net->DoLogin("pupil", "secret", "", screens, nullptr);

    // A login is asked once: its failure goes to the screen at once.
    ASSERT_TRUE(RunUntil([&] { return calls == CallLog{"LoginFaild"}; }, 5)) << Sorted(calls);
    RunFor(2);
    EXPECT_EQ(net->DefNum, inFlight);
    EXPECT_NE(engine->Find("DataLoadingRoot"), nullptr);
    // Retried without end, each failure recorded once; after 30 s the banner speaks.
    RunFor(29);
    EXPECT_EQ(calls, CallLog{"LoginFaild"});
    EXPECT_EQ(net->DefNum, inFlight);
    std::set<std::string> failed;
    for (const auto& message : net->MyComErrorMsg)
        failed.insert(message.substr(0, message.find('@')));
    EXPECT_EQ(failed.size(), net->MyComErrorMsg.size()) << "a failure recorded twice";
    for (const auto& c : Classes())
        EXPECT_EQ(failed.count(c.className), StaysInFlight(c) ? 1u : 0u) << c.className;
    EXPECT_EQ(BannerText(), kSlowBanner);
    EXPECT_NE(engine->Find("NetMessageRoot"), nullptr);

    BehaveAgain();
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 10)) << net->DefNum << " in flight";
    calls.erase(calls.begin());  // the failed login
    EXPECT_EQ(Sorted(calls), Sorted(expected));
    EXPECT_TRUE(net->MyComErrorMsg.empty());
    for (const auto& c : Classes())
        if (c.upload()) {
            EXPECT_EQ(Delivered(c), 1) << c.className;
        }
    Frames(1);
    EXPECT_EQ(engine->Find("DataLoadingRoot"), nullptr);
    RunFor(1);
    EXPECT_EQ(engine->Find("NetMessageRoot"), nullptr);

    // The pupil tries the login again.
    calls.clear();
    net->DoLogin("pupil", "secret", "", screens, nullptr);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    EXPECT_EQ(calls, CallLog{"LoginSuccess"});
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSweepTest,
                         ::testing::Values(FaultCase{"RefusedConnection", Fault::Refused},
                                           FaultCase{"Http500", Fault::ServerError},
                                           FaultCase{"ResetInMidBody", Fault::ResetMidBody},
                                           FaultCase{"StalledInMidBody", Fault::Stall},
                                           FaultCase{"DrippingBody", Fault::Drip},
                                           FaultCase{"BodyNotJson", Fault::NotJson},
                                           FaultCase{"BodyOverTheCap", Fault::HugeBody}),
                         [](const auto& info) { return std::string(info.param.name); });
