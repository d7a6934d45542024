/*
 * Drives the catalogue requests and the local picture load through NetCenter, with a loopback
 * server on one side and stub screens on the other. A table of cases feeds two parameterised
 * tests: a case starts its request, the reply lands in a SysValue field, and the stubs write their
 * callbacks into the shared call list. The SysValue fields and the token outlive a single test, so
 * the fixture's SetUp puts them into a known state before anything is dispatched. The picture
 * tests build on the same fixture but take their input from files in the content folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "tests/app/support/app_fixture.h"
#include "tests/app/support/caller_stubs.h"

using namespace app;

namespace {

// Stand-ins for the screens that ask: each call goes into one shared list, in call order.
using apptest::CallLog;
using apptest::Fields;
using apptest::FieldsOf;
using Stub = apptest::CallerStub;
// The two callbacks log different names, so a case can tell the file list's answer from that of
// the news, extension and map lists, which share the second one.
struct CheckStub : Stub, FileCheckCaller {
    void GetFileListSuccess() override { Called("FileCheck.GetFileListSuccess"); }
    void GetOtherDataSuccess() override { Called("FileCheck.GetOtherDataSuccess"); }
};
struct NewsStub : Stub, NewsCaller {
    void GenUI() override { Called("NewsCtrl.GenUI"); }
};
struct PointStub : Stub, PointListCaller {
    void GetSuccess() override { Called("LocMenuCtrl.GetSuccess"); }
};
struct RecordStub : Stub, AllRecordCaller {
    void GetData() override { Called("ShowRecCtrl.GetData"); }
};
struct StageStub : Stub, StageRecCaller {
    void GenUI() override { Called("SurLocMenuCtrl.GenUI"); }
};

// Borrowed pointers to components on the "Screens" object. They are passed to each case as an
// argument because the case table is built without a fixture and cannot hold them itself.
struct Callers {
    CheckStub* check;
    NewsStub* news;
    PointStub* point;
    RecordStub* record;
    StageStub* stage;
};

// One catalogue request: how it is dispatched, what it must post where, where its reply goes
// and whom it calls back.
struct CatalogueCase {
    const char* name;
    const char* endpoint;  // under api/orvela/
    std::function<void(NetCenter&, const Callers&)> dispatch;
    // The whole form the server must receive. It is compared for equality, so an extra field fails
    // the test just as a missing one does.
    Fields fields;
    // The "result" of the stored record, or "<none>" when the field holds none.
    std::function<std::string()> stored;
    // Expected calls in order: for NetNewsList the file check comes before the news screen. An
    // empty list means that nobody may be called back.
    CallLog callbacks;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CatalogueCase& c, std::ostream* os) {
    *os << c.name;
}

template <typename R>
std::string ResultOf(const std::optional<R>& field) {
    return field ? field->result : "<none>";
}

constexpr const char* kToken = "tok-cat";

const std::vector<CatalogueCase>& Cases() {
    // The lambdas capture nothing and read SysValue only when called, so one static table can
    // serve all the tests. The ids 42, -7 and 1234567 must arrive as plain decimal text, with the
    // sign kept and no digit grouping.
    static const std::vector<CatalogueCase> cases = {
        {"NetFileList",
         "media/all",
         [](NetCenter& n, const Callers& c) { n.GetFileList(c.check); },
         {{"token", kToken}, {"device", "android"}},
         [] { return ResultOf(SysValue::Myfile); },
         {"FileCheck.GetFileListSuccess"}},
        {"NetNewsList",
         "news/all",
         [](NetCenter& n, const Callers& c) { n.GetNewsList(c.check, c.news); },
         {{"token", kToken}},
         [] { return ResultOf(SysValue::Mynews); },
         {"FileCheck.GetOtherDataSuccess", "NewsCtrl.GenUI"}},
        {"NetNewsListNewsScreenOnly",
         "news/all",
         [](NetCenter& n, const Callers& c) { n.GetNewsList(nullptr, c.news); },
         {{"token", kToken}},
         [] { return ResultOf(SysValue::Mynews); },
         {"NewsCtrl.GenUI"}},
        {"NetNewsListNobodyAsks",
         "news/all",
         [](NetCenter& n, const Callers&) { n.GetNewsList(nullptr, nullptr); },
         {{"token", kToken}},
         [] { return ResultOf(SysValue::Mynews); },
         {}},
        {"NetExtList",
         "extention/all",
         [](NetCenter& n, const Callers& c) { n.GetExtList(c.check); },
         {{"token", kToken}},
         [] { return ResultOf(SysValue::Myext); },
         {"FileCheck.GetOtherDataSuccess"}},
        {"NetMapList",
         "map/all",
         [](NetCenter& n, const Callers& c) { n.GetMapList(c.check); },
         {{"token", kToken}},
         [] { return ResultOf(SysValue::Mymap); },
         {"FileCheck.GetOtherDataSuccess"}},
        {"NetPointList",
         "exam/get_questions",
         [](NetCenter& n, const Callers& c) { n.GetPointList(42, c.point); },
         {{"point_id", "42"}, {"token", kToken}},
         [] { return ResultOf(SysValue::Mypoint); },
         {"LocMenuCtrl.GetSuccess"}},
        {"NetOneRecord",
         "record/single_point",
         [](NetCenter& n, const Callers&) { n.GetOneRecord(-7); },
         {{"point_id", "-7"}, {"token", kToken}},
         [] { return ResultOf(SysValue::Myonerec); },
         {}},
        {"NetAllRecord",
         "record/all",
         [](NetCenter& n, const Callers& c) { n.GetAllRecord(c.record); },
         {{"token", kToken}},
         [] { return ResultOf(SysValue::Myallrec); },
         {"ShowRecCtrl.GetData"}},
        {"NetStageRec",
         "record/stages",
         [](NetCenter& n, const Callers& c) { n.GetStageRec(1234567, c.stage); },
         {{"course_id", "1234567"}, {"token", kToken}},
         [] { return ResultOf(SysValue::Mystagerec); },
         {"SurLocMenuCtrl.GenUI"}},
    };
    return cases;
}

constexpr const char* kReply = R"({"result":"stored","product_id":"p","data":[]})";
constexpr const char* kRefusal =
    R"({"result":"fail","error":{"type":"DATA_NOT_FOUND","message":"none"}})";

struct CatalogueTest : apptest::RequestFixture {
    Callers callers{};

    void SetUp() override {
        RequestFixture::SetUp();
        // The base SetUp has to run first, since the screens are created in its engine.
        engine::GameObject& screens = engine->CreateObject("Screens");
        // Filled by position, so the order here must follow the order of the members in Callers.
        callers = {&Add<CheckStub>(screens), &Add<NewsStub>(screens), &Add<PointStub>(screens),
                   &Add<RecordStub>(screens), &Add<StageStub>(screens)};
        SysValue::myToken = kToken;
        // Every field starts as none, so a stored reply shows.
        SysValue::Myfile.reset();
        SysValue::Mynews.reset();
        SysValue::Myext.reset();
        SysValue::Mymap.reset();
        SysValue::Mypoint.reset();
        SysValue::Myonerec.reset();
        SysValue::Myallrec.reset();
        SysValue::Mystagerec.reset();
    }
};

// The parameter is mixed in here and not in CatalogueTest, so the plain TEST_F tests below can use
// that fixture without a parameter.
struct CatalogueRequestTest : CatalogueTest, ::testing::WithParamInterface<CatalogueCase> {};

}  // namespace

TEST_P(CatalogueRequestTest, PostsItsFieldsStoresItsRecordAndCallsBackOnce) {
    const auto& c = GetParam();
    Reply(c.endpoint, 200, kReply);
    // Request objects alive before the dispatch. The count must be back at this number at the end,
    // which shows that the finished request has left nothing behind.
    size_t fixedParts = RequestObjects();
    c.dispatch(*net, callers);
    // Checked before any frame has run: the request must count as in flight from the moment of the
    // dispatch.
    EXPECT_EQ(net->DefNum, 1);
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    ASSERT_EQ(server.requestCount(), 1u);
    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, std::string("/api/orvela/") + c.endpoint);
    EXPECT_EQ(FieldsOf(req), c.fields);
    EXPECT_EQ(c.stored(), "stored");
    EXPECT_EQ(calls, c.callbacks);
    RunFor(4);  // nothing more happens afterwards
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(calls, c.callbacks);
    EXPECT_EQ(RequestObjects(), fixedParts);
}

TEST_P(CatalogueRequestTest, AfterAFailureTheRetrySendsTheSameFormAndCallsBackOnce) {
    const auto& c = GetParam();
    // Atomic because the handler runs on a server thread. The first attempt gets the 500, and the
    // second and later ones get the good reply.
    std::atomic<int> attempts{0};
    server.Post(std::string("/api/orvela/") + c.endpoint, [&](const auto&, httplib::Response& res) {
        bool fail = ++attempts == 1;
        res.status = fail ? 500 : 200;
        res.set_content(fail ? kRefusal : kReply, "application/json");
    });
    c.dispatch(*net, callers);
    SysValue::myToken = "tok-later";  // the retry still carries the first token
    // Long enough for the first failure to come in, but short of the 3 s retry, so exactly one
    // message is waiting and nothing is stored yet.
    RunFor(1);
    EXPECT_EQ(c.stored(), "<none>");
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(net->MyComErrorMsg.size(), 1u);
    ExpectThroughOnRetryWithTheSameForm(c.fields, c.callbacks);
    EXPECT_EQ(c.stored(), "stored");
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. The three news cases therefore have names of their own.
INSTANTIATE_TEST_SUITE_P(AllCatalogueRequests, CatalogueRequestTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, OnlyTheStageRecordRequestLogsTheReplyBodyOnFailure) {
    Reply("record/stages", 500, kRefusal);
    Reply("record/all", 500, kRefusal);
    net->GetStageRec(5, callers.stage);
    net->GetAllRecord(callers.record);
    RunFor(1);
    // An HTTP error status has no transport error text: the stage request logs body + "&".
    EXPECT_TRUE(engine::Debug::Contains(std::string(kRefusal) + "&"));
    // Both requests fail with the same body, so a count of one shows that the second request kept
    // it out of the log. Contains alone could not show that.
    int bodyLines = 0;
    for (const auto& line : engine::Debug::Lines())
        bodyLines += line.find(kRefusal) != std::string::npos;
    EXPECT_EQ(bodyLines, 1);             // the record request logs only the (empty) transport text
    auto messages = net->MyComErrorMsg;  // the two replies may come in either order
    std::sort(messages.begin(), messages.end());
    // A message is the class name, "@", the reply body, "&" and the transport error. The last part
    // is empty here, so the text ends in "&".
    EXPECT_EQ(messages, (std::vector<std::string>{std::string("NetAllRecord@") + kRefusal + "&",
                                                  std::string("NetStageRec@") + kRefusal + "&"}));
}

TEST_F(CatalogueTest, AStageRecordRequestThatCannotConnectLogsTheTransportErrorAfterTheAmpersand) {
    auto* link = engine->Find("TopNetCtrl")->GetComponent<ApiLink>();
    link->StageRecApi = "http://127.0.0.1:1/api/orvela/record/stages";  // nothing listens there
    net->GetStageRec(5, callers.stage);
    ASSERT_TRUE(RunUntil([&] { return !net->MyComErrorMsg.empty(); }, 5));
    // No reply means no body, so the error text starts right after the 13 characters of
    // "NetStageRec@&". The next check proves that this prefix was really there; the wording of the
    // error itself is left open.
    std::string transportError = net->MyComErrorMsg[0].substr(std::string("NetStageRec@&").size());
    EXPECT_EQ(net->MyComErrorMsg[0], "NetStageRec@&" + transportError);
    EXPECT_FALSE(transportError.empty());
    EXPECT_TRUE(engine::Debug::Contains("&" + transportError));
    EXPECT_TRUE(calls.empty());
}

// The picture load: a local file shown in a raw image.
struct PictureLoadTest : CatalogueTest {
    engine::RawImage* raw = nullptr;

    void SetUp() override {
        CatalogueTest::SetUp();
        engine::GameObject& map = engine->CreateObject("MapPicture");
        // A starting size with a different aspect from the 2000 by 1000 test picture, so an
        // untouched rect cannot pass for a scaled one.
        map.rect.sizeDelta = {300, 200};
        raw = &map.AddComponent<engine::RawImage>();
    }

    static void WritePicture(const std::filesystem::path& path, int w, int h) {
        std::filesystem::create_directories(path.parent_path());
        engine::Texture2D tex(w, h);
        auto png = tex.EncodeToPNG();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a load reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    static std::filesystem::path InContent(const std::string& name) {
        // No separator is added, so locPath must already end in one for the name to land inside
        // the folder.
        return SysValue::locPath + name;
    }

    // Loads the picture and runs until the request object is gone; the count must stay 0 and
    // the overlay hidden on every frame meanwhile.
    void Load(const std::string& name, float sizeScale) {
        size_t fixedParts = RequestObjects();
        net->GetLoadPic(name, &raw->gameObject(), sizeScale);
        // DefNum cannot signal the end here, because a picture load never raises it. The wait
        // therefore watches the request object disappear.
        ASSERT_TRUE(RunUntil([&] {
            EXPECT_EQ(net->DefNum, 0);
            EXPECT_EQ(engine->Find("DataLoadingRoot"), nullptr);
            return RequestObjects() == fixedParts;
        }));
        Frames(2);
        EXPECT_EQ(engine->Find("DataLoadingRoot"), nullptr);
    }
    engine::Vec2 Size() const { return raw->gameObject().rect.sizeDelta; }
};

TEST_F(PictureLoadTest, ScalesToAHeightOf1112TimesTheScaleKeepingTheAspect) {
    WritePicture(InContent("maps/campus.png"), 2000, 1000);
    Load("maps/campus.png", 0.5f);
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->width(), 2000);
    EXPECT_EQ(raw->texture->height(), 1000);
    // The height is 1112 * 0.5 = 556, and the width follows from the 2:1 aspect: 556 * 2000 / 1000
    // = 1112. Only the rect is scaled; the texture keeps its 2000 by 1000 pixels.
    EXPECT_FLOAT_EQ(Size().x, 1112);
    EXPECT_FLOAT_EQ(Size().y, 556);
    EXPECT_EQ(server.requestCount(), 0u);  // a local file, never the server
}

TEST_F(PictureLoadTest, AScaleOfZeroKeepsTheSize) {
    WritePicture(InContent("maps/campus.png"), 2000, 1000);
    Load("maps/campus.png", 0);
    ASSERT_NE(raw->texture, nullptr);
    // A scale of 0 skips the resizing only. The picture itself is still shown.
    EXPECT_EQ(raw->texture->width(), 2000);
    EXPECT_FLOAT_EQ(Size().x, 300);
    EXPECT_FLOAT_EQ(Size().y, 200);
}

TEST_F(PictureLoadTest, AMissingOrUndecodablePictureLeavesTheImageEmptyAndTheSizeAsItWas) {
    std::filesystem::create_directories(InContent("maps"));
    std::ofstream(InContent("maps/broken.png")) << "not a picture";
    for (const char* name : {"maps/missing.png", "maps/broken.png"}) {
        // Starting from a picture makes the null check below meaningful: a failed load has to
        // clear the old one and not merely leave the image alone.
        raw->texture = std::make_shared<engine::Texture2D>(4, 4);  // the picture of another map
        // Clearing the log on each pass ties the message found below to this name's load.
        engine::Debug::Clear();
        Load(name, 0.5f);
        EXPECT_EQ(raw->texture, nullptr) << name;
        EXPECT_FLOAT_EQ(Size().x, 300) << name;
        EXPECT_FLOAT_EQ(Size().y, 200) << name;
        EXPECT_TRUE(engine::Debug::Contains(std::string("picture not shown: ") + name)) << name;
    }
}

TEST_F(PictureLoadTest, ANameReachingOutsideTheContentFolderIsNeverRead) {
    // A real picture just outside the content folder: reading it would show it.
    WritePicture(dataDir / "outside.png", 20, 10);
    for (const char* name :
         {"../outside.png", "maps/../../outside.png", "/etc/hostname", "file:///etc/hostname"}) {
        raw->texture = nullptr;
        engine::Debug::Clear();
        Load(name, 0.5f);
        EXPECT_EQ(raw->texture, nullptr) << name;
        EXPECT_FLOAT_EQ(Size().x, 300) << name;
        // The log tells a refusal from a failed read. The hostname file would not decode as a
        // picture anyway, so an empty image alone would prove little for the last two names.
        EXPECT_TRUE(engine::Debug::Contains(
            std::string("refused a file name outside the content folder: ") + name))
            << name;
    }
}
