// AR multimedia of the main scene, over the simulated camera, with a course package and media in
// the content folder and a loopback school server.
#pragma once
#include <gtest/gtest.h>

#include "app/arlearn/ar_media_ctrl.h"
#include "app/core/sys_value.h"
#include "app/media/video_root.h"
#include "app/net/result_outbox.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/gltf_model.h"
#include "engine/assets/mesh.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/tracking/ar_fixture.h"
#include "tests/support/video_clips.h"

namespace armediatest {

using namespace app;

constexpr const char* kSingle = "/api/orvela/exam/send_single_test_result";
constexpr const char* kCount = "/api/orvela/exam/keep_counting";

using Records = std::vector<std::pair<std::string, std::string>>;

// A model built as the demo ones are (parts in metres under a root scaled 1000): a white box
// 200 mm a side standing on its origin, with the animation component.
inline testsupport::Bytes BoxModelBundle(const std::string& name) {
    engine::GlbWriter glb;
    const int root = glb.AddNode(name, -1, {}, {}, {1000, 1000, 1000});
    const int box = glb.AddNode("Box", root, {0, 0.1f, 0});
    glb.AddPart(box, *engine::Mesh::Box({0.2f, 0.2f, 0.2f}), {engine::Color::White()});
    glb.SetComponents({"ModelAni"});
    engine::AssetBundleWriter writer("android_" + name);
    EXPECT_TRUE(writer.AddFile(name, engine::AssetType::Model, glb.Build()));
    return writer.Build();
}

inline api::PointQues Question(int id, int mode, const std::string& target) {
    api::PointQues q;
    q.question_id = id;
    q.mode = mode;
    q.database_id = target;
    return q;
}

struct ARMediaTest : trackingtest::ArFixture {
    ARMediaCtrl* media = nullptr;
    apptest::CourseMenuStub* menu = nullptr;
    apptest::CallLog calls;

    void SetUp() override { OpenEdition(0); }
    void OpenEdition(int simplified) {
        OpenMain(simplified);
        Reply("exam/send_single_test_result", 200, R"({"result":"success"})");
        Reply("exam/keep_counting", 200, R"({"result":"success"})");
        Reply("exam/send_course_test_result", 200,
              R"({"result":"success","data":{"school_id":1,"score":"0"}})");
        media = engine->Find("ARMediaCtrl")->GetComponent<ARMediaCtrl>();
        menu =
            &apptest::AddStub<apptest::CourseMenuStub>(engine->CreateObject("CourseMenu"), calls);
        media->MyLocCtrl = menu;
        Frames(1);
        testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "media.zip",
                               testsupport::PackageOf("media", {{"leaf"}, {"flower"}, {"bench"}}));
        testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "flower.png",
                               testsupport::TwoTonePng(8, 6, 200, 80, 40));
    }
    // In course order: a picture on "flower", a video on "leaf" (from `video`), a model
    // question on "bench", without a model unless `model` names one (a box model is written).
    void Course(const std::string& video, const std::string& model = "") {
        SysValue::Mypoint = api::PointList{};
        SysValue::Mypoint->data.resize(1);
        auto& c = SysValue::Mypoint->data[0];
        c.course_id = 41;
        c.type = 2;
        c.database_file = "media.zip";
        c.questions = {Question(502, 3, "flower"), Question(501, 1, "leaf"),
                       Question(503, 2, "bench")};
        c.questions[0].answer_picture = "flower.png";
        c.questions[1].answer_video = video;
        c.questions[2].answer_3d = model;
        if (!model.empty())
            testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / ("android_" + model),
                                   BoxModelBundle(model));
        SysValue::menuNum = 0;
        SysValue::nowPointTitle = api::MapListPoint{};
        SysValue::nowPointTitle->point_id = 12;
        SysValue::nowPointTitle->title = "花園";
    }
    void ClipAs(const std::string& name, float seconds) {
        std::filesystem::copy_file(testsupport::MakeClip(testsupport::Clip(seconds, false)),
                                   std::filesystem::path(SysValue::locPath) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Open() {
        media->SetUI();
        ASSERT_TRUE(RunUntil([&] { return media->isLoad; }, 20));
    }
    // The single records the server has had: question id and watched flag.
    Records Singles() const {
        Records out;
        for (const auto& r : server.requests())
            if (r.path == kSingle)
                out.push_back({r.fieldValue("question_id"),
                               r.fieldValue("is_watch_video") == "True" ? "watched" : "scanned"});
        return out;
    }
    // The single records sent and not acknowledged yet, in the order they were sent (the outbox
    // numbers its entries as they are made). Two requests in flight together may reach the
    // server in either order, so the order of sending is read here.
    Records Unacknowledged() {
        Records out;
        for (const auto& entry : app::ResultOutbox::Of(net->gameObject())->store().List()) {
            if (entry.request != "NetSendSingle") continue;
            std::string question, watched;
            for (const auto& f : entry.form.fields()) {
                if (f.name == "question_id") question = f.value;
                if (f.name == "is_watch_video") watched = f.value;
            }
            out.push_back({question, watched == "True" ? "watched" : "scanned"});
        }
        return out;
    }
    size_t Sent(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    void Settle() {
        ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    }
};

}  // namespace armediatest
