// The panorama developer scene on a running app, with a small course of two stages in
// SysValue::Mypoint whose files the loopback server serves from the test fixtures (pictures as
// JPEG, sounds as MP3), and helpers to open the view and touch the screen.
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/core/sys_value.h"
#include "app/panorama/maker_btn.h"
#include "app/scenes/panorama_view.h"
#include "app/scenes/scenes.h"
#include "engine/core/input.h"
#include "engine/core/matrix.h"
#include "engine/render/pano_view.h"
#include "engine/ui/event_system.h"
#include "tests/app/support/caller_stubs.h"

namespace apptest {

inline std::string FixtureBytes(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../../fixtures/media" / name,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline api::StagePins Pin(int id, int mode, const char* x, const char* y, const char* z) {
    api::StagePins p;
    p.pin_id = id;
    p.mode = mode;
    p.pos_x = x;
    p.pos_y = y;
    p.pos_z = z;
    return p;
}

// Stage 0 "Gate": a move pin ahead-right to stage 1 (arrow index 1), a dialogue pin with a
// character and one item carrying every kind of file, a finished info pin ahead; stage 1 "Hall":
// a move pin behind, back to stage 0.
inline api::PointData TwoStageCourse() {
    api::PointData c;
    c.course_id = 77;
    c.type = 5;
    c.picture = "logo.jpg";
    api::PointStages gate;
    gate.stage_id = 11;
    gate.title = "Gate";
    gate.picture = "pano/gate.jpg";
    gate.stage_default_x = gate.stage_default_y = gate.stage_default_z = "0";
    api::StagePins move = Pin(101, 1, "3", "0", "-9");
    move.angle = 1;
    move.target_stage_id = 12;
    move.target_stage_x = "1";
    move.target_stage_y = "0";
    move.target_stage_z = "0";
    api::StagePins talk = Pin(102, 2, "-4", "1", "-9");
    talk.npc_picture = "npc.jpg";
    talk.target_stage_x = "5";  // not a move pin: no target direction
    api::PinQues item;
    item.question_picture = "q.jpg";
    item.question_audio = "q.mp3";
    item.answer_audio = "a.mp3";
    item.question_video = "v.mp4";
    talk.questions = {item};
    api::StagePins info = Pin(103, 3, "0", "3", "-10");
    info.is_finished = true;
    gate.pins = {move, talk, info};
    api::PointStages hall;
    hall.stage_id = 12;
    hall.title = "Hall";
    hall.picture = "pano/hall.jpg";
    hall.stage_default_x = "0";
    hall.stage_default_y = "0";
    hall.stage_default_z = "-1";
    api::StagePins back = Pin(201, 1, "0", "0", "10");
    back.target_stage_id = 11;
    back.target_stage_x = back.target_stage_y = back.target_stage_z = "0";
    hall.pins = {back};
    c.stages = {gate, hall};
    return c;
}

struct PanoFixture : RequestFixture {
    app::PanoramaViewParts pano{};
    engine::GameObject* mainUI = nullptr;
    std::atomic<int> mediaFailures{0};  // media requests still to answer with 500
    int renews = 0;

    void SetUp() override {
        RequestFixture::SetUp();
        backend->afterInput = [] { engine::EventSystem::Process(); };  // taps press buttons
        engine->LoadScene(app::kPanoTestScene);
        ASSERT_TRUE(RunUntil([this] { return engine->activeScene() == app::kPanoTestScene; }, 2));
        auto* ctrls = engine->Find("SurMainCtrl");
        pano.main = ctrls->GetComponent<app::SurMainCtrl>();
        pano.menu = ctrls->GetComponent<app::SurMenuCtrl>();
        pano.touch = ctrls->GetComponent<app::TouchCtrl>();
        pano.makers = pano.menu->MyMakerCtrl;
        pano.gyro = pano.menu->MyGyro;
        pano.view = pano.menu->PanoView;
        pano.camera = pano.menu->MyCamera;
        mainUI = pano.main->MainUI;
        pano.main->MyLocCtrlReNewRec = [this] { ++renews; };
        server.Get("/public/orvela/.*", [this](const testsupport::ReceivedRequest& req,
                                               httplib::Response& res) {
            if (mediaFailures > 0) {
                --mediaFailures;
                res.status = 500;
                return;
            }
            const bool sound = req.path.ends_with(".mp3");
            res.set_content(FixtureBytes(sound ? "tone_1000hz_mono_22050.mp3" : "red_16x8.jpg"),
                            "application/octet-stream");
        });
        for (const char* endpoint :
             {"exam/keep_counting", "exam/send_course_test_result", "exam/send_single_test_result"})
            Reply(endpoint, 200, R"({"result":"success","data":{"score":"1"}})");
        app::SysValue::Mypoint = api::PointList{};
        app::SysValue::Mypoint->data = {TwoStageCourse()};
        app::SysValue::menuNum = 0;
        app::SysValue::nowPointTitle = api::MapListPoint{5, "Gym", "0", "0"};
    }

    // The screen and the lock are the process's: the next test starts upright and unlocked.
    void TearDown() override {
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
        app::SysValue::TouchLock = false;
        RequestFixture::TearDown();
    }

    // Media files asked for, in order (their paths under the media folder).
    std::vector<std::string> MediaRequests() const {
        std::vector<std::string> paths;
        for (const auto& r : server.requests())
            if (r.path.starts_with("/public/orvela/")) {
                std::string name = r.path.substr(15);
                while (name.starts_with("/")) name.erase(0, 1);
                paths.push_back(name);
            }
        return paths;
    }
    std::vector<testsupport::ReceivedRequest> Posts(const std::string& endpoint) const {
        std::vector<testsupport::ReceivedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/api/orvela/" + endpoint) out.push_back(r);
        return out;
    }
    // Starts the course and runs until the view is up.
    void Open() {
        pano.main->SetUI();
        ASSERT_TRUE(RunUntil([this] { return pano.main->isLoad; }, 20));
        Frames(2);
    }
    std::filesystem::path Local(const std::string& file) const { return dataDir / "data" / file; }

    app::MakerBtn& Marker(size_t i) const { return *pano.makers->MakerBtnList.at(i); }
    // Where a marker's button shows on the screen, as a tap finds it.
    engine::Vec2 ButtonCenter(size_t i) const { return engine::ScreenCenter(*Marker(i).MyBtnObj); }
    void Tap(engine::Vec2 at) {
        backend->TouchDown(0, at);
        Frames(1);
        backend->TouchUp(0, at);
        Frames(2);
    }
};

}  // namespace apptest
