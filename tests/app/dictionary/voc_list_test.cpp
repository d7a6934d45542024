// The illustrated dictionary on its own screens, against a loopback school server and speech
// service: loading, paging, stars, the recording panel's locks, the uploads of a visit, and
// listening to the pupil's own take.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <utility>

#include "api/records_json.h"
#include "app/core/main_language.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/dictionary/voc_list_ctrl.h"
#include "app/media/audio_root.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "app/scenes/icons.h"
#include "app/scenes/keyboard_keys.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/ui_builder.h"
#include "engine/app/application.h"
#include "engine/assets/asset_files.h"
#include "engine/ui/event_system.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/engine/audio/media_test_support.h"

using namespace app;

namespace {

constexpr const char* kVoice =
    R"({"Id":"f00d","AudioUrl":"","ImageUrl":"","Score":87.5,"WordScores":[87.5]})";

// Builds one word of a course. The file names follow from the English word: "book" gives
// dict/book.jpg and dict/book.mp3, which is how tests know which file to delete.
api::PointQues WordOf(int id, const std::string& chi, const std::string& eng, int stars) {
    api::PointQues w;
    w.question_id = id;
    w.title_chi = chi;
    w.title_eng = eng;
    w.best_record = stars;
    w.content = "A sentence with " + eng + ".";
    w.cover = "dict/" + eng + ".jpg";
    w.audio = "dict/" + eng + ".mp3";
    return w;
}

// Puts the dictionary screen on a canvas of its own, with the server's replies decided by the two
// fields below. Tests press buttons by object name and then look at the scene, the player and the
// requests the server received.
struct VocListTest : apptest::RequestFixture {
    // Points at the component that SetUp creates. The scene owns it, so the pointer is of no use
    // once a test has destroyed the object.
    VocListCtrl* voc = nullptr;
    // Placed between quotes in the JSON reply, so it can also be something that is no number, such
    // as "2.5" or nothing. Tests change it before a take starts.
    std::string starAnswer = "1";
    // Atomic because the test sets it while the server's handler reads it on another thread.
    std::atomic<bool> speechBusy{false};

    // The order counts: the base class comes first because the routes need its server, and the
    // course has to be in SysValue before the screen is built and opened.
    void SetUp() override {
        RequestFixture::SetUp();
        SysValue::myToken = "tok-voc";
        // tm_year counts from 1900 and tm_mon from 0, so 126, 4 and 6 make 6 May 2026. With the
        // clock fixed, the upload's create_time can be compared as an exact string.
        std::tm noon{};
        noon.tm_year = 126;
        noon.tm_mon = 4;
        noon.tm_mday = 6;
        noon.tm_hour = 12;
        engine::Application::State().fixedLocalTime = noon;
        // The handler looks at the flag on every request, so a test can make the service refuse
        // for a while and then recover.
        server.Post("/api/ERS", [this](const auto&, httplib::Response& res) {
            if (speechBusy) {
                res.status = 503;
                return;
            }
            res.set_content(kVoice, "application/json");
        });
        server.Post("/api/orvela/exam/send_single_test_result", [this](const auto&,
                                                                       httplib::Response& res) {
            res.set_content(R"({"result":"success","data":{"score":")" + starAnswer + R"("}})",
                            "application/json");
        });
        Reply("exam/keep_counting", 200, R"({"result":"success"})");
        Reply("exam/send_course_test_result", 200, R"({"result":"success"})");
        Reply("record/single_point", 200, R"({"result":"success","data":[]})");
        // The three records cover different cases: 2 stars of 3, none at all, and 5, which is more
        // than the row can show.
        SetCourse({WordOf(301, "蘋果", "apple", 2), WordOf(302, "書", "book", 0),
                   WordOf(303, "樹", "tree", 5)});
        engine::GameObject& canvas = ui::Canvas("VocCanvas");
        voc = &BuildVocListScreen(canvas, canvas.AddChild("Lang").AddComponent<MainLanguage>());
        voc->MyLocCtrl = &canvas.AddChild("Menu").AddComponent<LocMenuCtrl>();
        Frames(1);
    }

    // Replaces the whole course in SysValue, so a test may call it again before opening the
    // screen. The words are moved in first, and the loop then reads them from their final place.
    void SetCourse(std::vector<api::PointQues> words) {
        api::PointData course;
        course.course_id = 21;
        course.type = 1;
        course.questions = std::move(words);
        SysValue::Mypoint = api::PointList{"success", "", {course}};
        SysValue::menuNum = 0;
        SysValue::nowPointTitle = api::MapListPoint{11, "圖書館", "0", "0"};
        // Puts picture and sound of each word where the loader looks for them, so opening the
        // screen needs no download unless a test removes a file. All words share the same two
        // fixtures. An empty course places nothing.
        for (const auto& w : SysValue::Mypoint->data[0].questions) {
            Place(w.cover, "red_16x8.jpg");
            Place(w.audio, "tone_1000hz_mono_22050.mp3");
        }
    }
    // Returns void because the ASSERT macros need that. A failed write is recorded as a failure
    // and ends only this helper.
    void Place(const std::string& name, const char* fixture) {
        ASSERT_TRUE(
            engine::WriteFileBytes(SysValue::locPath + name, media_test::ReadFixture(fixture)));
    }

    // SetUI starts the loading and returns at once; the root appears when loading is done. Tests
    // that care about the time in between call SetUI themselves.
    void Open() {
        voc->SetUI();
        ASSERT_TRUE(RunUntil([&] { return Active("VocListRoot"); }));
    }
    // False for an object that is hidden, one whose parent is hidden, and one that does not exist.
    bool Active(const std::string& name) const {
        auto* o = engine->Find(name);
        return o && o->activeInHierarchy();
    }
    // False when there is no such object or when the button does not take the press, so callers
    // wrap it in ASSERT_TRUE. An object found by that name must have a Button.
    bool Press(const std::string& name) {
        auto* o = engine->Find(name);
        return o && o->GetComponent<engine::Button>()->Press();
    }
    // Expects the object and its Text to exist; unlike Active it has no answer for a missing name.
    std::string Text(const std::string& name) const {
        return engine->Find(name)->GetComponent<engine::Text>()->text;
    }
    engine::Button& RecordButton() const {
        return *engine->Find("VocRecBtn")->GetComponent<engine::Button>();
    }
    // Lit stars of the word screen and of the recording panel, as "110/110".
    std::string Stars() const {
        // Goes through both rows in the same way and puts the slash in only once something has
        // been written. With 2 stars each row gives "110", hence "110/110".
        std::string s;
        for (auto* row : {&voc->VocListStars, &voc->VocRecStar}) {
            if (!s.empty()) s += "/";
            for (auto* star : *row) s += star->text == icons::kStar ? "1" : "0";
        }
        return s;
    }
    // The one source through which the word's sound, the pass sound and the pupil's take are all
    // played, so its clip tells which of them had the last turn.
    engine::AudioSource& Player() const { return *voc->MyAudio->source; }
    // Opens the panel, records a second and a bit, and waits for the stars.
    void ScoredTake() {
        // The first press opens the panel; the record button then starts the take and, pressed
        // again, ends it. The panel is still open at the end, and callers who want another take
        // close it first.
        ASSERT_TRUE(Press("VocListRecord"));
        ASSERT_TRUE(Press("VocRecBtn"));
        Frames(33);
        ASSERT_TRUE(Press("VocRecBtn"));
        ASSERT_TRUE(RunUntil([&] { return Active("VocRecStarRoot"); }));
    }
    // The requests to api/orvela/PATH.
    std::vector<testsupport::ReceivedRequest> Posted(const std::string& path) const {
        // Collects copies in the order in which the server received them. Both the number and the
        // order are used by the tests.
        std::vector<testsupport::ReceivedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/api/orvela/" + path) out.push_back(r);
        return out;
    }
    // The course menu was asked for the point's fresh progress.
    size_t ProgressAsked() const { return Posted("record/single_point").size(); }
};

}  // namespace

// One of the six files is missing, so exactly one download is expected.
TEST_F(VocListTest, LoadsEveryWordThenShowsTheFirstAndFetchesOnlyWhatIsMissing) {
    std::filesystem::remove(SysValue::locPath + "dict/book.jpg");
    // The pattern accepts whatever comes before /dict/ in the address, since only the file matters
    // here.
    server.Get(".*/dict/book\\.jpg", [](const auto&, httplib::Response& res) {
        const auto bytes = media_test::ReadFixture("red_16x8.jpg");
        res.set_content(std::string(bytes.begin(), bytes.end()), "image/jpeg");
    });
    voc->SetUI();
    // True straight after the call, before a frame has run, so the hint is up from the start of
    // the loading.
    EXPECT_TRUE(DownLoadHint::isLoad);
    EXPECT_FALSE(Active("VocListRoot"));
    ASSERT_TRUE(RunUntil([&] { return Active("VocListRoot"); }));
    EXPECT_FALSE(DownLoadHint::isLoad);
    size_t downloads = 0;
    // The API calls of this screen are answered by Post routes, so a GET can only be a file. The
    // comparison counts as 0 or 1.
    for (const auto& r : server.requests()) downloads += r.method == "GET";
    EXPECT_EQ(downloads, 1u);
    ASSERT_EQ(voc->MyMedia.size(), 3u);
    for (const auto& m : voc->MyMedia) {
        ASSERT_TRUE(m.cover2D);
        // 16 pixels and 22050 Hz come from the fixtures, which shows that the files were decoded
        // and not just found.
        EXPECT_EQ(m.cover2D->width(), 16);
        ASSERT_TRUE(m.audioWav);
        EXPECT_EQ(m.audioWav->frequency, 22050);
    }
    EXPECT_EQ(Text("VocListTitle"), "圖解字典/圖書館");
    EXPECT_EQ(Text("VocListCht"), "蘋果");
    EXPECT_EQ(Text("VocListSentence"), "A sentence with apple.");
    EXPECT_EQ(voc->VocListPic->texture, voc->MyMedia[0].cover2D);
    // Compares pointers: the player has to hold the very clip that was loaded for the word. It is
    // ready but silent until the pupil asks for it.
    EXPECT_EQ(Player().clip.shared(), voc->MyMedia[0].audioWav);
    EXPECT_FALSE(Player().isPlaying());
}

// The steps build on each other. From 3 the next word is 1 again, and from 1 the way back leads to
// 3.
TEST_F(VocListTest, PagesInARingWithThePositionLabel) {
    Open();
    struct Step {
        const char* press;
        const char* label;
        const char* english;
    };
    const Step steps[] = {{"VocListNext", "2<size=26>/3</size>", "book"},
                          {"VocListNext", "3<size=26>/3</size>", "tree"},
                          {"VocListNext", "1<size=26>/3</size>", "apple"},
                          {"VocListLast", "3<size=26>/3</size>", "tree"},
                          {"VocListLast", "2<size=26>/3</size>", "book"}};
    EXPECT_EQ(Text("VocListCountTxt"), "1<size=26>/3</size>");
    for (const auto& step : steps) {
        ASSERT_TRUE(Press(step.press));
        EXPECT_EQ(Text("VocListCountTxt"), step.label) << step.press;
        EXPECT_EQ(Text("VocListEn"), step.english);
        // The sound has to change along with the text. Otherwise the listen button would play the
        // word of the page before.
        EXPECT_EQ(Player().clip.shared(), voc->MyMedia[voc->MyVocNum].audioWav);
    }
}

// Drives the same paging through key events, so it covers the assignment of keys to buttons as
// well.
TEST_F(VocListTest, TheArrowKeysPageAndEscLeavesAsTheWindowsKeyboardDoes) {
    AssignKeys(*engine->Find("VocCanvas"));
    // Hands the incoming events to the event system, without which the keys would not reach the
    // buttons. It is set before the first key is sent.
    backend->afterInput = [] { engine::EventSystem::Process(); };
    Open();
    // Press and release fall into the same frame, the shortest tap there can be, and the frame
    // after them handles both.
    const auto key = [this](const char* name) {
        backend->KeyDown(name);
        backend->KeyUp(name);
        Frames(1);
    };
    // Starts at apple. The second Left wraps round to tree, and Up is not a paging key, so tree
    // stays.
    const std::pair<const char*, const char*> steps[] = {
        {"Right", "book"}, {"Left", "apple"}, {"Left", "tree"}, {"Up", "tree"}};
    for (const auto& [name, english] : steps) {
        key(name);
        EXPECT_EQ(Text("VocListEn"), english) << name;
    }
    key("Escape");
    EXPECT_FALSE(Active("VocListRoot"));
}

// Follows the stars from the stored record to the server's answers, on both the word screen and
// the panel.
TEST_F(VocListTest, StarsShowTheBestRecordThenTheServersAnswer) {
    Open();
    EXPECT_EQ(Stars(), "110/110");
    // VocListLast goes one word back, which from the first word is the third. The press on
    // VocListNext below returns to apple, whose record the loop changes.
    ASSERT_TRUE(Press("VocListLast"));
    EXPECT_EQ(Stars(), "111/111");  // 5 lights all three
    ASSERT_TRUE(Press("VocListNext"));
    // The server's answer replaces the count, lower or not; one that is no whole number is 0.
    const std::vector<std::pair<std::string, const char*>> answers = {
        {"1", "100/100"}, {"3", "111/111"}, {"2.5", "000/000"}, {"", "000/000"}, {"2", "110/110"}};
    // Every round starts from what the previous one left, so "3" followed by "2.5" also shows that
    // an unusable answer takes stars away and does not keep the old count.
    for (const auto& [answer, stars] : answers) {
        starAnswer = answer;
        ScoredTake();
        EXPECT_EQ(Stars(), stars) << answer;
        // The answer is also written into the course data, from which the stars are drawn when the
        // pupil pages back to the word.
        EXPECT_EQ(SysValue::Mypoint->data[0].questions[0].best_record,
                  VocListCtrl::StarsOf(answer));
        // ScoredTake begins by opening the panel, so it has to be closed between rounds.
        ASSERT_TRUE(Press("VocRecClose"));
    }
    // A minus sign or a trailing space already makes the answer count as 0, although a lenient
    // parser would read a number from "2 ".
    EXPECT_EQ(VocListCtrl::StarsOf("-1"), 0);
    EXPECT_EQ(VocListCtrl::StarsOf("2 "), 0);
}

TEST_F(VocListTest, ThePanelCannotBeLeftNorRecordedAgainUntilTheStarsArrive) {
    Open();
    ASSERT_TRUE(Press("VocListRecord"));
    EXPECT_EQ(Text("VocRecTime"), "00:00");
    EXPECT_TRUE(Active("VocRecClose"));
    EXPECT_FALSE(Active("VocRecStarRoot"));
    // Starts the word's sound first, so that there is something for the recording to silence.
    // Otherwise the loudspeaker would be heard in the take.
    Player().Play();
    ASSERT_TRUE(Press("VocRecBtn"));
    EXPECT_FALSE(Player().isPlaying());
    EXPECT_FALSE(Active("VocRecClose"));
    Frames(33);
    // Set before the press that ends the take, so the first upload is already refused.
    speechBusy = true;
    ASSERT_TRUE(Press("VocRecBtn"));
    EXPECT_TRUE(Active("VocRecStateText"));
    // Looks once a second for eight seconds, so a lock that opened briefly between two attempts
    // has several chances to be seen.
    for (int second = 0; second < 8; ++second) {
        RunFor(1);
        EXPECT_FALSE(Active("VocRecClose"));
        EXPECT_FALSE(RecordButton().interactable);
        EXPECT_TRUE(Active("VocRecStateText"));
    }
    // A refused upload is tried again and not given up: the server has received several requests
    // by now.
    EXPECT_GE(server.requestCount(), 3u);
    speechBusy = false;
    // No press is needed after the service recovers; a later attempt brings the stars by itself
    // within five seconds.
    ASSERT_TRUE(RunUntil([&] { return Active("VocRecStarRoot"); }, 5));
    EXPECT_TRUE(Active("VocRecClose"));
    EXPECT_TRUE(RecordButton().interactable);
    EXPECT_FALSE(Active("VocRecStateText"));
    // The pass sound has taken over the shared player. That is why the listen button below must
    // put the word's clip back before playing.
    EXPECT_EQ(Player().clip.shared(), voc->PassSound);
    EXPECT_TRUE(Player().isPlaying());

    ASSERT_TRUE(Press("VocRecClose"));
    EXPECT_FALSE(Active("VocRecRoot"));
    ASSERT_TRUE(Press("VocListListen"));
    EXPECT_EQ(Player().clip.shared(), voc->MyMedia[0].audioWav);
    EXPECT_TRUE(Player().isPlaying());
    // The icon follows the player's state with the next frame, not with the press itself.
    Frames(1);
    EXPECT_EQ(Text("VocListListen/Icon"), icons::kGraphicEq);
}

TEST_F(VocListTest, ATakeWhoseRecordingIsGoneByUploadTimeGivesThePanelBackWithAMessage) {
    Open();
    // Remembered so that the end of the test can show that a lost take costs the pupil no stars.
    const std::string stars = Stars();
    ASSERT_TRUE(Press("VocListRecord"));
    ASSERT_TRUE(Press("VocRecBtn"));
    Frames(33);
    speechBusy = true;  // the recording is lost while the speech service is slow to answer
    ASSERT_TRUE(Press("VocRecBtn"));
    RunFor(1);
    // The file is removed between two attempts: the first one was refused, and the next has to
    // read a recording that no longer exists.
    std::filesystem::remove(RecordingFilePath());
    speechBusy = false;
    // Waits for the close button and not for the stars, which do not come in this case. Without a
    // way out the pupil would be stuck in the panel.
    ASSERT_TRUE(RunUntil([&] { return Active("VocRecClose"); }, 10));
    EXPECT_TRUE(RecordButton().interactable);
    EXPECT_FALSE(Active("VocRecStateText"));
    EXPECT_FALSE(Active("VocRecStarRoot"));
    EXPECT_EQ(Text("VocRecHint"), VocListCtrl::UnsentTakeMessage());
    EXPECT_EQ(Stars(), stars);
    // Nothing may be reported to the school for a take that was not scored.
    EXPECT_TRUE(Posted("exam/send_single_test_result").empty());
    ScoredTake();  // the next take goes through
    EXPECT_EQ(Posted("exam/send_single_test_result").size(), 1u);
}

TEST_F(VocListTest, AScoredWordIsSentWithTheSpeechReplyAndTheRecording) {
    Open();
    // Moves to the second word, so that an upload which used the first word by mistake would carry
    // 301 and not 302.
    ASSERT_TRUE(Press("VocListNext"));
    ScoredTake();
    // The first request only gives the variable a value; the loop then leaves the last request to
    // the speech service in it.
    auto speech = server.requests().front();
    for (const auto& r : server.requests())
        if (r.path == "/api/ERS") speech = r;
    // The service is told which word to listen for through the first query parameter.
    EXPECT_EQ(speech.queryParams.at(0).second, "book");
    const auto singles = Posted("exam/send_single_test_result");
    ASSERT_EQ(singles.size(), 1u);
    const auto& r = singles[0];
    // Compares the names as an ordered list, so an extra field, a missing one or a different order
    // fails.
    EXPECT_EQ(r.fieldNames(),
              (std::vector<std::string>{"token", "point_id", "question_id", "create_time", "score",
                                        "score_source_data", "answer_recording_audio"}));
    EXPECT_EQ(r.fieldValue("token"), "tok-voc");
    EXPECT_EQ(r.fieldValue("point_id"), "11");
    EXPECT_EQ(r.fieldValue("question_id"), "302");
    EXPECT_EQ(r.fieldValue("create_time"), "2026-05-06 12:00:00");
    EXPECT_EQ(r.fieldValue("score"), "87.5");
    // The expected value is the reply parsed and written again, because the upload carries the
    // record as the app writes it and not the service's own bytes.
    EXPECT_EQ(r.fieldValue("score_source_data"),
              api::WriteRecord(*api::ParseRecord<api::VoiceResult>(kVoice)));
    const auto wav = engine::ReadFileBytes(RecordingFilePath());
    ASSERT_TRUE(wav);
    EXPECT_EQ(r.field("answer_recording_audio")->value, std::string(wav->begin(), wav->end()));
    // The speech service gets the recording as the plain request body and the school as a form
    // field. Both must be the same bytes as the file.
    EXPECT_EQ(speech.body, r.field("answer_recording_audio")->value);
}

// A time count goes out every ten seconds: at 10, 20 and 30. The last five seconds are covered by
// the course result alone.
TEST_F(VocListTest, ThirtyFiveSecondsOpenSendThreeTimeCountsAndLeavingOneCourseResult) {
    Open();
    // Read after Open, so the time spent loading is left out of the comparison below.
    const float opened = engine::Time::time();
    RunFor(35);
    ASSERT_TRUE(Press("VocListBack"));
    EXPECT_FALSE(Active("VocListRoot"));
    // Leaving only starts the last request, so the test lets the network side finish before it
    // reads what arrived.
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    const auto counts = Posted("exam/keep_counting");
    ASSERT_EQ(counts.size(), 3u);
    // One code ties together everything sent during a visit: the three counts and the course
    // result have to carry the same one.
    const std::string code = net->random_code;
    EXPECT_EQ(code.size(), 10u);
    for (const auto& c : counts) {
        EXPECT_EQ(c.fieldValue("cost_time"), "10");
        EXPECT_EQ(c.fieldValue("course_id"), "21");
        EXPECT_EQ(c.fieldValue("random_code"), code);
    }
    const auto courses = Posted("exam/send_course_test_result");
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].fieldNames(),
              (std::vector<std::string>{"token", "point_id", "course_id", "cost_time",
                                        "create_time", "random_code"}));
    EXPECT_EQ(courses[0].fieldValue("random_code"), code);
    // The result reports the whole visit, about 35 seconds, and not what is left after the last
    // count. Half a second of tolerance allows for the frames spent waiting after the press.
    EXPECT_NEAR(std::stof(courses[0].fieldValue("cost_time")), engine::Time::time() - opened, 0.5f);
    EXPECT_EQ(ProgressAsked(), 1u);
    // Leaving lets go of the loaded pictures and sounds, including the references held by the
    // picture and the player, which would otherwise keep them in memory.
    EXPECT_TRUE(voc->MyMedia.empty());
    EXPECT_FALSE(voc->VocListPic->texture);
    EXPECT_FALSE(Player().clip);
}

TEST_F(VocListTest, ACourseWithoutWordsShowsAMessageAndNothingToDo) {
    // Replaces the three words from SetUp before the screen is opened for the first time.
    SetCourse({});
    Open();
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_EQ(Text("VocListSentence"), VocListCtrl::EmptyCourseMessage());
    EXPECT_EQ(Text("VocListCountTxt"), "");
    EXPECT_FALSE(Active("VocListControls"));
    EXPECT_EQ(Stars(), "000/000");
    // Called directly because the hidden controls offer no button to press. Neither call may touch
    // the empty word list or open the panel.
    voc->NextVoc();
    voc->SetRecUI();
    EXPECT_FALSE(Active("VocRecRoot"));
    // Leaving has to work in this state too, and still asks for the point's progress.
    ASSERT_TRUE(Press("VocListBack"));
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
    EXPECT_EQ(ProgressAsked(), 1u);
}

// The compare button plays two sounds in a row through one player: first the take, then the word.
TEST_F(VocListTest, AfterAScoredTakeThePupilHearsItThenTheWord) {
    Open();
    EXPECT_FALSE(Active("VocListCompare"));
    ScoredTake();
    ASSERT_TRUE(Press("VocRecClose"));
    ASSERT_TRUE(Active("VocListCompare"));
    // Keeps a share in the clip, so the pointer can still be compared after the player has moved
    // on.
    const auto take = voc->MyMedia[0].take;
    ASSERT_TRUE(take);
    EXPECT_EQ(take->name, "RecordedSound");
    ASSERT_TRUE(Press("VocListCompare"));
    EXPECT_EQ(Player().clip.shared(), take);
    EXPECT_TRUE(Player().isPlaying());
    // Waits for the change of clip, with one second more than the take lasts as the limit.
    ASSERT_TRUE(RunUntil([&] { return Player().clip.shared() != take; }, take->length() + 1));
    EXPECT_EQ(Player().clip.shared(), voc->MyMedia[0].audioWav);
    EXPECT_TRUE(Player().isPlaying());

    // The take belongs to its word: the next word has none, and paging away mid-take gives the
    // player the word's own sound.
    ASSERT_TRUE(Press("VocListCompare"));
    // Pages on while the take is still playing, which must also call off the change to the word
    // that was due at its end.
    ASSERT_TRUE(Press("VocListNext"));
    EXPECT_FALSE(Active("VocListCompare"));
    EXPECT_EQ(Player().clip.shared(), voc->MyMedia[1].audioWav);
    // Runs beyond the point where the take would have ended. A change that was still pending would
    // act now, on a page it does not belong to.
    RunFor(take->length() + 0.5f);
    EXPECT_EQ(Player().clip.shared(), voc->MyMedia[1].audioWav);
    // The take was not lost by paging: back at its word, the button is there again.
    ASSERT_TRUE(Press("VocListLast"));
    EXPECT_TRUE(Active("VocListCompare"));
}

// Needs no scene, because the functions are static and depend only on the edition. The name of the
// place is passed through as it is: 花園小徑 stays in traditional script in both titles.
TEST(VocTitleTest, EachEditionWritesTheTitleInItsScript) {
    // The edition is process-wide and no fixture resets it here, so the old value is kept and put
    // back at the end.
    const bool edition = SysValue::ischina;
    SysValue::ischina = false;
    EXPECT_EQ(VocListCtrl::TitleText("花園小徑"), "圖解字典/花園小徑");
    SysValue::ischina = true;
    EXPECT_EQ(VocListCtrl::TitleText("花園小徑"), "图解字典/花園小徑");
    EXPECT_EQ(VocListCtrl::EmptyCourseMessage(), "这个课程还没有单字。");
    SysValue::ischina = edition;
}

// Without the sound file the loading cannot finish, which keeps the screen in the loading state
// while it is destroyed.
TEST_F(VocListTest, ADictionaryTornDownWhileLoadingLeavesNoHintUp) {
    std::filesystem::remove(SysValue::locPath + "dict/tree.mp3");  // not on the server either
    voc->SetUI();
    Frames(3);
    // Fatal, because the test would prove nothing if the hint had already gone down by itself.
    ASSERT_TRUE(DownLoadHint::isLoad);
    engine::Destroy(voc->gameObject());
    Frames(1);
    // The flag is static and outlives the screen. If the destroyed dictionary did not clear it,
    // nothing would be left to do so when its loading ends.
    EXPECT_FALSE(DownLoadHint::isLoad);
}
