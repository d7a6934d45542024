// The question panel of a question pin on the panorama scene, with the speech service and the
// school on the loopback server: speaking takes judged against the pass mark in force, choice
// and spelling answers, the overlays, refusing to leave while a take is recorded or scored,
// leaving and coming back, and the items no kind can ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "app/core/sys_value.h"
#include "app/kit/mission_letters.h"
#include "app/media/audio_root.h"
#include "app/panorama/sur_ques_c_ctrl.h"
#include "app/panorama/sur_ques_ctrl.h"
#include "app/panorama/sur_ques_r_ctrl.h"
#include "app/panorama/sur_ques_s_ctrl.h"
#include "app/speech/voice_recorder.h"
#include "tests/app/panorama/pano_fixture.h"

using namespace app;

namespace {

constexpr const char* kSentence = "Welcome to our school.";

api::PinQues Speaking() {
    api::PinQues q;
    q.mode = SurQuesCtrl::kSpeaking;
    q.question_title = "Say it.";
    q.answer_title = kSentence;
    q.question_audio = "say.mp3";
    q.answer_audio = "welcome.mp3";
    return q;
}
api::PinQues Choice() {
    api::PinQues q;
    q.mode = SurQuesCtrl::kChoice;
    q.question_title = "Which colour is the gate?";
    q.question_options = {{"red"}, {"blue"}, {"green"}};
    q.answer_title = "blue";
    return q;
}
api::PinQues Spelling(const std::string& answer) {
    api::PinQues q;
    q.mode = SurQuesCtrl::kSpelling;
    q.question_title = "Spell it.";
    q.answer_title = answer;
    return q;
}

struct SurQuesTest : apptest::PanoFixture {
    SurQuesCtrl* ques = nullptr;
    std::mutex mutex;
    std::deque<float> scores;  // the speech service's next answers; none: it is busy (503)

    // The gate gets a question pin (marker 3) with these items; the course, these pass marks.
    void OpenWith(std::vector<api::PinQues> items, std::vector<float> marks = {60, 50, 40}) {
        api::PointData& course = SysValue::Mypoint->data[0];
        course.score_level = std::move(marks);
        api::StagePins pin = apptest::Pin(104, 4, "-3", "0", "-9");
        pin.npc_name = "Dr. Owl";
        pin.npc_picture = "owl.jpg";
        pin.questions = std::move(items);
        course.stages[0].pins.push_back(pin);
        server.Post("/api/ERS", [this](const auto&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            if (scores.empty()) {
                res.status = 503;
                return;
            }
            res.set_content(R"({"Id":"1","AudioUrl":"","ImageUrl":"","Score":)" +
                                std::to_string(scores.front()) + R"(,"WordScores":[]})",
                            "application/json");
            scores.pop_front();
        });
        Open();
        ques = engine->Find("SurQuesCtrl")->GetComponent<SurQuesCtrl>();
        ASSERT_EQ(pano.makers->MakerBtnList.size(), 4u);
    }
    void Answer(std::initializer_list<float> next) {
        std::lock_guard<std::mutex> lock(mutex);
        scores.insert(scores.end(), next);
    }
    void TapPin() {
        Marker(3).BtnAction();
        Frames(1);
        ASSERT_TRUE(SysValue::TouchLock);
        ASSERT_TRUE(Shown("SurMissionRoot"));
    }
    bool Shown(const std::string& name) const {
        auto* o = engine->Find(name);
        return o && o->activeInHierarchy();
    }
    bool Press(const std::string& name) {
        auto* o = engine->Find(name);
        const bool pressed = o && o->GetComponent<engine::Button>()->Press();
        Frames(1);
        return pressed;
    }
    // Records a second and a bit and stops; the take goes to be scored.
    void Take() {
        ASSERT_TRUE(Press("SurRecordAnsRecord"));
        Frames(33);
        ASSERT_TRUE(Press("SurRecordAnsRecord"));
    }
    // The overlay a scored take ends in: "right" or "wrong".
    std::string Judged() {
        const bool judged =
            RunUntil([&] { return Shown("SurMissionRightBG") || Shown("SurMissionWrongBG"); });
        if (!judged) return "none";
        return Shown("SurMissionRightBG") ? "right" : "wrong";
    }
    size_t Reports() {
        RunUntil([this] { return net->DefNum == 0; }, 5);
        return Posts("exam/send_single_test_result").size();
    }
    SurQuesCBtn* Option(const std::string& text) const {
        for (SurQuesCBtn* b : ques->MyCCtrl->ChooseBtns)
            if (b->OptText->text == text) return b;
        return nullptr;
    }
    // Taps a free letter button showing `letter`.
    bool TapLetter(const std::string& letter) {
        for (SurQuesSAlpha* b : ques->MySCtrl->SpellBtns)
            if (!b->isChoose && b->OptText->text == letter) {
                b->gameObject().GetComponent<engine::Button>()->Press();
                return true;
            }
        return false;
    }
    bool PlayerPlaying() const { return ques->MyAudio->source->isPlaying(); }
};

TEST_F(SurQuesTest, SpeakingThenChoiceEndsInTheFinishedOverlayAndOneReport) {
    OpenWith({Speaking(), Choice()});
    TapPin();
    EXPECT_TRUE(Shown("SurRecordRoot"));
    EXPECT_FALSE(Shown("SurChooseRoot"));
    EXPECT_EQ(ques->MyRCtrl->SurRecordAns->text, kSentence);
    EXPECT_EQ(ques->MyRCtrl->Name->text, "Dr. Owl");
    EXPECT_NE(ques->MyRCtrl->Npc->sprite, nullptr);
    // The question's and the sentence's sounds play on request.
    EXPECT_TRUE(Press("SurRecordSound"));
    EXPECT_TRUE(PlayerPlaying());
    EXPECT_TRUE(Press("SurRecordAnsSound"));
    EXPECT_EQ(ques->MyRCtrl->SurRecordAnsSoundIcon->text, ques->MyRCtrl->AnsSoundIcon[1]);

    // Pass marks 60, 50, 40: 55 fails the first, 45 the second, 45 passes the third.
    Answer({55, 45, 45});
    const char* expected[] = {"wrong", "wrong", "right"};
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Take();
        EXPECT_TRUE(Shown("SurMissionRecordBG"));
        EXPECT_EQ(Judged(), expected[attempt]);
        EXPECT_FALSE(Shown("SurMissionRecordBG"));
        if (attempt < 2) {
            ASSERT_TRUE(Press("SurMissionWrongBtn"));
            EXPECT_TRUE(Shown("SurRecordRoot"));
        }
    }
    EXPECT_EQ(ques->MyRCtrl->WrongCount, 2);
    EXPECT_FALSE(Shown("SurRecordRoot"));
    std::vector<std::string> sentences;
    for (const auto& r : server.requests())
        if (r.path == "/api/ERS") sentences.push_back(r.queryParams.at(0).second);
    EXPECT_EQ(sentences, std::vector<std::string>(3, kSentence));

    // The choice, with its options in their order; a wrong one, then the right one.
    ASSERT_TRUE(Press("SurMissionRightBtn"));
    ASSERT_TRUE(Shown("SurChooseRoot"));
    EXPECT_EQ(ques->MyCCtrl->QuesText->text, "Which colour is the gate?");
    ASSERT_EQ(ques->MyCCtrl->ChooseBtns.size(), 3u);
    EXPECT_EQ(ques->MyCCtrl->ChooseBtns[0]->OptText->text, "red");
    EXPECT_EQ(ques->MyCCtrl->ChooseBtns[2]->OptText->text, "green");
    // This item has no sound: no button for it, and asking for it is silence.
    EXPECT_FALSE(Shown("SurChooseSound"));
    ques->MyAudio->StopAudio();
    ques->MyCCtrl->PlayQues();
    EXPECT_FALSE(PlayerPlaying());
    Option("green")->gameObject().GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_TRUE(Shown("SurMissionWrongBG"));
    ASSERT_TRUE(Press("SurMissionWrongBtn"));
    EXPECT_EQ(ques->MyCCtrl->SurChooseOptRoot->childCount(), 3u + 1);  // the template besides
    Option("blue")->gameObject().GetComponent<engine::Button>()->Press();
    Frames(1);
    ASSERT_TRUE(Press("SurMissionRightBtn"));

    EXPECT_TRUE(Shown("SurMissionFinBG"));
    EXPECT_FALSE(Shown("SurChooseRoot"));
    EXPECT_EQ(Reports(), 0u);
    ASSERT_TRUE(Press("SurMissionFinBtn"));
    EXPECT_FALSE(Shown("SurMissionRoot"));
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_TRUE(Marker(3).MyData->is_finished);
    ASSERT_EQ(Reports(), 1u);
    EXPECT_EQ(Posts("exam/send_single_test_result")[0].fieldValue("pin_id"), "104");
}

TEST_F(SurQuesTest, AScoreEqualToThePassMarkIsWrongAndOneAboveIsRight) {
    api::PinQues unvoiced = Speaking();
    unvoiced.answer_audio.clear();
    OpenWith({unvoiced});
    TapPin();
    // Without a loaded sound for the sentence there is no button for it, and asking is silence.
    EXPECT_FALSE(Shown("SurRecordAnsSound"));
    ques->MyRCtrl->PlayAns();
    EXPECT_FALSE(PlayerPlaying());
    Answer({60, 60.5f});
    Take();
    EXPECT_EQ(Judged(), "wrong");
    EXPECT_EQ(ques->MyRCtrl->WrongCount, 1);
    ASSERT_TRUE(Press("SurMissionWrongBtn"));
    // The second try is judged against 50: 60.5 passes.
    Take();
    EXPECT_EQ(Judged(), "right");
}

TEST_F(SurQuesTest, ACourseWithoutPassMarksTakesEveryScoreEvenZero) {
    OpenWith({Speaking()}, {});
    TapPin();
    Answer({0});
    Take();
    EXPECT_EQ(Judged(), "right");
}

TEST_F(SurQuesTest, TheKeyboardSpellsOnTheBoardAndReturnSendsTheWord) {
    OpenWith({Spelling("Cat")});
    TapPin();
    ASSERT_TRUE(Shown("SurSpellRoot"));
    backend->TypeText("C");
    Frames(1);
    EXPECT_EQ(ques->MySCtrl->SurSpellAnsText->text, "");  // the opening cover hides the board
    RunFor(SurMainCtrl::kMaskSeconds);
    // Typed small, the capital is taken when no small c is on the board; a used tile is never
    // taken twice.
    const bool smallC =
        std::any_of(ques->MySCtrl->SpellBtns.begin(), ques->MySCtrl->SpellBtns.end(),
                    [](SurQuesSAlpha* b) { return b->OptText->text == "c"; });
    backend->TypeText(smallC ? "Cat" : "cat");
    Frames(1);
    EXPECT_EQ(ques->MySCtrl->SurSpellAnsText->text, "Cat");
    EXPECT_EQ(std::count_if(ques->MySCtrl->SpellBtns.begin(), ques->MySCtrl->SpellBtns.end(),
                            [](SurQuesSAlpha* b) { return b->isChoose; }),
              3);
    backend->KeyDown("Return");
    backend->KeyUp("Return");
    Frames(1);
    EXPECT_TRUE(Shown("SurMissionRightBG"));
}

TEST_F(SurQuesTest, TheSpellingBoardHoldsTheAnswersLettersAndSmallFillers) {
    // Letters are code points: a Chinese character is one button, a capital stays a capital.
    OpenWith({Spelling("貓咪"), Spelling("Cat")});
    TapPin();
    for (const std::string answer : {"貓咪", "Cat"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(Shown("SurSpellRoot"));
        ASSERT_EQ(ques->MySCtrl->SpellBtns.size(), 18u);
        std::vector<std::string> rest;
        for (SurQuesSAlpha* b : ques->MySCtrl->SpellBtns) rest.push_back(b->OptText->text);
        const std::vector<std::string> letters = SplitLetters(answer);
        for (const std::string& letter : letters) {
            auto at = std::find(rest.begin(), rest.end(), letter);
            ASSERT_NE(at, rest.end()) << letter;
            rest.erase(at);
        }
        EXPECT_EQ(rest.size(), 18 - letters.size());
        for (const std::string& filler : rest)
            EXPECT_TRUE(filler.size() == 1 && filler[0] >= 'a' && filler[0] <= 'z') << filler;
        if (answer == "Cat") break;
        for (const std::string& letter : letters) ASSERT_TRUE(TapLetter(letter));
        ASSERT_TRUE(Press("SurSpellCheck"));
        ASSERT_TRUE(Press("SurMissionRightBtn"));
    }
    // A used button does nothing again; clear frees every button; a wrong word is wrong.
    ASSERT_TRUE(TapLetter("C"));
    for (SurQuesSAlpha* b : ques->MySCtrl->SpellBtns)
        if (b->isChoose) b->ClickAction();
    EXPECT_EQ(ques->MySCtrl->SurSpellAnsText->text, "C");
    ASSERT_TRUE(TapLetter("t"));
    ASSERT_TRUE(Press("SurSpellReset"));
    EXPECT_EQ(ques->MySCtrl->SurSpellAnsText->text, "");
    EXPECT_TRUE(std::none_of(ques->MySCtrl->SpellBtns.begin(), ques->MySCtrl->SpellBtns.end(),
                             [](SurQuesSAlpha* b) { return b->isChoose; }));
    ASSERT_TRUE(Press("SurSpellCheck"));  // nothing built: nothing judged
    EXPECT_FALSE(Shown("SurMissionWrongBG"));
    for (const char* letter : {"t", "a", "C"}) ASSERT_TRUE(TapLetter(letter));
    ASSERT_TRUE(Press("SurSpellCheck"));
    EXPECT_TRUE(Shown("SurMissionWrongBG"));
    ASSERT_TRUE(Press("SurMissionWrongBtn"));
    EXPECT_EQ(ques->MySCtrl->SurSpellAnsText->text, "");
    for (const char* letter : {"C", "a", "t"}) ASSERT_TRUE(TapLetter(letter));
    ASSERT_TRUE(Press("SurSpellCheck"));
    EXPECT_TRUE(Shown("SurMissionRightBG"));
    ASSERT_TRUE(Press("SurMissionRightBtn"));
    EXPECT_TRUE(Shown("SurMissionFinBG"));
}

TEST_F(SurQuesTest, LeavingIsRefusedWhileATakeIsRecordedOrScoredAndLeavingRestartsThePin) {
    OpenWith({Choice(), Speaking()});
    TapPin();
    Option("blue")->gameObject().GetComponent<engine::Button>()->Press();
    Frames(1);
    ASSERT_TRUE(Press("SurMissionRightBtn"));
    ASSERT_TRUE(Shown("SurRecordRoot"));
    EXPECT_EQ(ques->QuesNum, 1);

    ASSERT_TRUE(Press("SurRecordAnsRecord"));
    EXPECT_TRUE(ques->MyRCtrl->MyRecorder->isRecording);
    ASSERT_TRUE(Press("SurMissionLeaveBtn"));
    EXPECT_FALSE(Shown("SurMissionLeaveBG"));
    Frames(33);
    ASSERT_TRUE(Press("SurRecordAnsRecord"));  // the service is busy: the take waits for its score
    RunFor(1);
    EXPECT_TRUE(Shown("SurMissionRecordBG"));
    ASSERT_TRUE(Press("SurMissionLeaveBtn"));
    EXPECT_FALSE(Shown("SurMissionLeaveBG"));
    Answer({10});
    EXPECT_EQ(Judged(), "wrong");
    ASSERT_TRUE(Press("SurMissionWrongBtn"));
    EXPECT_EQ(ques->MyRCtrl->WrongCount, 1);

    // Between takes the pupil may leave; staying first, then leaving for good.
    ASSERT_TRUE(Press("SurMissionLeaveBtn"));
    EXPECT_TRUE(Shown("SurMissionLeaveBG"));
    ASSERT_TRUE(Press("SurMissionLeaveCancel"));
    EXPECT_FALSE(Shown("SurMissionLeaveBG"));
    EXPECT_TRUE(Shown("SurRecordRoot"));
    ASSERT_TRUE(Press("SurMissionLeaveBtn"));
    ASSERT_TRUE(Press("SurMissionLeaveConfirm"));
    EXPECT_FALSE(Shown("SurMissionRoot"));
    EXPECT_FALSE(Shown("SurRecordRoot"));
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_FALSE(Marker(3).MyData->is_finished);
    EXPECT_EQ(Reports(), 0u);

    // Coming back starts at the first question with the first pass mark.
    TapPin();
    EXPECT_EQ(ques->QuesNum, 0);
    EXPECT_EQ(ques->MyRCtrl->WrongCount, 2);
    EXPECT_TRUE(Shown("SurChooseRoot"));
    EXPECT_FALSE(Shown("SurRecordRoot"));
}

TEST_F(SurQuesTest, ItemsNoKindCanAskArePassedOverAndAnEmptyPinCanBeFinished) {
    api::PinQues unknown = Choice();
    unknown.mode = 50499;
    api::PinQues noAnswer = Choice();
    noAnswer.answer_title = "purple";
    // Nineteen letters do not fit on the board.
    OpenWith({unknown, Spelling("abcdefghijklmnopqrs"), noAnswer, Choice()});
    TapPin();
    EXPECT_EQ(ques->QuesNum, 3);
    EXPECT_TRUE(Shown("SurChooseRoot"));
    ques->CloseUI(false);
    Frames(1);

    // A pin with nothing to ask opens on its finished overlay, which stays; leaving from it
    // finishes the pin as closing it would.
    Marker(3).MyData->questions.clear();
    TapPin();
    Frames(3);
    EXPECT_TRUE(Shown("SurMissionFinBG"));
    ques->OpenLeaveUI();
    ASSERT_TRUE(Press("SurMissionLeaveConfirm"));
    EXPECT_FALSE(Shown("SurMissionRoot"));
    EXPECT_TRUE(Marker(3).MyData->is_finished);
    EXPECT_EQ(Reports(), 1u);
    // A finished pin opens again, but finishing it again reports nothing more.
    TapPin();
    ASSERT_TRUE(Press("SurMissionFinBtn"));
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_EQ(Reports(), 1u);
}

}  // namespace
