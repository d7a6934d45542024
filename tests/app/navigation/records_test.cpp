// The learning records: rows with bars and pictures, the detail lines per kind of course, a
// request at every opening, and closing while the records or their pictures are on their way.
#include <gtest/gtest.h>

#include "app/navigation/show_rec_btn.h"
#include "app/navigation/show_rec_detail.h"
#include "tests/app/navigation/title_fixture.h"

using namespace app;
using namespace maintest;

namespace {

// Opens the records screen over the running main scene and checks its rows, its detail lines and
// its cleanup. This reply is served for every opening unless a test replaces it, and its three
// points cover a local picture, no picture, and one that has to be downloaded. SetUI sends the
// request, rows are built from the answer, and pressing a row fills the detail from that point's
// records. CloseUI may come at any stage and must leave no rows, pictures or download hint behind.
constexpr const char* kRecords = R"({"result":"success","data":[
    {"point_id":1,"title":"Library","cover":"points/lib.png","percent":37.5,"records":[
        {"course_id":10,"type":1,"complete_count":3,"total":5},
        {"course_id":11,"type":5,"complete_count":0,"total":0}]},
    {"point_id":2,"title":"Lab","cover":"","percent":100,"records":[
        {"course_id":12,"type":2,"complete_count":1,"total":4},
        {"course_id":13,"type":7,"complete_count":1,"total":1},
        {"course_id":14,"type":2,"complete_count":2,"total":4}]},
    {"point_id":3,"title":"Gym","cover":"points/gym.png","percent":0,"records":[]}]})";

// Only the library's picture is put on disk. Each test that lists the rows must serve or refuse
// points/gym.png itself before it opens the screen.
struct RecordsTest : TitleFixture {
    void SetUp() override {
        EnterTitleMain();
        Reply("record/all", 200, kRecords);
        WritePicture("points/lib.png", 12, 10);
    }
    // Both conditions are needed: the download hint is also down before the reply has arrived,
    // when there are no rows yet.
    bool Listed() {
        return RunUntil([&] { return !records->BlockList.empty() && !DownLoadHint::isLoad; }, 5);
    }
    // Uses at(), so a missing row throws instead of reading past the list.
    ShowRecBtn& Row(size_t n) const {
        return *records->BlockList.at(n)->GetComponent<ShowRecBtn>();
    }
    // The detail lines shown, each as "kind index: count fill".
    std::vector<std::string> DetailLines() const {
        std::vector<std::string> out;
        // Slot k belongs to course type k + 1. Slots switched off are skipped, which makes an
        // empty result mean that no line is shown.
        for (int k = 0; k < ShowRecCtrl::kKinds; ++k) {
            auto* line = records->DetailOpts[k];
            if (!line->gameObject().activeSelf()) continue;
            // to_string writes six decimals, so cutting to five characters turns 0.600000 into
            // 0.600.
            out.push_back(std::to_string(k + 1) + ": " + line->DetailProgressTxt->text + " " +
                          std::to_string(line->DetailProgress->fillAmount).substr(0, 5));
        }
        return out;
    }
};

}  // namespace

TEST_F(RecordsTest, RowsShowEachPointsNameBarAndPicture) {
    ServePicture("points/gym.png", 24);
    records->SetUI();
    // Checked before any frame has run: SetUI itself must switch the loading sign on.
    EXPECT_TRUE(records->TitleRecordLoading->activeSelf());
    ASSERT_TRUE(Listed());
    EXPECT_FALSE(records->TitleRecordLoading->activeSelf());
    ASSERT_EQ(records->BlockList.size(), 3u);
    const struct {
        const char* title;
        float fill;
        const char* percent;
        int pictureWidth;  // -1: the row keeps the template's picture
    } rows[] = {{"Library", 0.375f, "38%", 12}, {"Lab", 1, "100%", -1}, {"Gym", 0, "0%", 24}};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(rows[n].title);
        EXPECT_EQ(Row(n).MyNum, static_cast<int>(n));
        EXPECT_EQ(Row(n).LocText->text, rows[n].title);
        EXPECT_FLOAT_EQ(Row(n).LocProgress->fillAmount, rows[n].fill);
        // The text is rounded to a whole percent while the bar keeps the fraction: 37.5 gives
        // "38%" and a fill of 0.375.
        EXPECT_EQ(Row(n).LocPercent->text, rows[n].percent);
        // Lab has an empty cover: its picture object is switched off and, having no texture, gives
        // a Width of -1.
        EXPECT_EQ(Row(n).TitleRecordPhoto->gameObject().activeSelf(), rows[n].pictureWidth > 0);
        EXPECT_EQ(Width(Row(n).TitleRecordPhoto->texture), rows[n].pictureWidth);
    }
    // The token comes from LoadMain, which sets it before the scene loads.
    EXPECT_EQ(RequestsTo("record/all").at(0).fieldValue("token"), "main-token");
}

TEST_F(RecordsTest, TheDetailShowsOneLinePerKindOfCourseTheLastOfARepeatedKind) {
    ServePicture("points/gym.png", 24);
    records->SetUI();
    ASSERT_TRUE(Listed());
    const struct {
        size_t row;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"1: (3/5) 0.600", "5: (0/0) 0.000"}},  // types 1 and 5 only; a total of 0
        {1, {"2: (2/4) 0.500"}},                    // type 2 twice, type 7 left out
        {2, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(records->BlockList[c.row]->GetComponent<engine::Button>()->Press());
        EXPECT_TRUE(records->RecordDetailBG->activeSelf());
        EXPECT_EQ(records->DetailTitle->text, Row(c.row).LocText->text);
        EXPECT_EQ(DetailLines(), c.lines) << c.row;
        records->CloseDetail();
        EXPECT_FALSE(records->RecordDetailBG->activeSelf());
        // Closing switches the lines off; without that, Gym, which has no records, would show
        // those of the row before.
        EXPECT_TRUE(DetailLines().empty());
    }
}

TEST_F(RecordsTest, EveryOpeningAsksAgainAndClosingReleasesThePictures) {
    ServePicture("points/gym.png", 24);
    for (size_t opening = 1; opening <= 2; ++opening) {
        records->SetUI();
        ASSERT_TRUE(Listed());
        EXPECT_EQ(RequestsTo("record/all").size(), opening);
        EXPECT_EQ(records->BlockList.size(), 3u);
        // Holding a reference keeps the object alive after the screen lets go, so its width can
        // still be read below.
        auto library = records->Cover(0);
        ASSERT_EQ(Width(library), 12);
        // Opens the detail so that the first round closes the screen with it still showing;
        // CloseUI has to hide both.
        records->SetDetail(0);
        if (opening == 1) {
            records->CloseUI();  // as the title button does
        } else {
            // The screen's own close control (the detail closed first, as a pupil would).
            records->CloseDetail();
            auto* close = engine->Find("TitleRecordClose")->GetComponent<engine::Button>();
            EXPECT_EQ(close->binding, "ShowRecCtrl.CloseUI");
            ASSERT_TRUE(close->Press());
        }
        EXPECT_EQ(library->width(), 0);  // destroyed, though this test still points at it
        EXPECT_TRUE(records->cover2D.empty());
        EXPECT_TRUE(records->BlockList.empty());
        EXPECT_FALSE(records->RecordDetailBG->activeSelf());
        EXPECT_FALSE(records->TitleRecordBG->activeSelf());
    }
    EXPECT_EQ(downloads, 1);  // the second opening reads the picture from the content folder
}

TEST_F(RecordsTest, ClosingWhileTheRecordsOrTheirPicturesAreOnTheirWayBuildsNothing) {
    RefusePicture("points/gym.png");
    // Closed while the records are asked for.
    records->SetUI();
    records->CloseUI();
    // Waits until the server has seen the request and none is open any more, so the late reply has
    // really come in before the checks.
    ASSERT_TRUE(RunUntil([&] { return RequestsTo("record/all").size() == 1 && net->DefNum == 0; }));
    Frames(2);
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_TRUE(records->BlockList.empty());
    EXPECT_FALSE(records->TitleRecordBG->activeSelf());

    // Closed while the pictures load: the gym's keeps failing.
    records->SetUI();
    ASSERT_TRUE(RunUntil([&] { return DownLoadHint::isLoad; }));
    // At least one refusal has happened, so the screen is closed in the middle of the retries.
    ASSERT_TRUE(RunUntil([&] { return downloads > 0; }));
    records->CloseUI();
    // Checked without running a frame: CloseUI must take the hint down itself, not leave it to the
    // fetch.
    EXPECT_FALSE(DownLoadHint::isLoad);
    RunFor(3);
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_TRUE(records->BlockList.empty());
    EXPECT_TRUE(records->cover2D.empty());
    // Taken three seconds after closing, because a request already under way may still be counted;
    // from here on the number must stand still.
    const int attempts = downloads;
    RunFor(3);
    EXPECT_EQ(downloads, attempts);  // the fetch ended with the screen
}

TEST_F(RecordsTest, ASchoolWithoutPointsSaysSo) {
    Reply("record/all", 200, R"({"result":"success","data":[]})");
    records->SetUI();
    // Listed would never become true without rows, so the end of the loading sign marks the reply
    // instead.
    ASSERT_TRUE(RunUntil([&] { return !records->TitleRecordLoading->activeSelf(); }));
    EXPECT_TRUE(records->TitleRecordEmpty->activeInHierarchy());
    EXPECT_TRUE(records->BlockList.empty());
}
