// The campus map: markers on the picture, its on-demand download, switching maps, the map list.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <locale>
#include <thread>

#include "app/content/content_fetch.h"
#include "app/core/widgets.h"
#include "app/entry/platform.h"
#include "app/navigation/map_list_btn.h"
#include "app/navigation/map_point.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycast.h"
#include "tests/app/navigation/main_fixture.h"

using namespace app;
using namespace maintest;

namespace {

// Drives the map controller through real frames of the main scene and checks what ends up on
// screen: marker positions, the picture shown, the requests made for it, the paging of the map
// list and dragging. A typical test first puts pictures on disk or on the loopback server, then
// enters the scene with a map list and waits with MapShown before it looks at markers. Later
// switches set MyMapNum and then call SetUI, which starts the load. Server handlers run on the
// server's own threads, so the counters and flags they share with a test are atomic.
struct MapTest : MainFixture {
    // Media GETs of the given file answer with these bytes; counts them.
    std::atomic<int> downloads{0};
    // The first failFirst requests get a 503, later ones the bytes; downloads counts both kinds.
    // With failFirst 2 the remaining failures read 2, 1 and 0 at three requests, so the third is
    // the first to get the picture.
    void ServePicture(const std::string& file, std::vector<uint8_t> bytes, int failFirst = 0) {
        // Held through a shared pointer because the server stores the handler as a copyable
        // function object, and an atomic cannot be copied. All copies of the handler then count
        // down together.
        auto failures = std::make_shared<std::atomic<int>>(failFirst);
        server.Get("/public/orvela//" + file,
                   [this, bytes, failures](const auto&, httplib::Response& res) {
                       ++downloads;
                       if (failures->fetch_sub(1) > 0) {
                           res.status = 503;
                           return;
                       }
                       res.set_content(std::string(bytes.begin(), bytes.end()), "image/png");
                   });
    }
    std::vector<engine::GameObject*> ListButtons() const { return map->ListBtns; }
};

// Compares each axis on its own; 0.01 units absorbs float rounding without hiding a misplaced
// marker.
bool Near(engine::Vec2 a, engine::Vec2 b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
}

}  // namespace

TEST(MapPointPosition, ReadsDecimalNumbersTheSameInEveryLocaleAndZeroForAnythingElse) {
    // A locale whose decimal separator is a comma must not change what the server's text means:
    // the C++ one always, the C library's one where the system has such a locale.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the facet and deletes it with its last reference. A locale built this way
    // has no name, so making it global leaves the C library's locale untouched, which is why
    // setlocale follows.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new Comma));
    // Where the system lacks this locale the call returns null and changes nothing; the cases then
    // run against the C++ locale alone.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The whole text must be a plain decimal number; a sign and outer spaces are accepted.
    // Exponents, nan and inf, which strtof would read, give 0, and "0.5x" gives 0 rather than its
    // readable start.
    const struct {
        const char* text;
        float value;
    } cases[] = {{"0", 0},      {"1", 1},        {"-1", -1}, {"0.25", 0.25f}, {"-0.45", -0.45f},
                 {"+.5", 0.5f}, {" 0.3 ", 0.3f}, {"0,5", 0}, {"abc", 0},      {"", 0},
                 {"1e3", 0},    {"0.5x", 0},     {"nan", 0}, {"inf", 0},      {"--1", 0}};
    // EXPECT rather than ASSERT: a failing case must not skip the two restoring calls below, or
    // later tests in this process would inherit the comma.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(MapPoint::ParsePosition(c.text), c.value) << c.text;
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);
}

TEST_F(MapTest, MarkersSitAtHalfThePictureSizeTimesTheirPositionOnceThePictureIsThere) {
    // cover_scale 0 keeps the element's own size (720 x 1112 in this scene); cover_scale 1 makes
    // it 1112 high with the picture's aspect (400 x 200 -> 2224 wide).
    const struct {
        float scale;
        engine::Vec2 size;
    } maps[] = {{0, {720, 1112}}, {1, {2224, 1112}}};
    // Positions are fractions of half the picture, counted from its centre with y upwards. On the
    // 720 x 1112 map "quarter" lands at 360 * 0.5 = 180 and 556 * -0.25 = -139. Neither text of
    // "broken" can be read, so that marker stays in the centre.
    std::vector<api::MapListPoint> points{
        Point(1, "middle", "0", "0"), Point(2, "right top", "1", "1"),
        Point(3, "left bottom", "-1", "-1"), Point(4, "quarter", "0.5", "-0.25"),
        Point(5, "broken", "0,5", "x")};
    WritePicture("maps/a.png", 400, 200);
    EnterMain({Map("A", "maps/a.png", maps[0].scale, points),
               Map("B", "maps/a.png", maps[1].scale, points)});
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        // The first pass checks the map that EnterMain loaded; the second switches maps inside the
        // running scene, so the first map's markers must be gone as well.
        if (m == 1) {
            map->MyMapNum = 1;
            map->SetUI();
        }
        ASSERT_TRUE(MapShown());
        const engine::Vec2 half = maps[m].size * 0.5f;
        EXPECT_TRUE(Near(map->MapObj->rect.sizeDelta, maps[m].size));
        const std::vector<engine::Vec2> expected{
            {0, 0}, {half.x, half.y}, {-half.x, -half.y}, {half.x * 0.5f, -half.y * 0.25f}, {0, 0}};
        auto positions = MarkerPositions();
        // Stops here on a mismatch, because the loop below indexes both vectors by the expected
        // length.
        ASSERT_EQ(positions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Near(positions[i], expected[i]))
                << i << ": " << positions[i].x << "," << positions[i].y;
    }
    // An unreadable position must leave a trace in the log that quotes the text, since on screen
    // it looks like a real 0.
    EXPECT_TRUE(engine::Debug::Contains("\"0,5\" is not a decimal number"));
}

TEST_F(MapTest, MarkersWaitAtTheAnchorUntilThePictureHasLoaded) {
    server.Get("/public/orvela//maps/late.png", [this](const auto&, httplib::Response& res) {
        // Holds the answer back so that EnterMain's two frames are over first, which lets the test
        // see the state while the download is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto bytes = PictureBytes(300, 300);
        res.set_content(std::string(bytes.begin(), bytes.end()), "image/png");
    });
    EnterMain({Map("Late", "maps/late.png", 1, {Point(1, "p", "1", "1")})});
    EXPECT_TRUE(DownLoadHint::isLoad);
    EXPECT_TRUE(map->AllMarks.empty());  // not before the picture is saved
    ASSERT_TRUE(MapShown());
    EXPECT_FALSE(DownLoadHint::isLoad);
    ASSERT_EQ(map->AllMarks.size(), 1u);
    // A 300 x 300 picture scaled to a height of 1112 is 1112 wide too, so position 1 is 556 units
    // out on both axes.
    EXPECT_TRUE(Near(map->AllMarks[0]->rect.anchoredPosition, {556, 556}));
}

TEST_F(MapTest, APictureIsFetchedOnlyWhenMissingOrOfAnotherSizeThanListed) {
    // 64 pixels wide against 16 for the local copy, so the width of the picture shown tells which
    // of the two was used.
    const auto fresh = PictureBytes(64, 32);
    const struct {
        const char* name;
        bool local;          // a local copy exists (of 16 x 16)
        int listedSizeDiff;  // UpdateList entry: 0 none, otherwise its size minus the local one
        bool fetched;
    } cases[] = {{"missing", false, 0, true},
                 {"listed with its own size", true, 1000, true},
                 {"not listed", true, 0, false},
                 {"listed with its size", true, -1, false}};
    OpenLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name per case keeps an earlier case's download or server handler from deciding a
        // later one.
        const std::string file = std::string("maps/") + c.name + ".png";
        int64_t localSize = c.local ? WritePicture(file, 16, 16) : 0;
        SysValue::UpdateList = api::FileList{};
        // A difference of -1 lists exactly the local size and 1000 lists a file 1000 bytes larger
        // than the local one; 0 adds no entry at all.
        if (c.listedSizeDiff != 0)
            SysValue::UpdateList->data.push_back(
                {file, c.listedSizeDiff < 0 ? localSize : localSize + c.listedSizeDiff});
        SysValue::UpdateList->data.push_back({"other.bin", 5});
        downloads = 0;
        // Served in the cases without a fetch too, so that an unwanted request is counted instead
        // of merely failing.
        ServePicture(file, fresh);
        SetMaps({Map("M", file, 1, {})});
        LoadMain();
        ASSERT_TRUE(MapShown());
        EXPECT_EQ(downloads.load(), c.fetched ? 1 : 0);
        EXPECT_EQ(Picture()->width(), c.fetched ? 64 : 16);
        const auto& left = SysValue::UpdateList->data;
        // A finished download takes its own entry off the list, leaving other.bin alone. Two
        // entries remain only when the file was listed with its correct size and nothing was
        // fetched.
        EXPECT_EQ(left.size(), c.fetched || c.listedSizeDiff == 0 ? 1u : 2u);
        EXPECT_EQ(left.back().file, "other.bin");
    }
}

TEST_F(MapTest, AFailedDownloadIsSentAgainAndTheMarkersWaitForIt) {
    ServePicture("maps/flaky.png", PictureBytes(20, 10), 2);
    EnterMain({Map("Flaky", "maps/flaky.png", 1, {Point(1, "p", "0", "0")})});
    ASSERT_TRUE(MapShown());
    // Two refusals and the answer that succeeded.
    EXPECT_EQ(downloads.load(), 3);
    EXPECT_EQ(map->AllMarks.size(), 1u);
    EXPECT_EQ(Picture()->width(), 20);
}

TEST_F(MapTest, APictureThatCannotBeFetchedLeavesTheMapEmptyWithAWayToTryAgain) {
    std::atomic<bool> serverUp{false};
    server.Get("/public/orvela//maps/gone.png", [&](const auto&, httplib::Response& res) {
        ++downloads;
        if (!serverUp) {
            res.status = 503;
            return;
        }
        auto bytes = PictureBytes(30, 30);
        res.set_content(std::string(bytes.begin(), bytes.end()), "image/png");
    });
    EnterMain({Map("Gone", "maps/gone.png", 1, {Point(1, "p", "0", "0")})});
    // The hint appears only after the last attempt has failed, so the limit has to cover all of
    // them and any waiting in between.
    ASSERT_TRUE(RunUntil([this] { return map->MapFailHint->activeSelf(); }, 30));
    EXPECT_EQ(downloads.load(), kFetchAttempts);
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_TRUE(map->AllMarks.empty());
    EXPECT_EQ(Picture(), nullptr);
    // The map's name is shown even though its picture never arrived.
    EXPECT_EQ(map->MapMenuBtnText->text, "Gone");

    // Changed before the button is pressed, so the first request of the new round already
    // succeeds.
    serverUp = true;
    ASSERT_TRUE(Press("MapFailRetryBtn"));
    EXPECT_FALSE(map->MapFailHint->activeSelf());
    ASSERT_TRUE(MapShown());
    EXPECT_EQ(map->AllMarks.size(), 1u);
}

TEST_F(MapTest, ALaterChoiceEndsTheEarlierSoNoMapGetsAnothersPictureOrMarkers) {
    // Map A's picture takes its time to download; the pupil switches to B meanwhile.
    server.Get("/public/orvela//maps/slow.png", [](const auto&, httplib::Response& res) {
        // Long enough for the switch to B to happen while this request is still open.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto bytes = PictureBytes(100, 100);
        res.set_content(std::string(bytes.begin(), bytes.end()), "image/png");
    });
    WritePicture("maps/b.png", 300, 100);
    WritePicture("maps/c.png", 50, 100);
    // Two markers for A and one for each other map, with distinct ids, so leftovers show up in
    // both the count and the id.
    auto a = Map("A", "maps/slow.png", 1, {Point(1, "a1", "1", "1"), Point(2, "a2", "1", "0")});
    auto b = Map("B", "maps/b.png", 1, {Point(3, "b1", "1", "1")});
    auto c = Map("C", "maps/c.png", 1, {Point(4, "c1", "-1", "-1")});
    EnterMain({a, b, c});
    // No frames run between EnterMain and this switch, so A's load is still unfinished.
    map->MyMapNum = 1;
    map->SetUI();
    ASSERT_TRUE(MapShown());
    RunFor(0.5f);  // A's download has come and gone
    EXPECT_EQ(Picture()->width(), 300);
    ASSERT_EQ(map->AllMarks.size(), 1u);
    EXPECT_EQ(map->AllMarks[0]->GetComponent<MapPoint>()->Mydata.point_id, 3);
    // Counts the scene objects as well as AllMarks: a marker dropped from the list but left in the
    // scene would still be visible.
    EXPECT_EQ(map->StageRoot->childCount(), 2u);  // the template and B's marker

    // Two local maps chosen in one frame: both loads are in flight, the later one wins.
    map->MyMapNum = 2;
    map->SetUI();
    map->MyMapNum = 1;
    map->SetUI();
    ASSERT_TRUE(MapShown());
    RunFor(0.3f);
    EXPECT_EQ(Picture()->width(), 300);
    EXPECT_EQ(map->MapMenuBtnText->text, "B");
    ASSERT_EQ(map->AllMarks.size(), 1u);
    // B's 300 x 100 picture becomes 3336 x 1112 on screen, half of which is 1668 x 556.
    EXPECT_TRUE(Near(map->AllMarks[0]->rect.anchoredPosition, {1668, 556}));
    EXPECT_EQ(SysValue::mapNum, 1);
}

TEST_F(MapTest, NoMapShowsItsHintAndAnIndexOutsideTheListShowsTheFirstMap) {
    EnterMain({});
    EXPECT_TRUE(map->MapEmptyHint->activeInHierarchy());
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_TRUE(map->AllMarks.empty());

    WritePicture("maps/one.png", 10, 10);
    // Replaces the list inside the reply already held, without reloading the scene; SetUI has to
    // read it afresh.
    SysValue::Mymap->data = {Map("One", "maps/one.png", 0, {Point(1, "p", "0", "0")})};
    // The list has one entry, so 7 is out of range and SetUI must set the index back to 0.
    map->MyMapNum = 7;
    map->SetUI();
    ASSERT_TRUE(MapShown());
    EXPECT_FALSE(map->MapEmptyHint->activeInHierarchy());
    EXPECT_EQ(map->MyMapNum, 0);
    EXPECT_EQ(map->MapMenuBtnText->text, "One");
}

TEST_F(MapTest, TheListIsBuiltOnceReturnsToPageZeroAndHighlightsTheMapShown) {
    WritePicture("maps/m.png", 10, 10);
    EnterMain({Map("M0", "maps/m.png", 0, {}), Map("M1", "maps/m.png", 0, {}),
               Map("M2", "maps/m.png", 0, {})});
    ASSERT_TRUE(MapShown());
    map->SetMenuUI();
    // The page count depends on the height of the laid-out list, which needs frames to settle.
    Frames(2);
    ASSERT_EQ(map->ListBtns.size(), 3u);
    EXPECT_EQ(map->ListPages, 0);  // three buttons fit on one page
    map->MapMenuListNext();
    EXPECT_EQ(map->NowPage, 0);
    // Tells highlighted buttons by their sprite: BtnState[1] is the one for the map shown.
    auto selected = [this] {
        std::vector<bool> out;
        for (auto* b : map->ListBtns) {
            auto* btn = b->GetComponent<MapListBtn>();
            out.push_back(btn->MapMenuListBtn->sprite == btn->BtnState[1]);
        }
        return out;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(map->ListBtns[2]->GetComponent<MapListBtn>()->MapMenuListBtnText->text, "M2");

    // The map already shown: nothing happens, the list stays open.
    auto picture = Picture();
    ASSERT_TRUE(map->ListBtns[0]->GetComponent<engine::Button>()->Press());
    Frames(2);
    // All three maps use the same file, so only the identity of the texture can reveal a reload.
    EXPECT_EQ(Picture(), picture);
    EXPECT_TRUE(map->MapMenuBG->activeSelf());

    ASSERT_TRUE(map->ListBtns[2]->GetComponent<engine::Button>()->Press());
    EXPECT_FALSE(map->MapMenuBG->activeSelf());
    ASSERT_TRUE(MapShown());
    EXPECT_EQ(map->MyMapNum, 2);
    // The old texture is still held by this test, so the new one cannot have been given the same
    // address.
    EXPECT_NE(Picture(), picture);

    const auto first = map->ListBtns;
    // Moved away on purpose; otherwise the check for a return to page zero would pass without any
    // reset.
    map->MapMenuListRoot->rect.anchoredPosition = {0, 500};
    map->SetMenuUI();
    // The same button objects as before: reopening reuses them and only updates the highlight.
    EXPECT_EQ(map->ListBtns, first);
    EXPECT_EQ(map->MapMenuListRoot->childCount(), 3u);
    EXPECT_TRUE(Near(map->MapMenuListRoot->rect.anchoredPosition, {0, 0}));
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    // SetMenuUI toggles, so a call while the list is open closes it.
    map->SetMenuUI();
    EXPECT_FALSE(map->MapMenuBG->activeSelf());
}

TEST_F(MapTest, PagesOf736UnitsFollowTheListHeightAndPagingStopsAtBothEnds) {
    EnterMain({});
    // The last page is the height divided by 736.4, rounded down: 1500 gives 2.04 and so 2,
    // exactly one page height gives 1, and 700 gives 0.
    const struct {
        float height;
        int lastPage;
    } cases[] = {{1500, 2}, {736.4f, 1}, {700, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // A list content of that height, with no layout to change it.
        auto& content = map->MapMenuBG->AddChild("Content" + std::to_string(c.height));
        content.rect.SetFixed({0.5f, 1}, {0, 0}, {560, c.height});
        // SetPages measures this object and the arrows move it, so the test's own content takes
        // the real list's place.
        map->MapMenuListRoot = &content;
        map->NowPage = 0;
        // SetPages runs as a task; ListPages is read only after a frame has let it finish.
        map->StartTask(map->SetPages());
        Frames(1);
        EXPECT_EQ(map->ListPages, c.lastPage);
        // Four presses are more than any case has pages, so the stop at the end is exercised each
        // time.
        for (int i = 0; i < 4; ++i) map->MapMenuListNext();
        EXPECT_EQ(map->NowPage, c.lastPage);
        // A page step is 711.4 plus the gap of 25; page 2 therefore sits at 1472.8.
        EXPECT_FLOAT_EQ(content.rect.anchoredPosition.y, c.lastPage * 711.4f + c.lastPage * 25);
        for (int i = 0; i < 4; ++i) map->MapMenuListLast();
        EXPECT_EQ(map->NowPage, 0);
        EXPECT_FLOAT_EQ(content.rect.anchoredPosition.y, 0);
    }
}

TEST_F(MapTest, AFingerMovesAMapWiderThanTheScreenWithItsMarkersAndNoFurtherThanItsEdges) {
    WritePicture("maps/wide.png", 400, 200);  // 2224 x 1112 on screen: 752 units to each side
    EnterMain({Map("Wide", "maps/wide.png", 1, {Point(1, "p", "0", "0")})});
    ASSERT_TRUE(MapShown());
    ASSERT_TRUE(Press("ARWarningBtn"));
    InstallFrameHooks(*engine, *backend);  // fingers reach the interface as in the app
    const engine::Vec2 marker = engine::ScreenCenter(*map->AllMarks[0]);
    // Screen pixels are layout units here (720 x 1280).
    backend->TouchDown(0, {600, 300});
    Frames(1);
    // The finger travels 500 units in steps of one frame each, which stays short of the 752
    // available.
    for (int x = 560; x >= 100; x -= 40) {
        backend->TouchMove(0, {static_cast<float>(x), 300});
        Frames(1);
    }
    backend->TouchUp(0, {100, 300});
    RunFor(2);
    const float moved = map->MapObj->rect.anchoredPosition.x;
    // Looser than the 500 travelled, as the start of a drag may not move the map.
    EXPECT_LT(moved, -300);
    EXPECT_GE(moved, -752.5f);
    // The marker is part of the map, so it shifts on screen by the same distance.
    EXPECT_NEAR(engine::ScreenCenter(*map->AllMarks[0]).x, marker.x + moved, 1);

    // Far past the left edge: the map comes back to show its right edge at the screen's.
    backend->TouchDown(0, {700, 300});
    Frames(1);
    // 2200 units of travel, far more than is left to the edge from wherever the first drag ended.
    for (int x = 650; x >= -1500; x -= 50) {
        backend->TouchMove(0, {static_cast<float>(x), 300});
        Frames(1);
    }
    backend->TouchUp(0, {-1500, 300});
    RunFor(2);
    EXPECT_NEAR(map->MapObj->rect.anchoredPosition.x, -752, 1);
    EXPECT_FLOAT_EQ(map->MapObj->rect.anchoredPosition.y, 0);  // as high as the screen: no move
}

TEST_F(MapTest, AFlungMapStopsWhereTheFingerLeftItSoATapASecondLaterHitsItsPin) {
    WritePicture("maps/wide.png", 400, 200);
    EnterMain({Map("Wide", "maps/wide.png", 1, {Point(1, "p", "0", "0")})});
    ASSERT_TRUE(MapShown());
    ASSERT_TRUE(Press("ARWarningBtn"));
    InstallFrameHooks(*engine, *backend);
    backend->TouchDown(0, {500, 300});
    Frames(1);
    // 240 units in all, well inside the 752 to the edge, so no pull back from an edge can disturb
    // the position compared below.
    for (int x = 440; x >= 260; x -= 60) {  // fast, and lifted while moving
        backend->TouchMove(0, {static_cast<float>(x), 300});
        Frames(1);
    }
    backend->TouchUp(0, {260, 300});
    Frames(1);
    const float released = map->MapObj->rect.anchoredPosition.x;
    EXPECT_LT(released, -150);
    RunFor(1);
    // Compared for equality with the position one frame after the lift: not even a slow glide is
    // accepted.
    EXPECT_FLOAT_EQ(map->MapObj->rect.anchoredPosition.x, released);
    // Measured after the second has passed; the pointer search must find the pin's button there,
    // with nothing else in front of it.
    const engine::Vec2 pin = engine::ScreenCenter(*map->AllMarks[0]->FindChild("MapPointPin"));
    EXPECT_EQ(engine::PointerHandlerAt(pin),
              map->AllMarks[0]->FindChild("MapPointPin")->GetComponent<engine::Button>());
}

TEST_F(MapTest, NineMapsMakeAListOfThreePages) {
    WritePicture("maps/m.png", 10, 10);
    std::vector<api::MapListData> maps;
    for (int i = 0; i < 9; ++i) maps.push_back(Map("M" + std::to_string(i), "maps/m.png", 0, {}));
    EnterMain(maps);
    map->SetMenuUI();
    Frames(2);
    // 9 buttons of 159.1 with gaps of 25: 1631.9 units, 2.2 pages of 736.4.
    EXPECT_NEAR(engine::PlacementOf(*map->MapMenuListRoot).local.height, 1631.9f, 0.1f);
    EXPECT_EQ(map->ListPages, 2);
    // An arrow with no page to go to is dimmed and does not react.
    const struct {
        int page;
        bool last, next;
    } pages[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        EXPECT_EQ(map->NowPage, p.page);
        EXPECT_EQ(map->MapMenuListLastBtn->interactable, p.last);
        EXPECT_EQ(map->MapMenuListNextBtn->interactable, p.next);
        // Also pressed on the last page, where the button is not interactable; the check after the
        // loop shows that this changed nothing.
        map->MapMenuListNextBtn->Press();
    }
    EXPECT_EQ(map->NowPage, 2);
}
