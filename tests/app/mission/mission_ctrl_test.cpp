// The mission driver: loading the questions' media and the character videos, the stages in
// order, the character video once per kind, leaving and finishing, and releasing the media.
#include <gtest/gtest.h>

#include "app/core/widgets.h"
#include "app/kit/model_ani.h"
#include "engine/assets/texture.h"
#include "tests/app/mission/mission_fixture.h"

using namespace app;
using namespace missiontest;

namespace {

// Runs in edition 0, which the inherited SetUp opens.
struct MissionCtrlTest : MissionFixture {};

// Two of the three questions are of the same kind, so the third stage shows whether a kind's video
// is remembered as shown. Probes stand in for both stages; they ask for the character video as
// they open.
TEST_F(MissionCtrlTest, EachKindShowsItsCharacterVideoOverItsFirstStageOnly) {
    Course({Question(3), Question(5), Question(3)});
    ProbeStage& read = Probe(&MissionCtrl::MyReadCtrl, &MissionCtrl::RecWrongCount);
    ProbeStage& choose = Probe(&MissionCtrl::MyChooseCtrl, &MissionCtrl::ChoiceWrongCount);
    // The names carry the mode they belong to: mode 3 takes index 1, h3.mp4, and mode 5 takes
    // index 3, h5.mp4. The icon texts and isHintShow use the same index, mode - 2.
    mission->HintVideoLink = {"h2.mp4", "h3.mp4", "h4.mp4", "h5.mp4", "h6.mp4", "h7.mp4"};
    Start();
    // Stage 0, read-aloud: its character video, and the pupil held until it is closed.
    EXPECT_EQ(read.opened, std::vector<int>{0});
    EXPECT_TRUE(Shown(mission->MissionCharacterHint));
    EXPECT_TRUE(mission->isPause);
    EXPECT_EQ(mission->MissionCharacterHintIcon->text, mission->HintIconState[1]);
    EXPECT_EQ(mission->MyVideo->MyLink, "file://" + SysValue::locPath + "h3.mp4");
    mission->CloseCharacter();
    EXPECT_FALSE(Shown(mission->MissionCharacterHint));
    EXPECT_FALSE(mission->isPause);

    read.Done();  // stage 1, choice: its own video
    EXPECT_EQ(choose.opened, std::vector<int>{1});
    EXPECT_TRUE(Shown(mission->MissionCharacterHint));
    EXPECT_EQ(mission->MyVideo->MyLink, "file://" + SysValue::locPath + "h5.mp4");
    mission->CloseCharacter();

    choose.Done();  // stage 2, read-aloud again: no video this time
    EXPECT_EQ(read.opened, (std::vector<int>{0, 2}));
    EXPECT_FALSE(Shown(mission->MissionCharacterHint));
    EXPECT_FALSE(mission->isPause);
    // Only indexes 1 and 3, for modes 3 and 5, are marked. Index 1 was set by the first stage,
    // which is why stage 2 opened without a video.
    EXPECT_EQ(mission->isHintShow, (std::array<bool, 6>{false, true, false, true, false, false}));
}

TEST_F(MissionCtrlTest, APausedCharacterVideoIsStartedAgainWhileItsPanelIsUp) {
    // A real clip, since the player has to decode it. It is the second entry of the list, the one
    // mode 3 uses; the first entry is not served, and the mission must start all the same.
    Serve("video/hint_read.mp4", Clip());
    SysValue::Myfile->data = {{"video/hint_ar.mp4", 1}, {"video/hint_read.mp4", 1}};
    Course({Question(3)});
    Probe(&MissionCtrl::MyReadCtrl, &MissionCtrl::RecWrongCount);
    Start();
    VideoRoot& video = *mission->MyVideo;
    ASSERT_TRUE(RunUntil([&] { return video.playerPlaying(); }, 5));
    // The pause takes effect at once, but the mission looks at the video each frame while the
    // panel is up and sets it going again. Closing the panel puts the blank video in, so nothing
    // plays on behind the stage.
    mission->CharacterPlayVideo();
    EXPECT_TRUE(video.playerPaused());
    Frames(2);
    EXPECT_TRUE(video.playerPlaying());
    mission->CloseCharacter();
    EXPECT_EQ(video.scrMedia->link(), VideoRoot::kBlankVideo);
}

TEST_F(MissionCtrlTest, LoadingFetchesEveryFieldInOrderAndGoesOnPastFilesThatDoNotDecode) {
    // For the picture, the sound and the model, one file is good and one is not: text for a.png,
    // 200 equal bytes for a.mp3 and a broken bundle for the dog. The two videos may be junk,
    // because this test only looks at their being fetched.
    Serve("q.png", Png());
    Serve("a.png", Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'});
    Serve("q.mp3", Mp3());
    Serve("a.mp3", Bytes(200, 0x11));
    Serve("a.mp4", Bytes{1});
    Serve("q.mp4", Bytes{2});
    Serve("android_cat", CatBundle());
    Serve("android_dog", Bytes{'b', 'a', 'd'});
    api::PointQues full = Question(1);
    full.question_picture = "q.png";
    full.answer_picture = "a.png";
    full.question_audio = "q.mp3";
    full.answer_audio = "a.mp3";
    full.answer_video = "a.mp4";
    full.question_video = "q.mp4";
    full.answer_3d = "cat";
    api::PointQues noModel = Question(1);
    api::PointQues badModel = Question(1);
    badModel.answer_3d = "dog";
    Course({full, noModel, badModel});
    // Two character videos in the list: one already here at its size, one to fetch.
    Serve("video/hint_read.mp4", Bytes(5, 7));
    testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "video/hint_ar.mp4",
                           Bytes(3, 1));
    SysValue::Myfile->data = {{"video/hint_ar.mp4", 3}, {"video/hint_read.mp4", 5}};
    Start();

    // The question files one after another; the character videos alongside.
    std::vector<std::string> questionFiles, videos;
    // The two downloads run side by side, so their requests may mix in any way. They are separated
    // first, and only the order among the question files is compared.
    for (const auto& name : MediaRequests())
        (name.starts_with("video/") ? videos : questionFiles).push_back(name);
    EXPECT_EQ(questionFiles,
              (std::vector<std::string>{"mission.zip", "q.png", "a.png", "q.mp3", "a.mp3", "a.mp4",
                                        "q.mp4", "android_cat", "android_dog"}));
    // hint_ar.mp4 lies on the disk with the 3 bytes the list gives, so only hint_read.mp4 is asked
    // for.
    EXPECT_EQ(videos, std::vector<std::string>{"video/hint_read.mp4"});
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_TRUE(mission->isHelpLoad);
    EXPECT_EQ(std::filesystem::file_size(SysValue::locPath + "video/hint_read.mp4"), 5u);
    const MissionQuesMedia& m = mission->Media(0);
    ASSERT_NE(m.question_picture2D, nullptr);
    EXPECT_EQ(m.question_picture2D->width(), 8);
    EXPECT_EQ(m.answer_picture2D, nullptr);  // did not decode: left empty
    ASSERT_NE(m.question_audioWav, nullptr);
    EXPECT_EQ(m.answer_audioWav, nullptr);
    // The model is asked for as android_cat and found under its plain name, with its animation
    // component, at the parking place until a stage needs it.
    engine::GameObject* cat = m.Model();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->name, "cat");
    EXPECT_NE(cat->GetComponent<ModelAni>(), nullptr);
    EXPECT_EQ(cat->transform.localPosition, MissionCtrl::kModelParking);
    // One question names no model and the other a bundle that cannot be read. Both end up without
    // a model, and neither stops the loading.
    EXPECT_EQ(mission->Media(1).Model(), nullptr);
    EXPECT_EQ(mission->Media(2).Model(), nullptr);
    EXPECT_TRUE(Shown(mission->MyHelpCtrl->MissionHelp));

    // Leaving releases what was loaded; the files stay.
    auto picture = m.question_picture2D;
    // The picture's handle is copied first, as the check comes after the mission has let go: the
    // pixels must be gone even while this copy still exists. The frame after closing lets the
    // model's object be destroyed.
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    Frames(1);
    EXPECT_TRUE(picture->pixels().empty());
    EXPECT_EQ(engine->FindAll("cat").size(), 0u);
    EXPECT_FALSE(Shown(mission->MissionRoot));
    EXPECT_TRUE(std::filesystem::exists(SysValue::locPath + "android_cat"));
}

TEST_F(MissionCtrlTest, AShortContentListGivesNoCharacterVideoAndReadsNothingPastItsEnd) {
    Serve("video/hint_ar.mp4", Bytes(9, 1));
    // Both lists are too short to hold a video for each kind. The file is removed and the requests
    // are cleared in each round, so the number of video requests must equal the number of entries:
    // none, then one.
    for (size_t entries : {size_t{0}, size_t{1}}) {
        SysValue::Myfile->data.assign(entries, {"video/hint_ar.mp4", 9});
        std::filesystem::remove(SysValue::locPath + "video/hint_ar.mp4");
        Course({});
        server.ClearRequests();
        Start();
        EXPECT_TRUE(mission->isHelpLoad);
        EXPECT_EQ(Requests("/video/").size(), entries);
        // Without questions the mission goes straight to its result, which is closed here so that
        // the next round can start afresh.
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
        mission->CloseUI(true);
    }
}

TEST_F(MissionCtrlTest, CharacterVideosComeThroughTheSharedContentFetch) {
    // A stale one is fetched and leaves the stale list; a name of the app's own is never asked.
    Serve("video/hint_ar.mp4", Bytes(9, 1));
    testsupport::WriteFile(std::filesystem::path(SysValue::locPath) / "video/hint_ar.mp4",
                           Bytes(3, 1));
    // The list gives 9 bytes and the disk has 3, which makes the video stale. The second entry
    // bears the name of a file the app keeps for itself; fetching it would overwrite that file.
    SysValue::Myfile->data = {{"video/hint_ar.mp4", 9}, {"outbox", 9}};
    SysValue::UpdateList = api::FileList{};
    SysValue::UpdateList->data = SysValue::Myfile->data;
    Course({});
    Start();
    EXPECT_TRUE(mission->isHelpLoad);
    EXPECT_EQ(Requests("/video/").size(), 1u);
    EXPECT_EQ(Requests("outbox").size(), 0u);
    EXPECT_EQ(std::filesystem::file_size(SysValue::locPath + "video/hint_ar.mp4"), 9u);
    // Only the file that was really fetched leaves the list. The refused name stays in it, and the
    // log says why.
    ASSERT_EQ(SysValue::UpdateList->data.size(), 1u);
    EXPECT_EQ(SysValue::UpdateList->data[0].file, "outbox");
    EXPECT_TRUE(engine::Debug::Contains("would replace the app's own file: outbox"));
}

TEST_F(MissionCtrlTest, LeavingSendsNothingAndFinishingSendsOneRecordWithTheFiveCounts) {
    Course({Question(5), Question(7)});
    ProbeStage& choose = Probe(&MissionCtrl::MyChooseCtrl, &MissionCtrl::ChoiceWrongCount);
    ProbeStage& spell = Probe(&MissionCtrl::MySpellCtrl, &MissionCtrl::SpellWrongCount);
    // A probe adds its wrong answers as it opens, so the first start already counts 2 choice
    // mistakes before the mission is left.
    choose.wrongAnswers = 2;
    spell.wrongAnswers = 1;
    Start();
    mission->CloseCharacter();
    mission->IsCloseUIOpen();
    EXPECT_TRUE(mission->isPause);
    mission->CloseUI(false);
    EXPECT_FALSE(choose.shown);  // the open stage was closed
    // Long enough for a late upload to show itself.
    RunFor(4);
    EXPECT_TRUE(Requests("send_course_test_result").empty());
    EXPECT_FALSE(Shown(mission->MissionRoot));

    // Counters begin at 0 again; both stages played through.
    Start();
    // The probe adds 2 at this start too. A counter carried over from the mission that was left
    // would read 4.
    EXPECT_EQ(mission->ChoiceWrongCount, 2);
    mission->CloseCharacter();
    choose.Done();
    mission->CloseCharacter();
    spell.Done();
    ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
    const auto sent = Requests("send_course_test_result");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0].fieldNames(),
        (std::vector<std::string>{"token", "point_id", "course_id", "cost_time", "create_time",
                                  "count_wrong_discover_choice", "count_wrong_discover_recording",
                                  "count_wrong_discover_text", "count_wrong_discover_sentence",
                                  "count_wrong_discover_spell"}));
    // Point 7 and course 41 are the ones the fixture sets up. All five counts are sent, and a kind
    // that did not occur in the course goes as 0.
    EXPECT_EQ(sent[0].fieldValue("point_id"), "7");
    EXPECT_EQ(sent[0].fieldValue("course_id"), "41");
    EXPECT_EQ(sent[0].fieldValue("count_wrong_discover_choice"), "2");
    EXPECT_EQ(sent[0].fieldValue("count_wrong_discover_spell"), "1");
    EXPECT_EQ(sent[0].fieldValue("count_wrong_discover_recording"), "0");
}

TEST_F(MissionCtrlTest, AStageThisBuildCannotOpenSaysSoAndOnlyKnownKindsMaySkip) {
    // Mode 3 is a known kind whose controller is absent, so the notice offers a way on; mode 9 is
    // no known kind, so it does not. The question after it is there to show that SkipStage does
    // not move: nowQues stays at 1.
    mission->MyReadCtrl = nullptr;  // a screen built without the read-aloud stage
    Course({Question(3), Question(9), Question(1)});
    Start();
    EXPECT_TRUE(Shown(mission->MissionNoStage));
    EXPECT_TRUE(Shown(mission->MissionNoStageBtn));
    EXPECT_FALSE(mission->MissionNoStageTxt->text.empty());
    mission->SkipStage();
    EXPECT_EQ(mission->nowQues, 1);  // mode 9: no way on but leaving
    EXPECT_TRUE(Shown(mission->MissionNoStage));
    EXPECT_FALSE(Shown(mission->MissionNoStageBtn));
    mission->SkipStage();
    EXPECT_EQ(mission->nowQues, 1);
    mission->CloseUI(false);
    EXPECT_FALSE(Shown(mission->MissionNoStage));
}

// The edition decides the title's kind name and the grade's suffix; the grade shows, with its
// sound, only once the server has answered.
struct MissionEditionTest : MissionFixture, ::testing::WithParamInterface<int> {
    // Replaces the inherited SetUp, which would open edition 0 whatever the parameter says.
    void SetUp() override { OpenMission(GetParam()); }
};

TEST_P(MissionEditionTest, AMissionWithoutQuestionsUploadsAtOnceAndShowsTheServersGrade) {
    const bool simplified = GetParam() == 1;
    grade = "S+";
    // The server answers the first upload with 503 and takes the next, so both the waiting state
    // and the graded one can be seen in a single run.
    gradeRefusedOnce = true;
    Course({});
    Start();
    EXPECT_EQ(mission->MissionTitle->text,
              std::string(simplified ? "探索任务" : "探索任務") + "/實驗室 Lab");
    ASSERT_TRUE(RunUntil([this] { return !Requests("send_course_test_result").empty(); }, 5));
    // The request has arrived, but its refusal still has to reach the mission. Neither the result
    // nor its sound may appear on the strength of having sent the record.
    Frames(3);
    EXPECT_FALSE(Shown(mission->MissionResultBG));  // refused: tried again in 3 s
    EXPECT_FALSE(mission->MyAudio->source->isPlaying());
    // The limit leaves room for the 3 s wait before the second try.
    ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
    EXPECT_EQ(mission->MissionLinkResultScore->text, simplified ? "S+级" : "S+級");
    EXPECT_FALSE(Shown(&mission->MissionResultSkipped->gameObject()));  // nothing was passed over
    // The course menu refreshes the point's record.
    ASSERT_TRUE(RunUntil([this] { return !Requests("record/single_point").empty(); }, 5));
    EXPECT_EQ(Requests("record/single_point")[0].fieldValue("point_id"), "7");
    EXPECT_TRUE(mission->MyAudio->source->isPlaying());
    EXPECT_EQ(mission->MyAudio->source->clip.shared(), mission->PassSound);
    // Closing must also stop the grade's sound, which was still playing a moment ago.
    mission->CloseUI(true);
    EXPECT_FALSE(Shown(mission->MissionRoot));
    EXPECT_FALSE(mission->MyAudio->source->isPlaying());
}

// TEST_P bodies run only for the values given here: 0 for the traditional characters and 1 for the
// simplified ones.
INSTANTIATE_TEST_SUITE_P(Editions, MissionEditionTest, ::testing::Values(0, 1));

}  // namespace
