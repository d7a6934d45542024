// The read-aloud stage on the real mission driver, its takes recorded from the headless
// microphone and scored by a loopback speech service that answers the scores each case needs.
#include <gtest/gtest.h>

#include <deque>

#include "app/core/sys_value.h"
#include "app/media/button_picture.h"
#include "app/mission/mission_read_ctrl.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/net/net_center.h"
#include "engine/audio/microphone.h"
#include "engine/ui/event_system.h"
#include "tests/app/mission/mission_fixture.h"

using namespace app;
using namespace missiontest;

namespace {

api::PointQues Reading(const std::string& sentence) {
    api::PointQues q = Answered(3, sentence);
    q.question_audio = "audio/prompt.mp3";
    return q;
}

struct MissionReadTest : MissionFixture {
    MissionReadCtrl* read = nullptr;
    std::deque<float> scores;  // one per take, in order
    int busyReplies = 0;       // the speech service refuses this many first
    int scored = 0;

    void SetUp() override {
        MissionFixture::SetUp();
        read = dynamic_cast<MissionReadCtrl*>(mission->MyReadCtrl);
        ASSERT_NE(read, nullptr);
        Serve("audio/prompt.mp3", Mp3());
        server.Post("/api/ERS", [this](const auto&, httplib::Response& res) {
            std::lock_guard lock(mediaMutex);
            if (busyReplies > 0) {
                --busyReplies;
                res.status = 503;
                return;
            }
            const float score = scores.empty() ? 0 : scores.front();
            if (!scores.empty()) scores.pop_front();
            ++scored;
            res.set_content(R"({"Id":"x","AudioUrl":"","ImageUrl":"","Score":)" +
                                std::to_string(score) + R"(,"WordScores":[]})",
                            "application/json");
        });
    }
    void TearDown() override {
        SysValue::isTestMode = false;
        MissionFixture::TearDown();
    }
    void Open(std::vector<float> marks) {
        Course({Reading("Plants need water.")});
        SysValue::Mypoint->data[0].score_level = std::move(marks);
        Start();
        mission->CloseCharacter();
        ASSERT_TRUE(Shown(read->MissionRead));
    }
    static bool Tap(engine::GameObject* on) { return on->GetComponent<engine::Button>()->Press(); }
    engine::GameObject* RecordBtn() const { return &read->MyRecorder->RecordBtn->gameObject(); }
    void StartTake() {
        ASSERT_TRUE(Tap(RecordBtn()));
        ASSERT_TRUE(read->MyRecorder->isRecording);
        EXPECT_FALSE(Shown(read->MissionReadClose));
        Frames(33);  // past the first second, when stopping is allowed
    }
    // Records a take and runs until its score has been judged.
    void Take(float score) {
        {
            std::lock_guard lock(mediaMutex);
            scores.push_back(score);
        }
        StartTake();
        ASSERT_TRUE(Tap(RecordBtn()));
        EXPECT_FALSE(Shown(read->MissionReadClose));  // hidden until the result
        EXPECT_EQ(read->MissionReadState->text, read->ReadStateTxt[0]);
        ASSERT_TRUE(
            RunUntil([this] { return read->MissionReadState->text != read->ReadStateTxt[0]; }, 10));
    }
    bool Passed() const { return read->MissionReadState->text == read->ReadStateTxt[2]; }
    engine::AudioSource& Player() const { return *mission->MyAudio->source; }
};

TEST_F(MissionReadTest, EachFailedTryLowersTheMarkToTheThirdAndCountsOnce) {
    struct Case {
        std::vector<float> marks;
        std::vector<float> scores;
        std::vector<const char*> passShown;  // the test panel's mark at each try
    };
    const Case cases[] = {
        {{80, 70, 60}, {75, 65, 60}, {"Pass:80", "Pass:70", "Pass:60"}},
        {{80, 70, 60}, {80}, {"Pass:80"}},  // equal to the mark passes
        {{80, 70, 60},
         {10, 10, 10, 59.5f, 60},
         {"Pass:80", "Pass:70", "Pass:60", "Pass:60", "Pass:60"}},
        {{70}, {69, 69.5f, 70}, {"Pass:70", "Pass:70", "Pass:70"}},  // one mark stands for all
        {{}, {0}, {"Pass:0"}},                                       // no marks: nobody is stranded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.scores));
        SysValue::isTestMode = true;
        Open(c.marks);
        EXPECT_EQ(read->MissionReadQues->text, Question(3).question_title);
        EXPECT_FALSE(Player().isPlaying());  // the prompt is given, not played
        EXPECT_EQ(Player().clip.shared(), mission->Media(0).question_audioWav);
        ASSERT_TRUE(Tap(engine->Find("MissionReadOpenRec")));
        EXPECT_EQ(read->MissionReadTxtEn->text, "Plants need water.");
        EXPECT_TRUE(Shown(read->MissionReadClose));
        EXPECT_FALSE(Shown(read->MissionReadNextBtn));
        for (size_t i = 0; i < c.scores.size(); ++i) {
            Take(c.scores[i]);
            EXPECT_EQ(read->MissionTestPass->text, c.passShown[i]);
            EXPECT_EQ(read->MissionTestWord->text, "Plants need water.");
            EXPECT_EQ(read->MissionTestNow->text, MissionReadCtrl::TestFigure("Now:", c.scores[i]));
            const bool last = i + 1 == c.scores.size();
            EXPECT_EQ(Passed(), last);
            EXPECT_EQ(Shown(read->MissionReadNextBtn), last);
            EXPECT_EQ(Shown(read->MissionReadClose), !last);  // back after a failure only
            EXPECT_EQ(Shown(RecordBtn()), !last);
            EXPECT_EQ(Player().clip.shared(), last ? read->CorrectSound : read->WrongSound);
            EXPECT_TRUE(Player().isPlaying());
            EXPECT_EQ(mission->RecWrongCount, static_cast<int>(last ? i : i + 1));
        }
        ASSERT_TRUE(Tap(read->MissionReadNextBtn));
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
        EXPECT_FALSE(Shown(read->MissionRead));
        EXPECT_EQ(
            Requests("send_course_test_result").back().fieldValue("count_wrong_discover_recording"),
            std::to_string(c.scores.size() - 1));
        mission->CloseUI(true);
    }
}

TEST_F(MissionReadTest, EscClosesTheRecordingPanelNotTheMission) {
    backend->afterInput = [] { engine::EventSystem::Process(); };  // as the app's window does
    ASSERT_TRUE(Tap(engine->Find("ARWarningBtn")));
    // Started from the course menu, which stays up under the mission (the title button hides).
    engine->Find("LocMenuCtrl")->GetComponent<LocMenuCtrl>()->LocMenuRoot->SetActive(true);
    Open({80, 70, 60});
    ASSERT_TRUE(Tap(engine->Find("MissionReadOpenRec")));
    ASSERT_TRUE(Shown(read->MissionReadRec));
    backend->KeyDown("Escape");
    backend->KeyUp("Escape");
    Frames(1);
    EXPECT_FALSE(Shown(read->MissionReadRec));
    EXPECT_FALSE(Shown(mission->MissionLeaveBG));
}

TEST_F(MissionReadTest, OutsideTestModeNoPanelAndClosingGivesThePromptBack) {
    Open({80, 70, 60});
    EXPECT_TRUE(Tap(engine->Find("MissionReadQuesClose")));
    EXPECT_FALSE(Shown(read->MissionReadQuesRoot));
    EXPECT_TRUE(Tap(engine->Find("MissionReadQuesOpen")));
    EXPECT_TRUE(Shown(read->MissionReadQuesRoot));
    ASSERT_TRUE(Tap(engine->Find("MissionReadOpenRec")));
    Take(50);
    EXPECT_FALSE(Shown(read->MissionTest));
    EXPECT_EQ(Player().clip.shared(), read->WrongSound);
    ASSERT_TRUE(Tap(read->MissionReadClose));
    EXPECT_FALSE(Shown(read->MissionReadRec));
    EXPECT_EQ(Player().clip.shared(), mission->Media(0).question_audioWav);
    EXPECT_TRUE(Tap(read->MissionReadListen));
    EXPECT_TRUE(Player().isPlaying());
    Frames(1);
    EXPECT_EQ(ButtonPicture(read->MissionReadListen), read->ListenState[1]);
    read->CloseUI();  // not passed: the stage stays
    EXPECT_TRUE(Shown(read->MissionRead));
}

// Leaving stops the microphone and forgets the take; a score that comes later, even one for an
// earlier run's take arriving in the middle of a new run, plays nothing and counts nothing.
TEST_F(MissionReadTest, LeavingWhileRecordingOrScoringEndsTheTake) {
    Open({80, 70, 60});
    ASSERT_TRUE(Tap(engine->Find("MissionReadOpenRec")));
    StartTake();
    const std::string device = read->MyRecorder->device;
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    EXPECT_FALSE(engine::Microphone::IsRecording(device));
    EXPECT_FALSE(read->MyRecorder->isRecording);
    EXPECT_TRUE(read->MyRecorder->RecordBtn->interactable);
    EXPECT_EQ(read->MyRecorder->TimeText->text, "00:00");

    // Scoring: the service is busy, so the take's request is still trying when the pupil leaves.
    busyReplies = 1;
    scores = {90};
    Open({80, 70, 60});
    ASSERT_TRUE(Tap(engine->Find("MissionReadOpenRec")));
    StartTake();
    ASSERT_TRUE(Tap(RecordBtn()));
    ASSERT_TRUE(RunUntil([this] { return busyReplies == 0; }, 5));
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    EXPECT_FALSE(Shown(read->MissionRead));

    // A new run: its own take fails, and the old take's score of 90 changes nothing.
    Open({80, 70, 60});
    ASSERT_TRUE(Tap(engine->Find("MissionReadOpenRec")));
    ASSERT_TRUE(RunUntil([this] { return scored == 1; }, 10));
    Frames(2);
    EXPECT_EQ(mission->RecWrongCount, 0);
    EXPECT_FALSE(Player().isPlaying());
    EXPECT_FALSE(read->isFin);
    EXPECT_TRUE(Shown(read->MissionReadClose));
    Take(40);
    EXPECT_FALSE(Passed());
    EXPECT_EQ(mission->RecWrongCount, 1);
}

}  // namespace
