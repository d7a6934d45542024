// A question pin of the demo school's panorama answered against the reference school server:
// the take goes to its real speech scorer, and the finished pin to its records.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/sys_value.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/sur_ques_c_ctrl.h"
#include "app/panorama/sur_ques_ctrl.h"
#include "app/scenes/panorama_view.h"
#include "app/scenes/scenes.h"
#include "engine/audio/microphone.h"
#include "engine/core/input.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/support/demo_school.h"

using namespace app;

namespace {

// Runs the panorama scene against a real school server in place of canned replies. Set-up starts
// the server, loads the scene, signs a pupil in, fetches the course list and puts media files
// where the server serves them, so that a test only has to call SetUI. Presses go through the
// scene's buttons by name, and Take turns a recording into the verdict shown.
struct SurQuesOnSchoolServerTest : apptest::WithDemoSchool<apptest::RequestFixture> {
    SurMainCtrl* main = nullptr;
    SurQuesCtrl* ques = nullptr;

    void SetUp() override {
        StartSchool();
        RequestFixture::SetUp();
        engine->LoadScene(kPanoTestScene);
        // The controllers can be looked up only once the scene is the active one.
        ASSERT_TRUE(RunUntil([this] { return engine->activeScene() == kPanoTestScene; }, 2));
        main = engine->Find("SurMainCtrl")->GetComponent<SurMainCtrl>();
        ques = engine->Find("SurQuesCtrl")->GetComponent<SurQuesCtrl>();
        auto courses = apptest::SignInAndFindCourses(
            *net, school->pupils()[0], engine->CreateObject("Callers"), [&] { return Settle(); });
        // Stops here if the course is missing, since at(5) below would throw.
        ASSERT_TRUE(courses.count(5));
        const apptest::DemoCourse demo = courses.at(5);
        SysValue::nowPointTitle = demo.point;
        net->GetPointList(demo.point.point_id, nullptr);
        // The point list arrives by request and fills SysValue::Mypoint, which is read just below,
        // so the request has to be finished first.
        ASSERT_TRUE(Settle());
        SysValue::menuNum = demo.menuNum;
        PlaceMedia(SysValue::Mypoint->data.at(static_cast<size_t>(demo.menuNum)));
    }
    // The school's media folder holds stand-ins for the course's files (a small picture, a
    // short sound), so the view loads at once.
    void PlaceMedia(const api::PointData& course) const {
        // Unused media fields are empty and are skipped. Files already there are overwritten, so a
        // name used by several pins or questions does no harm.
        auto place = [this](const std::string& name) {
            if (name.empty()) return;
            const bool sound = name.ends_with(".mp3");
            const auto to = school->media() / name;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(
                Fixture(sound ? "tone_1000hz_mono_22050.mp3" : "red_16x8.jpg"), to,
                std::filesystem::copy_options::overwrite_existing);
        };
        place(course.picture);
        for (const api::PointStages& stage : course.stages) {
            place(stage.picture);
            for (const api::StagePins& pin : stage.pins) {
                place(pin.npc_picture);
                for (const api::PinQues& q : pin.questions)
                    for (const std::string* file : {&q.question_picture, &q.question_audio,
                                                    &q.answer_audio, &q.question_video})
                        place(*file);
            }
        }
    }
    // The path is worked out from this source file's own location, so the source tree must be
    // present when the test runs.
    static std::filesystem::path Fixture(const std::string& name) {
        return std::filesystem::path(__FILE__).parent_path() / "../../fixtures/media" / name;
    }
    void TearDown() override {
        // Orientation and touch lock are static and outlive the scene; they are put back so that a
        // test that stopped halfway doesn't affect the next.
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
        SysValue::TouchLock = false;
        WithDemoSchool::TearDown();
    }
    // False means that the object wasn't found or its button refused the press. The frame
    // afterwards lets the press take effect before the caller looks at the scene.
    bool Press(const std::string& name) {
        auto* o = engine->Find(name);
        const bool pressed = o && o->GetComponent<engine::Button>()->Press();
        Frames(1);
        return pressed;
    }
    // Records what the microphone hears for three seconds; the verdict's overlay.
    std::string Take() {
        // The same button starts and stops the recording. Each failure returns its own text, so a
        // failed comparison tells which step went wrong.
        if (!Press("SurRecordAnsRecord")) return "no record button";
        RunFor(3);
        if (!Press("SurRecordAnsRecord")) return "no stop";
        // Scoring is real work on the server, hence the wait of up to 30; "none" means that
        // neither overlay appeared in that time.
        const bool judged = RunUntil(
            [&] {
                return ques->SurMissionRightBG->activeSelf() ||
                       ques->SurMissionWrongBG->activeSelf();
            },
            30);
        if (!judged) return "none";
        return ques->SurMissionRightBG->activeSelf() ? "right" : "wrong";
    }
};

}  // namespace

TEST_F(SurQuesOnSchoolServerTest, TheSpeechScorerJudgesTheTakeAndTheServerRecordsThePin) {
    main->SetUI();
    ASSERT_TRUE(RunUntil([this] { return main->isLoad; }, 60));
    // The hall, and its question pin: a choice, then the sentence to say.
    main->MyMenuCtrl->SetMarkers(1);
    Frames(2);
    MakerBtn* pin = nullptr;
    for (MakerBtn* m : main->MyMenuCtrl->MyMakerCtrl->MakerBtnList)
        if (m->MyData->mode == 4) pin = m;
    // The loop above leaves the pointer null if the hall has no pin of this mode, and the test
    // must stop before using it.
    ASSERT_NE(pin, nullptr);
    pin->BtnAction();
    Frames(1);
    for (SurQuesCBtn* option : ques->MyCCtrl->ChooseBtns)
        if (option->isRight) option->ClickAction();
    // Closing the verdict on the choice moves the panel on to the speaking item, whose record
    // button Take needs.
    ASSERT_TRUE(Press("SurMissionRightBtn"));

    // Silence scores 0; the sentence said clearly passes the first mark.
    engine::Microphone::SetSource(engine::MicrophoneSource::Silence());
    EXPECT_EQ(Take(), "wrong");
    // The wrong overlay has to be dismissed before the sentence can be recorded again.
    ASSERT_TRUE(Press("SurMissionWrongBtn"));
    const auto said =
        engine::MicrophoneSource::FromWavFile(Fixture("spoken_welcome_8000.wav").string());
    ASSERT_TRUE(said);
    engine::Microphone::SetSource(*said);
    EXPECT_EQ(Take(), "right");
    ASSERT_TRUE(Press("SurMissionRightBtn"));
    ASSERT_TRUE(Press("SurMissionFinBtn"));
    EXPECT_TRUE(pin->MyData->is_finished);
    // The report of the finished pin must have reached the server before its database is read.
    ASSERT_TRUE(Settle());

    auto db = school->server().store().Acquire();
    auto pins = db->Prepare("SELECT pin_id FROM single_results WHERE kind = 5");
    // One row and no second: the pin is recorded once as a whole, and neither the choice nor the
    // failed take adds a row of this kind.
    ASSERT_TRUE(pins.Step());
    EXPECT_EQ(pins.Int(0), pin->MyData->pin_id);
    EXPECT_FALSE(pins.Step());
}
