// A mission in the main scene against a loopback school server: the course and its media are
// served from memory under the media folder, the course result is answered with a grade, and
// stages of the kinds still to come can be stood in for by a probe.
#pragma once
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/media/audio_root.h"
#include "app/media/video_root.h"
#include "app/mission/mission_ar_ctrl.h"
#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_help_ctrl.h"
#include "engine/assets/asset_bundle.h"
#include "engine/audio/audio_codecs.h"
#include "tests/app/tracking/ar_fixture.h"
#include "tests/engine/assets/model_fixtures.h"
#include "tests/engine/audio/media_test_support.h"
#include "tests/support/video_clips.h"

namespace missiontest {

using testsupport::Bytes;

// A stage of a kind this build has no controller for yet, as the driver sees one: it asks for
// its character video, counts the wrong answers it is told to, and moves on when told.
struct ProbeStage : app::MissionStage {
    int wrongAnswers = 0;
    int32_t app::MissionCtrl::*counter = nullptr;
    bool shown = false;
    std::vector<int> opened;
    void SetUI(int nowNum) override {
        opened.push_back(nowNum);
        shown = true;
        MyCtrl->SetCharacter(MyCtrl->Questions()[nowNum].mode);
        if (counter) MyCtrl->*counter += wrongAnswers;
    }
    void MissionCloseUI() override { shown = false; }
    bool PanelShown() const override { return shown; }
    void Done() {
        shown = false;
        MyCtrl->GenUI();
    }
};

inline api::PointQues Question(int mode) {
    api::PointQues q;
    q.mode = mode;
    q.question_title = "題目 " + std::to_string(mode);
    return q;
}

// A question of `mode` answered by `answer`, offering `options` in this order.
inline api::PointQues Answered(int mode, const std::string& answer,
                               const std::vector<std::string>& options = {}) {
    api::PointQues q = Question(mode);
    for (const auto& o : options) q.question_options.push_back({o});
    q.answer_title = answer;
    return q;
}

inline Bytes CatBundle() {
    engine::AssetBundleWriter writer("android_cat");
    EXPECT_TRUE(
        writer.AddFile("cat", engine::AssetType::Model, model_test::TotemGlb(true, {"ModelAni"})));
    return writer.Build();
}

struct MissionFixture : trackingtest::ArFixture {
    app::MissionCtrl* mission = nullptr;
    std::map<std::string, Bytes> media;
    std::mutex mediaMutex;
    std::string grade = "B";
    bool gradeRefusedOnce = false;

    void SetUp() override { OpenMission(0); }

    void OpenMission(int simplified) {
        OpenMain(simplified);
        mission = engine->Find("MissionCtrl")->GetComponent<app::MissionCtrl>();
        app::SysValue::isTestMode = false;
        app::SysValue::nowPointTitle = api::MapListPoint{7, "實驗室 Lab", "0", "0"};
        app::SysValue::Myfile = api::FileList{};
        Serve("mission.zip",
              testsupport::PackageOf("mission", {{"leaf", {200, 150}}, {"card", {100, 50}}}));
        server.Get("/public/orvela/+(.*)", [this](const auto& req, httplib::Response& res) {
            std::lock_guard lock(mediaMutex);
            auto found = media.find(req.path.substr(req.path.find_first_not_of('/', 14)));
            if (found == media.end()) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(found->second.begin(), found->second.end()),
                            "application/octet-stream");
        });
        server.Post("/api/orvela/exam/send_course_test_result", [this](const auto&,
                                                                       httplib::Response& res) {
            std::lock_guard lock(mediaMutex);
            if (gradeRefusedOnce) {
                gradeRefusedOnce = false;
                res.status = 503;
                return;
            }
            res.set_content(R"({"result":"success","data":{"score":")" + grade + R"("}})",
                            "application/json");
        });
    }
    void Serve(const std::string& name, Bytes bytes) {
        std::lock_guard lock(mediaMutex);
        media[name] = std::move(bytes);
    }
    void Course(std::vector<api::PointQues> questions) {
        api::PointData course;
        course.course_id = 41;
        course.type = 4;
        course.title = "實驗室探索任務";
        course.database_file = "mission.zip";
        course.questions = std::move(questions);
        app::SysValue::Mypoint = api::PointList{"success", "", {course}};
        app::SysValue::menuNum = 0;
    }
    // Starts the mission and runs until its first stage (or its upload) is under way.
    void Start() {
        mission->SetUI();
        ASSERT_TRUE(RunUntil([this] { return mission->nowQues >= 0; }, 60));
    }
    ProbeStage& Probe(app::MissionStage* app::MissionCtrl::*slot,
                      int32_t app::MissionCtrl::*counter) {
        auto& probe = engine->CreateObject("Probe").AddComponent<ProbeStage>();
        probe.MyCtrl = mission;
        probe.counter = counter;
        mission->*slot = &probe;
        return probe;
    }
    std::vector<testsupport::ReceivedRequest> Requests(const std::string& pathPart) const {
        std::vector<testsupport::ReceivedRequest> out;
        for (auto& r : server.requests())
            if (r.path.find(pathPart) != std::string::npos) out.push_back(r);
        return out;
    }
    std::vector<std::string> MediaRequests() const {
        std::vector<std::string> out;
        for (auto& r : Requests("/public/orvela/"))
            out.push_back(r.path.substr(r.path.find_first_not_of('/', 14)));
        return out;
    }
    bool Shown(engine::GameObject* o) const { return o && o->activeInHierarchy(); }
    // After Start() on a course whose first question no stage can play: the mission has gone
    // straight on to the information page that follows, showing none of `stages` and no
    // character hint; closing the page ends the mission with each of `counts` sent as 0, and its
    // result says that one question was passed over.
    void ExpectPassedOver(std::initializer_list<engine::GameObject*> stages,
                          std::initializer_list<const char*> counts) {
        EXPECT_EQ(mission->nowQues, 1);
        EXPECT_TRUE(mission->MyHelpCtrl->PanelShown());
        for (engine::GameObject* stage : stages) EXPECT_FALSE(Shown(stage));
        EXPECT_FALSE(Shown(mission->MissionCharacterHint));
        mission->MyHelpCtrl->CloseUI();
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
        const auto sent = Requests("send_course_test_result");
        ASSERT_FALSE(sent.empty());
        for (const char* count : counts) EXPECT_EQ(sent.back().fieldValue(count), "0") << count;
        EXPECT_TRUE(Shown(&mission->MissionResultSkipped->gameObject()));
        EXPECT_EQ(mission->MissionResultSkipped->text, "有 1 題無法進行，已略過");
        mission->CloseUI(true);
    }
    static Bytes Png() { return engine::Texture2D(8, 4).EncodeToPNG(); }
    static Bytes Mp3() { return media_test::ReadFixture("tone_1000hz_mono_22050.mp3"); }
    static Bytes Clip() {
        const std::string path = testsupport::MakeClip(testsupport::Clip(4, false));
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace missiontest
