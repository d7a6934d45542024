// The dialogue and info-card panels a pin's marker opens over the panorama view: lines forward
// only, sound on request, the pin finished (and reported once) by closing on the last line or by
// opening a card, the video card, and the pins and cards the design leaves without a way out.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/media/audio_root.h"
#include "app/media/video_root.h"
#include "app/panorama/sur_diag_ctrl.h"
#include "app/panorama/sur_info_a_ctrl.h"
#include "app/panorama/sur_info_ctrl.h"
#include "app/panorama/sur_info_p_ctrl.h"
#include "app/panorama/sur_info_v_ctrl.h"
#include "engine/core/log.h"
#include "tests/app/panorama/pano_fixture.h"
#include "tests/support/video_clips.h"

using namespace app;

namespace {

api::PinQues Line(const char* title, const char* sound = "") {
    api::PinQues q;
    q.mode = 50201;
    q.question_title = title;
    q.question_audio = sound;
    return q;
}

api::PinQues Card(int mode) {
    api::PinQues q;
    q.mode = mode;
    q.question_title = "Card " + std::to_string(mode);
    q.question_content = "About the place";
    if (mode == SurInfoCtrl::kVideoCard) q.question_video = "v.mp4";
    if (mode == SurInfoCtrl::kPictureCard) q.question_picture = "card.jpg";
    return q;
}

// The markers, in this order, spread ahead of the camera.
enum Pins { kOneLine, kThreeLines, kVideo, kPicture, kText, kUnknownCard, kEmptyTalk, kEmptyInfo };

struct PinPanelsTest : apptest::PanoFixture {
    SurDiagCtrl* talk = nullptr;
    SurInfoCtrl* info = nullptr;

    void SetUp() override {
        PanoFixture::SetUp();
        auto& pins = SysValue::Mypoint->data[0].stages[0].pins;
        auto pin = [&pins](int id, int mode, const char* x, const char* y) {
            pins.push_back(apptest::Pin(id, mode, x, y, "-9"));
            return &pins.back();
        };
        pins.clear();
        pin(301, 2, "-6", "0")->questions = {Line("Hello!")};
        api::StagePins* three = pin(302, 2, "-3", "0");
        three->npc_name = "Ms. Wang";
        three->npc_picture = "npc.jpg";
        three->questions = {Line("One", "line.mp3"), Line("Two"), Line("Three")};
        pin(303, 3, "0", "0")->questions = {Card(SurInfoCtrl::kVideoCard)};
        pin(304, 3, "3", "0")->questions = {Card(SurInfoCtrl::kPictureCard)};
        pin(305, 3, "6", "0")->questions = {Card(SurInfoCtrl::kTextCard)};
        pin(306, 3, "0", "3")->questions = {Card(50399)};
        pin(307, 2, "-3", "3");
        pin(308, 3, "3", "3");
        Open();
        pano.menu->CloseHelpUI();
        RunFor(SurMainCtrl::kMaskSeconds);
        talk = engine->Find("SurMainCtrl")->GetComponent<SurDiagCtrl>();
        info = engine->Find("SurMainCtrl")->GetComponent<SurInfoCtrl>();
    }
    void TapMarker(Pins pin) { Tap(ButtonCenter(pin)); }
    void TapObject(const std::string& name) {
        engine::GameObject* obj = engine->Find(name);
        ASSERT_NE(obj, nullptr) << name;
        ASSERT_TRUE(obj->activeInHierarchy()) << name;
        // A report in flight shows the app's loading cover, which takes taps until the reply.
        ASSERT_TRUE(RunUntil([this] { return net->DefNum == 0; }));
        Frames(1);
        Tap(engine::ScreenCenter(*obj));
    }
    // Pin reports sent, by pin id.
    std::vector<std::string> Reports() {
        RunUntil([this] { return net->DefNum == 0; });
        std::vector<std::string> ids;
        for (const auto& r : Posts("exam/send_single_test_result"))
            ids.push_back(r.fieldValue("pin_id"));
        return ids;
    }
    // The view turns again: a drag moves the camera.
    bool ViewTurns() {
        const engine::Quaternion before = pano.camera->rotation();
        backend->TouchDown(0, {900, 600});
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            backend->TouchMove(0, {900.0f - 60 * i, 600});
            Frames(1);
        }
        backend->TouchUp(0, {660, 600});
        Frames(2);
        return !engine::Vec3::ApproxEqual(pano.camera->rotation() * engine::Vec3{0, 0, 1},
                                          before * engine::Vec3{0, 0, 1});
    }
    bool Shown(const char* name) {
        engine::GameObject* obj = engine->Find(name);
        return obj && obj->activeInHierarchy();
    }
};

}  // namespace

TEST_F(PinPanelsTest, AOneLineDialogueShowsItsFinishAtOnceAndClosingFinishesItOnce) {
    TapMarker(kOneLine);
    ASSERT_TRUE(talk->IsOpen());
    EXPECT_TRUE(SysValue::TouchLock);
    EXPECT_EQ(talk->SurDiagText->text, "Hello!");
    EXPECT_TRUE(talk->SurDiagFin->activeInHierarchy());
    EXPECT_FALSE(talk->SurDiagNextHint->activeInHierarchy());
    EXPECT_FALSE(talk->SurDiagSound->activeInHierarchy());  // no sound was given
    TapObject("SurDiagFinBtn");
    EXPECT_FALSE(talk->IsOpen());
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_TRUE(Marker(kOneLine).MyData->is_finished);
    EXPECT_TRUE(ViewTurns());
    // Read again to the end and closed: no second report.
    TapMarker(kOneLine);
    TapObject("SurDiagCloseBtn");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"301"}));
}

TEST_F(PinPanelsTest, LinesGoForwardOnlyTheSoundPlaysOnRequestAndClosingEarlyLeavesThePinOpen) {
    TapMarker(kThreeLines);
    ASSERT_TRUE(talk->IsOpen());
    EXPECT_EQ(talk->SurDiagName->text, "Ms. Wang");
    EXPECT_TRUE(talk->SurDiagNpc->sprite);
    EXPECT_EQ(talk->SurDiagText->text, "One");
    engine::AudioSource& source = *talk->MyAudio->source;
    EXPECT_FALSE(source.isPlaying());  // lines have no sound of their own
    TapObject("SurDiagSoundBtn");
    EXPECT_TRUE(source.isPlaying());
    TapObject("SurDiagNextBtn");  // "next" stops the sound
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(talk->SurDiagText->text, "Two");
    EXPECT_FALSE(talk->SurDiagSound->activeInHierarchy());
    talk->PlayQuesSound();  // a line without a loaded sound is silent
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(talk->SurDiagFin->activeInHierarchy());
    TapObject("SurDiagCloseBtn");  // on the second of three lines
    EXPECT_FALSE(talk->IsOpen());
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_FALSE(Marker(kThreeLines).MyData->is_finished);
    EXPECT_TRUE(Reports().empty());

    // Reopened, it starts from the first line; on the last, "next" does nothing more.
    TapMarker(kThreeLines);
    EXPECT_EQ(talk->SurDiagText->text, "One");
    TapObject("SurDiagNextBtn");
    TapObject("SurDiagNextBtn");
    EXPECT_EQ(talk->SurDiagText->text, "Three");
    EXPECT_TRUE(talk->SurDiagFin->activeInHierarchy());
    talk->NextQues();
    EXPECT_EQ(talk->QuesNum, 2);
    TapObject("SurDiagFinBtn");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"302"}));
}

// Every kind of card finishes its pin as it opens, once, and each way out lets the view turn.
TEST_F(PinPanelsTest, EachCardFinishesItsPinOnOpeningOnceAndItsCloseLetsTheViewTurn) {
    struct Case {
        Pins pin;
        const char* card;   // the card shown
        const char* close;  // its close control
    } cases[] = {
        {kPicture, "SurPicInfoRoot", "SurPicInfoRootCloseBtn"},
        {kText, "SurTxtInfoRoot", "SurTxtInfoRootCloseBtn"},
        // A kind the app does not know: the empty layer, with its own way out.
        {kUnknownCard, "SurInfoEmpty", "SurInfoEmptyCloseBtn"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        for (int opening = 0; opening < 2; ++opening) {
            TapMarker(c.pin);
            ASSERT_TRUE(info->IsOpen());
            EXPECT_TRUE(SysValue::TouchLock);
            EXPECT_TRUE(Shown(c.card));
            EXPECT_TRUE(Marker(c.pin).MyData->is_finished);
            TapObject(c.close);
            EXPECT_FALSE(info->IsOpen());
            EXPECT_FALSE(Shown(c.card));
            EXPECT_FALSE(SysValue::TouchLock);
            EXPECT_TRUE(ViewTurns());
        }
        expected.push_back(std::to_string(Marker(c.pin).MyData->pin_id));
        EXPECT_EQ(Reports(), expected);
    }
    TapMarker(kPicture);
    EXPECT_EQ(info->MyPCtrl->SurPicName->text, "Card 50302");
    EXPECT_EQ(info->MyPCtrl->SurPicText->text, "About the place");
    EXPECT_TRUE(info->MyPCtrl->SurPic->sprite);
    EXPECT_FALSE(Shown("SurTxtInfoRoot"));
    EXPECT_FALSE(Shown("SurInfoEmpty"));
}

TEST_F(PinPanelsTest, TheVideoCardPlaysAtOnceTogglesItsMarkAndStopsItsVideoOnClose) {
    const std::string clip = testsupport::MakeClip(testsupport::Clip(3, false));
    ASSERT_FALSE(clip.empty());
    std::filesystem::copy_file(clip, Local("v.mp4"),
                               std::filesystem::copy_options::overwrite_existing);
    TapMarker(kVideo);
    SurInfoVCtrl& card = *info->MyVCtrl;
    ASSERT_TRUE(card.IsOpen());
    EXPECT_EQ(card.SurVideoName->text, "Card 50301");
    ASSERT_TRUE(RunUntil([&] { return card.MyVideo->playerPlaying(); }, 5));
    Frames(1);
    EXPECT_FALSE(card.SurVideoPlay->activeSelf());
    TapObject("SurVideoScreen");
    EXPECT_FALSE(card.MyVideo->playerPlaying());
    EXPECT_TRUE(card.SurVideoPlay->activeSelf());
    TapObject("SurVideoScreen");
    EXPECT_TRUE(card.MyVideo->playerPlaying());
    TapObject("SurVideoInfoRootCloseBtn");
    EXPECT_FALSE(info->IsOpen());
    EXPECT_FALSE(SysValue::TouchLock);
    RunFor(0.3f);
    EXPECT_FALSE(card.MyVideo->playerPlaying());
    EXPECT_EQ(Reports(), (std::vector<std::string>{"303"}));
}

TEST_F(PinPanelsTest, PinsWithoutItemsOpenNothingStayOpenAndSaySo) {
    for (Pins pin : {kEmptyTalk, kEmptyInfo}) {
        SCOPED_TRACE(pin);
        TapMarker(pin);
        EXPECT_FALSE(talk->IsOpen());
        EXPECT_FALSE(info->IsOpen());
        EXPECT_FALSE(SysValue::TouchLock);
        EXPECT_TRUE(pano.menu->SurPinHint->gameObject().activeInHierarchy());
        EXPECT_FALSE(Marker(pin).MyData->is_finished);
        EXPECT_TRUE(ViewTurns());
    }
    EXPECT_TRUE(engine::Debug::Contains("has no items"));
    EXPECT_TRUE(Reports().empty());
}
