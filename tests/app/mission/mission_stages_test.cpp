// The information page and the AR stage of a mission, driven by the real mission driver.
#include <gtest/gtest.h>

#include "app/kit/model_ani.h"
#include "engine/assets/mesh.h"
#include "tests/app/mission/mission_fixture.h"

using namespace app;
using namespace missiontest;

namespace {

// Runs a mission's information page and its AR stage through the real driver and checks what each
// shows, plays and releases. SetUp takes both controllers from the mission and serves the picture,
// sound, video and model bundle that the questions name. A test fills in questions, passes them to
// Course and calls Start; an AR test goes through OpenARStage, then mostly uses See to have a
// target found or lost. Closing a stage moves the mission on to the next question or the result,
// while the leave dialog ends it where it stands.
struct MissionStagesTest : MissionFixture {
    MissionHelpCtrl* help = nullptr;
    MissionARCtrl* ar = nullptr;
    void SetUp() override {
        MissionFixture::SetUp();
        help = mission->MyHelpCtrl;
        ar = mission->MyARCtrl;
        Serve("pic.png", Png());
        Serve("say.mp3", Mp3());
        Serve("show.mp4", Clip());
        Serve("android_cat", CatBundle());
    }
    // The target name goes into database_id, and Target looks objects up by the same name. The
    // answer fields are left to the test, so a question used as it is has a hint picture but
    // nothing to show on its target.
    static api::PointQues ARQuestion(const std::string& target) {
        api::PointQues q = Question(2);
        q.database_id = target;
        q.question_picture = "pic.png";
        return q;
    }
    // Opens the mission at its AR stage and runs through the stage's loading.
    void OpenARStage() {
        // The order matters: the stage's root shows first, and the load is awaited only after the
        // character has been closed. The helper returns void because the ASSERT macros leave a
        // function with a bare return.
        Start();
        ASSERT_TRUE(Shown(ar->MissionAR));
        mission->CloseCharacter();
        ASSERT_TRUE(RunUntil([this] { return ar->isLoad; }, 5));
    }
    // Looks only at the targets the loader holds now, so null means that no loaded data set has
    // the name. Tests rely on both outcomes.
    engine::GameObject* Target(const std::string& name) {
        for (auto* object : loader->ARTargetsObj)
            if (object->name == name) return object;
        return nullptr;
    }
    bool AudioPlaying() const { return mission->MyAudio->source->isPlaying(); }
};

TEST_F(MissionStagesTest, AnInformationPageShowsOneKindOfMediaAVideoBeforeASoundBeforeAPicture) {
    struct Case {
        std::string video, audio, picture;
        bool videoShown, soundShown, pictureShown;
    };
    // The second row fills all three fields and expects the video alone. The first pairs a sound
    // with a picture and expects the picture's own object hidden, because the sound's object
    // carries that picture.
    const Case cases[] = {
        {"", "say.mp3", "pic.png", false, true, false},
        {"show.mp4", "say.mp3", "pic.png", true, false, false},
        {"", "", "pic.png", false, false, true},
        {"", "", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video + "|" + c.audio + "|" + c.picture);
        api::PointQues q = Question(1);
        q.question_video = c.video;
        q.question_audio = c.audio;
        q.question_picture = c.picture;
        Course({q});
        Start();
        EXPECT_TRUE(Shown(help->MissionHelp));
        EXPECT_EQ(help->MissionHelpTxt->text, q.question_title);
        EXPECT_EQ(Shown(help->MissionHelpMediaVideo), c.videoShown);
        EXPECT_EQ(Shown(&help->MissionHelpMediaAudio->gameObject()), c.soundShown);
        EXPECT_EQ(Shown(&help->MissionHelpMediaPic->gameObject()), c.pictureShown);
        // A sound plays at once, shown with its picture.
        EXPECT_EQ(AudioPlaying(), c.soundShown);
        if (c.soundShown) {
            EXPECT_EQ(help->MissionHelpMediaAudio->sprite->texture,
                      mission->Media(0).question_picture2D);
        }
        if (c.videoShown) {
            EXPECT_EQ(help->MyVideo->MyLink, "file://" + SysValue::locPath + c.video);
            ASSERT_TRUE(RunUntil([this] { return help->MyVideo->playerPlaying(); }, 5));
            // The play control is checked a frame after playback begins, which gives the page time
            // to follow the player's state.
            Frames(1);
            EXPECT_FALSE(help->MissionHelpMediaVideoPlay->activeSelf());
        }
        help->CloseUI();  // the last stage: on to the result
        EXPECT_FALSE(Shown(help->MissionHelp));
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
        mission->CloseUI(true);
    }
}

TEST_F(MissionStagesTest, TheLeaveDialogPausesThePageAndLeavingStopsItsVideo) {
    api::PointQues q = Question(1);
    q.question_video = "show.mp4";
    // The second question is there to tell leaving from finishing: moving on would make nowQues 1,
    // leaving keeps it at 0.
    Course({q, Question(1)});
    Start();
    VideoRoot& video = *help->MyVideo;
    ASSERT_TRUE(RunUntil([&] { return video.playerPlaying(); }, 5));
    mission->IsCloseUIOpen();
    Frames(1);
    EXPECT_TRUE(video.playerPaused());
    EXPECT_TRUE(help->MissionHelpMediaVideoPlay->activeSelf());
    mission->IsCloseUIClose();
    // Playback is restarted explicitly; nothing is checked between closing the dialog and this
    // call.
    help->PlayVideo();
    Frames(2);
    EXPECT_TRUE(video.playerPlaying());
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    EXPECT_FALSE(Shown(help->MissionHelp));
    EXPECT_EQ(video.scrMedia->link(), VideoRoot::kBlankVideo);
    EXPECT_FALSE(video.isVideoLoad);
    EXPECT_EQ(mission->nowQues, 0);  // left, not moved on
}

TEST_F(MissionStagesTest, TheAnswerModelShowsWhileItsTargetIsTrackedAndGoesSafelyWithTheMission) {
    api::PointQues q = ARQuestion("leaf");
    q.answer_3d = "cat";
    q.answer_audio = "say.mp3";
    Course({q});
    OpenARStage();
    engine::GameObject* leaf = Target("leaf");
    ASSERT_NE(leaf, nullptr);
    engine::GameObject* cat = mission->Media(0).Model();
    ASSERT_NE(cat, nullptr);
    // The model already hangs under its target when loading ends, but stays inactive until the
    // target is found.
    EXPECT_EQ(cat->parent(), leaf);
    EXPECT_EQ(cat->transform.localScale, (engine::Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(cat->activeSelf());
    EXPECT_EQ(ar->MissionARHintPic->sprite->texture, mission->Media(0).question_picture2D);
    EXPECT_FALSE(ar->MissionARBtn->activeSelf());
    // The history grows by one with each play, so the sizes 1, 2 and 3 below stand for the first
    // find, the second find and the closed leave dialog.
    auto& animator = *cat->GetComponent<ModelAni>()->MyAni;

    // Found: the model with its animation and sound, and the continue control.
    See("leaf", 3);
    Frames(2);
    EXPECT_TRUE(ar->MissionARBtn->activeSelf());
    EXPECT_TRUE(cat->activeInHierarchy());
    EXPECT_EQ(animator.history().size(), 1u);
    EXPECT_TRUE(AudioPlaying());
    // Lost: the control goes and the sound stops; the model stays on its picture.
    See("leaf", 0);
    Frames(2);
    EXPECT_FALSE(ar->MissionARBtn->activeSelf());
    EXPECT_FALSE(AudioPlaying());
    EXPECT_TRUE(cat->activeSelf());
    // Found again: played again.
    See("leaf", 3);
    Frames(2);
    EXPECT_EQ(animator.history().size(), 2u);
    EXPECT_TRUE(AudioPlaying());
    // The leave dialog takes the answer away; closing it brings it back.
    mission->IsCloseUIOpen();
    Frames(1);
    EXPECT_FALSE(ar->isAction);
    EXPECT_FALSE(AudioPlaying());
    mission->IsCloseUIClose();
    Frames(1);
    EXPECT_TRUE(ar->isAction);
    EXPECT_EQ(animator.history().size(), 3u);

    // Continue: the data set goes, the model is taken off its target first and released with
    // the mission (a use after free here fails under the sanitizer build).
    ar->CloseUI();
    EXPECT_FALSE(Shown(ar->MissionAR));
    EXPECT_FALSE(loader->isLoad);
    // This comes before cat is dereferenced: the mission's media must still hold the same model,
    // or the raw pointer could dangle.
    ASSERT_EQ(mission->Media(0).Model(), cat);
    EXPECT_EQ(cat->parent(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
    mission->CloseUI(true);
    Frames(2);
    // Searches by name, since cat may no longer be used once the mission has released the model.
    EXPECT_TRUE(engine->FindAll("cat").empty());
}

TEST_F(MissionStagesTest, TheAnswerIsAVideoBeforeAModelAndAPictureSizedFromTheDataSet) {
    api::PointQues videoAndModel = ARQuestion("leaf");
    videoAndModel.answer_video = "show.mp4";
    videoAndModel.answer_3d = "cat";
    api::PointQues picture = ARQuestion("card");
    picture.answer_picture = "pic.png";
    Course({videoAndModel, picture});
    OpenARStage();
    See("leaf", 3);
    Frames(2);
    EXPECT_EQ(ar->ARVideoRoot->parent(), Target("leaf"));
    EXPECT_TRUE(ar->ARVideoRoot->child(0).activeSelf());
    EXPECT_EQ(ar->MyVideo->MyLink, "file://" + SysValue::locPath + "show.mp4");
    EXPECT_FALSE(mission->Media(0).Model()->activeSelf());  // the video only
    ar->CloseUI();
    // Like the model in the test before, the video root must be off its target once the stage
    // closes, as the data set's objects go.
    EXPECT_EQ(ar->ARVideoRoot->parent(), nullptr);
    EXPECT_EQ(ar->MyVideo->scrMedia->link(), VideoRoot::kBlankVideo);

    // The picture on a 100 x 50 target.
    mission->CloseCharacter();
    // The second question is a stage of its own, so the character is closed and the load awaited
    // once more.
    ASSERT_TRUE(RunUntil([this] { return ar->isLoad; }, 5));
    See("card", 3);
    Frames(2);
    EXPECT_EQ(ar->ARImageRoot->parent(), Target("card"));
    // A tenth of each side: 100 / 10 = 10 on x and 50 / 10 = 5 on z, with y at 0.1.
    EXPECT_EQ(ar->ARImage->transform.localScale, (engine::Vec3{10, 0.1f, 5}));
    auto* plane = ar->ARImage->GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(plane->enabled());
    EXPECT_EQ(plane->parts[0].material.texture, mission->Media(1).answer_picture2D);
}

TEST_F(MissionStagesTest, LeavingWhileTheStageLoadsEndsTheLoad) {
    api::PointQues q = ARQuestion("leaf");
    q.answer_3d = "cat";
    Course({q});
    Start();
    mission->CloseCharacter();
    RunFor(0.5f);
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    // Long enough for a load that had wrongly carried on to leave its targets or the model behind,
    // which the checks below would find.
    RunFor(3);
    EXPECT_FALSE(loader->isLoad);
    EXPECT_TRUE(loader->ARTargetsObj.empty());
    EXPECT_TRUE(engine->FindAll("cat").empty());
    EXPECT_FALSE(ar->isLoad);
}

TEST_F(MissionStagesTest, WithoutItsTargetOrInTestModeTheStageCanBePassedAtOnce) {
    // The first round names a target that the data set lacks; the second names a real one that is
    // never seen, so only test mode can bring up the continue control.
    for (bool testMode : {false, true}) {
        SCOPED_TRACE(testMode);
        SysValue::isTestMode = testMode;
        Course({ARQuestion(testMode ? "leaf" : "no-such-card")});
        OpenARStage();
        Frames(1);
        EXPECT_TRUE(ar->MissionARBtn->activeSelf());
        EXPECT_EQ(Shown(ar->MissionARNoTarget), !testMode);
        ar->CloseUI();
        EXPECT_FALSE(Shown(ar->MissionAR));
        ASSERT_TRUE(RunUntil([this] { return Shown(mission->MissionResultBG); }, 10));
        mission->CloseUI(true);
        // Clears the hint flags by hand so that the second round starts from the same state as the
        // first.
        mission->isHintShow.fill(false);
    }
}

TEST_F(MissionStagesTest, AMissionWithoutItsPackageTracksNoTargetOfAnEarlierRun) {
    Course({ARQuestion("leaf")});
    OpenARStage();
    EXPECT_NE(Target("leaf"), nullptr);
    mission->IsCloseUIOpen();
    mission->CloseUI(false);
    Course({ARQuestion("leaf")});
    // Set after Course, which puts the new question in place, and before OpenARStage starts the
    // mission that fetches the package.
    SysValue::Mypoint->data[0].database_file = "gone.zip";  // on no server: given up
    OpenARStage();
    Frames(1);
    EXPECT_EQ(mission->ARDBname, "");
    // The first run did load a leaf, so finding one here would mean its targets had outlived that
    // mission.
    EXPECT_EQ(Target("leaf"), nullptr);
    EXPECT_TRUE(Shown(ar->MissionARNoTarget));
}

}  // namespace
