// Screens that cover their own controls: a control a tap reaches is drawn over by nothing but
// itself (a notice that lets taps through would still hide it), on the main scene's screens.
#include "tests/app/support/covered_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/widgets.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "tests/app/navigation/main_fixture.h"
#include "tests/engine/render/reference_images.h"

using namespace app;
using namespace engine;

namespace {

using apptest::CoveredControls;
using apptest::Overlap;
using Covered = std::vector<std::string>;

struct CoveredControlsTest : maintest::MainFixture {
    void SetUp() override {
        WritePicture("maps/m.png", 40, 20);
        EnterMain({maintest::Map("Campus", "maps/m.png", 1,
                                 {maintest::Point(1, "Library", "0", "-0.1")})});
    }
};

}  // namespace

TEST_F(CoveredControlsTest, TheFirstFrameWithTheDownloadHintCoversNoControl) {
    DownLoadHint::isLoad = true;
    Frames(2);
    // An absent hint covers nothing, so without these two checks the empty result below could pass
    // for the wrong reason.
    ASSERT_TRUE(Active("DownLoadHintRoot"));
    ASSERT_TRUE(Active("ARWarningBtn"));
    // Compared with an empty list rather than tested for emptiness, so that a failure prints each
    // "button <- cover" pair. A button whose centre a tap doesn't reach is skipped, not reported.
    EXPECT_EQ(CoveredControls(), Covered{});
    EXPECT_TRUE(
        engine::testing::MatchesReference(Renderer::Get().Render(360, 640), "main_first_frame"));
    // The flag is static and belongs to no engine object, so the test puts it back itself.
    DownLoadHint::isLoad = false;
}

TEST_F(CoveredControlsTest, TheMapsFailureHintKeepsItsRetryButtonClearOfTheDownloadHint) {
    ASSERT_TRUE(Press("ARWarningBtn"));
    // Switched on directly, so the test needs no map that really fails to load.
    map->MapFailHint->SetActive(true);
    DownLoadHint::isLoad = true;
    Frames(2);
    ASSERT_TRUE(Active("MapFailRetryBtn"));
    ASSERT_TRUE(Active("DownLoadHintRoot"));
    EXPECT_EQ(CoveredControls(), Covered{});
    DownLoadHint::isLoad = false;
}

TEST_F(CoveredControlsTest, TheWayBackToTheLastPointStaysOffTheMap) {
    ASSERT_TRUE(Press("ARWarningBtn"));
    ASSERT_TRUE(MapShown());
    ASSERT_EQ(map->AllMarks.size(), 1u);
    ASSERT_TRUE(map->AllMarks[0]->activeInHierarchy());
    // The same point as the fixture's only mark, set as the current one before the frames that
    // should bring up the way back.
    SysValue::nowPointTitle = api::MapListPoint{1, "Library", "0", "-0.1"};
    Frames(2);
    ASSERT_TRUE(Active("GoPointBtn"));
    // CoveredControls looks only at what is drawn after a button, over the middle 70% of its box.
    // A button lying on the map, or clipped at its edge, would escape it, so the full rectangles
    // are compared here. Overlaps of up to one unit pass.
    EXPECT_FALSE(Overlap(ScreenRect(*map->GoPointBtn), ScreenRect(*engine->Find("MapArea"))));
    EXPECT_EQ(CoveredControls(), Covered{});
    EXPECT_TRUE(
        engine::testing::MatchesReference(Renderer::Get().Render(360, 640), "main_map_way_back"));
}

TEST_F(CoveredControlsTest, TheVersionShowsWithTheTitleMenuOnlyNotOverThePanoramaOrTheVideo) {
    ASSERT_TRUE(Press("ARWarningBtn"));
    // at(0) throws when nothing has that name, which fails the test instead of reading past an
    // empty list.
    engine->FindAll("SurUIRoot").at(0)->SetActive(true);
    engine->FindAll("ARShowFullScreenBG").at(0)->SetActive(true);
    Frames(1);
    EXPECT_FALSE(Active("LogoVersion"));
    ASSERT_TRUE(Press("TitleBtn"));
    Frames(1);
    EXPECT_TRUE(Active("LogoVersion"));
}
TEST_F(CoveredControlsTest, TheMapsTopBarKeepsItsPartsApartAndOnTheScreenInANarrowWindow) {
    ASSERT_TRUE(Press("ARWarningBtn"));
    SysValue::nowPointTitle = api::MapListPoint{1, "Library", "0", "-0.1"};
    for (int width : {720, 480}) {
        SCOPED_TRACE(width);
        Screen::SetSize(width, 1280);
        Frames(2);
        const std::vector<std::string> parts{"MapTopBarCaption", "MapMenuBtn", "GoPointBtn",
                                             "TitleBtn"};
        // Starting j after i compares each pair once: four parts give six pairs per width. Only
        // the horizontal bounds are checked; at width 480, a part at x 400 that is 100 wide ends
        // at 500 and fails.
        for (size_t i = 0; i < parts.size(); ++i) {
            const Rect a = ScreenRect(*engine->Find(parts[i]));
            EXPECT_GE(a.x, 0) << parts[i];
            EXPECT_LE(a.x + a.width, static_cast<float>(width)) << parts[i];
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(a, ScreenRect(*engine->Find(parts[j]))))
                    << parts[i] << " and " << parts[j];
        }
    }
    // The screen size is global state, so the narrow width must not outlast the loop.
    Screen::SetSize(720, 1280);
}
