// The result uploads against a loopback server that records the raw forms.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "app/net/result_outbox.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/app/support/app_fixture.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/support/fixed_clock.h"

using namespace app;

namespace {

using apptest::CallLog;
using apptest::Fields;

// Stand-ins for the screens that send results: each call, with the score it was handed, goes
// into one shared list.
struct Screen : apptest::CallerStub {
    void Called(const std::string& what, const api::ApiFeedback& reply) {
        // Appends the score to the name, so a reply with score 3 is logged as
        // "ARGameCtrl.GameSuccess 3" and one comparison covers both who was called and what they
        // got.
        CallerStub::Called(what + " " + reply.data.score);
    }
};
struct DictionaryScreen : Screen, StarResultCaller {
    void GetStarResult(const api::ApiFeedback& r) override {
        Called("VocListCtrl.GetStarResult", r);
    }
    // Goes to the base Called directly, as a failure has no reply and so no score to append.
    void StarResultFailed() override { CallerStub::Called("VocListCtrl.StarResultFailed"); }
};
struct GameScreen : Screen, CourseResultCaller {
    void GameSuccess(const api::ApiFeedback& r) override { Called("ARGameCtrl.GameSuccess", r); }
};
struct MissionScreen : Screen, CourseResultCaller {
    void GameSuccess(const api::ApiFeedback& r) override { Called("MissionCtrl.GameSuccess", r); }
};
struct Screens {
    DictionaryScreen* dictionary;
    GameScreen* game;
    MissionScreen* mission;
};

constexpr const char* kToken = "tok-up";
constexpr const char* kRunCode = "abc123defg";
constexpr const char* kCreateTime = "2024-03-05 07:08:09Z";
// The same moment as kCreateTime without its trailing Z, which is the form the server must
// receive.
constexpr const char* kFormTime = "2024-03-05 07:08:09";
constexpr const char* kVoiceReply =
    R"({"Id":"v1","AudioUrl":"","ImageUrl":"","Score":87.5,"WordScores":[80.0,95.0]})";
// The length 16 is given because the literal contains zero bytes: without it the string would end
// after the fifth character. Four letters, the byte 0x24, three zeros and the eight characters of
// "WAVEfmt " make 16.
const std::string kRecording = std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + "first take";
constexpr const char* kFile = "<file>";  // where a file part stands in a list of fields

Fields FieldsOf(const testsupport::ReceivedRequest& r) {
    return apptest::FieldsOf(r, kFile);
}

// Fills in both a question id and a pin id whatever the mode, so the posted form shows which of
// the two the mode selects.
api::SendSingle Single(int mode) {
    api::SendSingle s;
    s.mode = mode;
    s.point_id = 11;
    s.question_id = 301;
    s.pin_id = 902;
    s.create_time = kCreateTime;
    s.score = 87.5f;
    s.score_source_data = kVoiceReply;
    return s;
}

api::SendCourse Course(int mode) {
    api::SendCourse c;
    c.mode = mode;
    c.point_id = 11;
    c.course_id = 21;
    c.cost_time = 12.25f;
    c.create_time = kCreateTime;
    // The seven counts all differ, so two swapped fields cannot go unnoticed. One is 0 to check
    // that a zero is still posted.
    c.count_correct_pair = 3;
    c.count_wrong_pair = 2;
    c.count_wrong_discover_choice = 1;
    c.count_wrong_discover_recording = 4;
    c.count_wrong_discover_text = 0;
    c.count_wrong_discover_sentence = 5;
    c.count_wrong_discover_spell = 6;
    return c;
}

// One upload: how it is sent, where it must go, the fields it must post in order, and whom
// it calls back.
struct UploadCase {
    const char* name;
    const char* endpoint;  // under api/orvela/exam/
    // Takes the net center and screens as arguments because the cases are built when the tests are
    // registered, before a fixture exists. For the same reason these lambdas capture nothing.
    std::function<void(NetCenter&, const Screens&)> send;
    Fields fields;
    CallLog callbacks;
};

// GoogleTest finds this by its name and argument type and prints the case name in messages instead
// of the raw bytes of the struct.
void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

// Single results share these four fields, and the third names the item: question_id for words and
// targets, pin_id for a panorama pin.
Fields Head(const char* itemField, const char* itemValue) {
    return {
        {"token", kToken}, {"point_id", "11"}, {itemField, itemValue}, {"create_time", kFormTime}};
}

Fields CourseHead() {
    return {{"token", kToken},
            {"point_id", "11"},
            {"course_id", "21"},
            {"cost_time", "12.25"},
            {"create_time", kFormTime}};
}

// Takes head by value, so the caller's list stays as it was. The tail goes after it because the
// order of fields is part of what is compared.
Fields Plus(Fields head, const Fields& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const std::vector<UploadCase>& Cases() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<UploadCase> cases = {
        {"DictionaryWord",
         "send_single_test_result",
         [](NetCenter& n, const Screens& s) { n.DoSendSingle(Single(1), s.dictionary); },
         Plus(Head("question_id", "301"), {{"score", "87.5"},
                                           {"score_source_data", kVoiceReply},
                                           {"answer_recording_audio", kFile}}),
         {"VocListCtrl.GetStarResult 3"}},
        {"ArTargetVideoNotWatched",
         "send_single_test_result",
         [](NetCenter& n, const Screens&) { n.DoSendSingle(Single(2), nullptr); },
         Head("question_id", "301"),
         {}},
        {"ArTargetVideoWatched",
         "send_single_test_result",
         [](NetCenter& n, const Screens&) {
             // Differs from the case before it in this flag alone. When set it adds is_watch_video
             // with the text "True", and when not set the field is left out rather than sent as
             // false.
             auto s = Single(2);
             s.is_watch_video = true;
             n.DoSendSingle(s, nullptr);
         },
         Plus(Head("question_id", "301"), {{"is_watch_video", "True"}}),
         {}},
        {"PanoramaPin",
         "send_single_test_result",
         [](NetCenter& n, const Screens&) { n.DoSendSingle(Single(5), nullptr); },
         Head("pin_id", "902"),
         {}},
        {"MatchingGameCourse",
         "send_course_test_result",
         [](NetCenter& n, const Screens& s) { n.DoSendCourse(Course(3), s.game, nullptr); },
         Plus(CourseHead(), {{"count_correct_pair", "3"}, {"count_wrong_pair", "2"}}),
         {"ARGameCtrl.GameSuccess 3"}},
        {"MissionCourse",
         "send_course_test_result",
         [](NetCenter& n, const Screens& s) { n.DoSendCourse(Course(4), nullptr, s.mission); },
         Plus(CourseHead(), {{"count_wrong_discover_choice", "1"},
                             {"count_wrong_discover_recording", "4"},
                             {"count_wrong_discover_text", "0"},
                             {"count_wrong_discover_sentence", "5"},
                             {"count_wrong_discover_spell", "6"}}),
         {"MissionCtrl.GameSuccess 3"}},
        {"DictionaryCourse",
         "send_course_test_result",
         [](NetCenter& n, const Screens&) { n.DoSendCourse(Course(1), nullptr, nullptr); },
         Plus(CourseHead(), {{"random_code", kRunCode}}),
         {}},
        {"ArMultimediaCourse",
         "send_course_test_result",
         [](NetCenter& n, const Screens&) { n.DoSendCourse(Course(2), nullptr, nullptr); },
         Plus(CourseHead(), {{"random_code", kRunCode}}),
         {}},
        {"PanoramaCourse",
         "send_course_test_result",
         [](NetCenter& n, const Screens&) { n.DoSendCourse(Course(5), nullptr, nullptr); },
         Plus(CourseHead(), {{"random_code", kRunCode}}),
         {}},
        {"CourseOfUnknownMode",
         "send_course_test_result",
         [](NetCenter& n, const Screens& s) { n.DoSendCourse(Course(9), s.game, s.mission); },
         CourseHead(),
         {"ARGameCtrl.GameSuccess 3", "MissionCtrl.GameSuccess 3"}},
        {"TimeCount",
         "keep_counting",
         [](NetCenter& n, const Screens&) {
             // A time count has no mode and no screen to call back. It posts the same head as a
             // course result and then the run code.
             api::SendCount c;
             c.point_id = 11;
             c.course_id = 21;
             c.cost_time = 12.25f;
             c.create_time = kCreateTime;
             n.DoSendCount(c);
         },
         Plus(CourseHead(), {{"random_code", kRunCode}}),
         {}},
    };
    return cases;
}

// The score here is the 3 that the expected callbacks end with. It is text in the JSON, not a
// number.
constexpr const char* kScored =
    R"({"result":"success","data":{"school_id":1,"token":"","score":"3"}})";
constexpr const char* kRefusal =
    R"({"result":"error","error":{"type":"MISSING_PARAM","message":"x"}})";

struct UploadTest : apptest::RequestFixture {
    Screens screens{};

    void SetUp() override {
        // Has to run first, since the lines after it use the engine and net that it prepares.
        RequestFixture::SetUp();
        engine::GameObject& o = engine->CreateObject("Screens");
        // The three values fill Screens in the order its members are declared. All three screens
        // sit on one object but can be destroyed one by one.
        screens = {&Add<DictionaryScreen>(o), &Add<GameScreen>(o), &Add<MissionScreen>(o)};
        SysValue::myToken = kToken;
        // Fixed so that the posted random_code can be compared with a constant.
        net->random_code = kRunCode;
        WriteRecording(kRecording);
    }

    static void WriteRecording(const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and a request started next reads it whole. Binary mode keeps line-end translation away
        // from the bytes.
        std::ofstream(RecordingFilePath(), std::ios::binary) << bytes;
    }
};

struct UploadFormTest : UploadTest, ::testing::WithParamInterface<UploadCase> {};

}  // namespace

TEST_P(UploadFormTest, PostsItsFieldsInOrderAndHandsTheReplyToTheScreen) {
    const auto& c = GetParam();
    Reply(std::string("exam/") + c.endpoint, 200, kScored);
    // Counted before sending, as a baseline, so that the last check can tell whether the upload
    // left something behind.
    size_t fixedParts = RequestObjects();
    c.send(*net, screens);
    EXPECT_EQ(net->DefNum, 1);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    ASSERT_EQ(server.requestCount(), 1u);
    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, std::string("/api/orvela/exam/") + c.endpoint);
    // Compares names, values and order at once, and an extra field fails it as well. The recording
    // appears as the kFile mark and its bytes are checked separately below.
    EXPECT_EQ(FieldsOf(req), c.fields);
    EXPECT_EQ(calls, c.callbacks);
    // Only a form with the recording is a multipart form.
    bool withRecording = req.field("answer_recording_audio") != nullptr;
    EXPECT_EQ(req.header("Content-Type").starts_with("multipart/form-data"), withRecording);
    if (withRecording) {
        const auto* file = req.field("answer_recording_audio");
        EXPECT_EQ(file->value, kRecording);
        EXPECT_EQ(file->fileName, "myfile.wav");
        EXPECT_EQ(file->contentType, "audio/wav");
    }
    Frames(2);
    EXPECT_EQ(RequestObjects(), fixedParts);
}

TEST_P(UploadFormTest, AfterAFailureTheRetryPostsTheSameFormAndCallsBackOnce) {
    const auto& c = GetParam();
    std::atomic<int> attempts{0};
    server.Post(std::string("/api/orvela/exam/") + c.endpoint,
                [&](const auto&, httplib::Response& res) {
                    // Only the first attempt is refused. The counter is atomic because the handler
                    // runs on a server thread.
                    bool fail = ++attempts == 1;
                    res.status = fail ? 400 : 200;
                    res.set_content(fail ? kRefusal : kScored, "application/json");
                });
    c.send(*net, screens);
    // Once the server has the first request its form must have been built, so the changes below
    // can only affect a form that is wrongly built again.
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 1; }));
    // What changes after the form was built reaches no retry: token, run code, recording.
    SysValue::myToken = "tok-later";
    net->random_code = "zzzzzzzzzz";
    WriteRecording("a later take");
    // Enough for the refusal to come back, but short of the three-second retry delay, so the
    // checks below see the state between two attempts.
    RunFor(1);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(net->MyComErrorMsg.size(), 1u);
    // Kept in the outbox as it was posted, less the token, until the server has acknowledged it.
    auto& outbox = *ResultOutbox::Of(*engine->Find("TopNetCtrl"));
    auto kept = outbox.store().List();
    ASSERT_EQ(kept.size(), 1u);
    Fields keptFields;
    for (const auto& f : kept[0].form.fields())
        keptFields.emplace_back(f.name, f.binary ? kFile : f.value);
    Fields withoutToken = c.fields;
    // The token is the first field in both heads. Its value is blanked but its name stays, because
    // the kept form still has a token field in first place.
    withoutToken[0].second = "";
    EXPECT_EQ(keptFields, withoutToken);
    // Compares against the full fields with the first token, so a retry carrying "tok-later" or
    // the new run code would fail.
    ExpectThroughOnRetryWithTheSameForm(c.fields, c.callbacks, kFile);
    auto reqs = server.requests();
    // Both attempts must carry the key stored with the kept result, which lets a server recognise
    // the second as a repeat of the first and not as a new result.
    EXPECT_EQ(reqs.at(0).header("Idempotency-Key"), kept[0].key);
    EXPECT_EQ(reqs.at(1).header("Idempotency-Key"), kept[0].key);
    EXPECT_TRUE(outbox.store().List().empty());
}

// The case name becomes the last part of the test name, for example
// AllUploads/UploadFormTest.(test)/MissionCourse. GoogleTest needs these names to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(AllUploads, UploadFormTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UploadTest, EachUploadRecordsItsFailureUnderItsOwnClassName) {
    Reply("exam/send_single_test_result", 400, kRefusal);
    Reply("exam/send_course_test_result", 400, kRefusal);
    Reply("exam/keep_counting", 400, kRefusal);
    net->DoSendSingle(Single(5), nullptr);
    net->DoSendCourse(Course(3), nullptr, nullptr);
    net->DoSendCount(api::SendCount{});
    RunFor(1);
    auto messages = net->MyComErrorMsg;  // the replies may come in any order
    // Sorting gives a fixed order to compare with: NetSendCount comes before NetSendCourse because
    // n sorts before r, and NetSendSingle is last.
    std::sort(messages.begin(), messages.end());
    std::string tail = std::string("@") + kRefusal + "&";
    EXPECT_EQ(messages, (std::vector<std::string>{"NetSendCount" + tail, "NetSendCourse" + tail,
                                                  "NetSendSingle" + tail}));
    // Refused uploads stay counted while they wait for their retry, so all three are still in the
    // count.
    EXPECT_EQ(net->DefNum, 3);
    // Each result has a random key of its own, a version-4 UUID.
    std::set<std::string> keys;
    for (const auto& req : server.requests()) {
        EXPECT_TRUE(
            std::regex_match(req.header("Idempotency-Key"),
                             std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                        "[0-9a-f]{12}")))
            << req.header("Idempotency-Key");
        keys.insert(req.header("Idempotency-Key"));
    }
    // The set drops duplicates, so a size of 3 means that no two results shared a key.
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(UploadTest, AScreenClosedWhileItsResultIsInFlightIsNotCalledBack) {
    Reply("exam/send_course_test_result", 200, kScored);
    Reply("exam/send_single_test_result", 200, kScored);
    net->DoSendCourse(Course(3), screens.game, screens.mission);
    net->DoSendSingle(Single(1), screens.dictionary);
    // Destroyed before a frame has run, so the replies can only arrive after the two screens are
    // gone. The mission screen is left alive to show that the same reply still reaches a screen
    // that is open.
    engine->Destroy(*screens.game);
    engine->Destroy(*screens.dictionary);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    EXPECT_EQ(server.requestCount(), 2u);  // the results themselves still reach the server
    EXPECT_EQ(calls, CallLog{"MissionCtrl.GameSuccess 3"});
}

TEST_F(UploadTest, ASpokenAnswerWhoseRecordingCannotBeReadIsNotSentAndItsScreenIsTold) {
    std::filesystem::remove(RecordingFilePath());
    net->DoSendSingle(Single(1), screens.dictionary);
    // The upload is counted although it will never be sent, and the count must fall back to zero
    // by itself or the app would seem to be loading for good.
    EXPECT_EQ(net->DefNum, 1);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    // Runs past the three-second retry delay, so an attempt made later would be caught too.
    RunFor(4);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(calls, CallLog{"VocListCtrl.StarResultFailed"});
    EXPECT_TRUE(net->MyComErrorMsg.empty());
    EXPECT_TRUE(engine::Debug::Contains("spoken answer not sent, its recording is unreadable: " +
                                        RecordingFilePath()));
}

TEST_F(UploadTest, AFieldThatIsNoUtf8IsKeptAndSentAgainByteForByte) {
    // The refusal keeps the result in the outbox, where the test can read it back. An accepted one
    // would be removed.
    Reply("exam/send_single_test_result", 400, kRefusal);
    auto spoken = Single(1);
    // The bytes ff and fe never occur in UTF-8 and 80 cannot start a character, so storing the
    // field as plain JSON text would fail or change it.
    spoken.score_source_data = std::string("{\"Id\":\"\xff\xfe\x80\"}");
    net->DoSendSingle(spoken, nullptr);
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 1; }));
    auto& store = ResultOutbox::Of(*engine->Find("TopNetCtrl"))->store();
    auto kept = store.List();
    ASSERT_EQ(kept.size(), 1u);
    // Loads the entry again by its name, so the comparison covers the way back out of the store as
    // well as the listing.
    auto read = store.Load(kept[0].name);
    ASSERT_TRUE(read);
    // Index 5 is the sixth field of a spoken answer: token, point_id, question_id, create_time,
    // score, score_source_data.
    EXPECT_EQ(read->form.fields().at(5).value, spoken.score_source_data);
    EXPECT_EQ(server.lastRequest().fieldValue("score_source_data"), spoken.score_source_data);
}

TEST_F(UploadTest, ATimeCountCarriesTheFullIntervalWhateverTheFrameTiming) {
    Reply("exam/keep_counting", 200, R"({"result":"success"})");
    apptest::FixLocalTime(2025, 12, 31, 23, 4, 5);
    // Uneven frames that add up to a little more than the interval, as a phone's would.
    float counted = 0;
    // The frames add up to about 10.086 seconds, just past the ten-second interval, with the last
    // one crossing it.
    for (float frame : {0.37f, 1.9f, 0.016f, 3.3f, 2.2f, 0.9f, 1.4f}) {
        backend->options().fixedDelta = frame;
        Frames(1);
        counted += frame;
    }
    backend->options().fixedDelta = 0;
    ASSERT_GE(counted, SysValue::counttime);
    // Guards the test itself: if the frames added up to exactly the interval, posting the measured
    // time would pass as well.
    ASSERT_NE(counted, SysValue::counttime);
    net->DoSendCount(TimeCountRecord(11, 21));
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    auto req = server.lastRequest();
    // The form carries the nominal interval and not the 10.086 seconds that went by. A whole
    // number of seconds is written without a decimal part, unlike the 12.25 used in the cases
    // above.
    EXPECT_EQ(req.fieldValue("cost_time"), "10");
    EXPECT_EQ(req.fieldValue("create_time"), "2025-12-31 23:04:05");
    EXPECT_EQ(req.fieldValue("point_id"), "11");
    EXPECT_EQ(req.fieldValue("course_id"), "21");
}
