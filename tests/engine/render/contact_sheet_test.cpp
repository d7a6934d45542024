// The contact sheet of a script's screenshots: pictures scaled down legibly, landscape ones over
// two cells, captions that are never cut, and the automation command that lays them out.
#include "engine/render/contact_sheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/automation/automation.h"
#include "engine/render/png_file.h"

using namespace engine;

namespace {

Frame Filled(int w, int h, Rgba8 c) {
    Frame f(w, h);
    f.Clear(c);
    return f;
}

constexpr Rgba8 kRed{200, 30, 30, 255}, kBlue{30, 30, 200, 255}, kGreen{30, 200, 30, 255};

TEST(ContactSheet, ScalingAveragesWhatEachPixelCoversAndKeepsTheShape) {
    // Black and white columns, two pixels each: a pixel of half the width is either colour.
    Frame stripes(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t v = x < 2 ? 0 : 255;
            std::fill_n(stripes.Row(y) + x * 4, 3, v);
            stripes.Row(y)[x * 4 + 3] = 255;
        }
    Frame half = ScaleToFit(stripes, 2, 1);
    ASSERT_EQ(half.width(), 2);
    EXPECT_EQ(half.At(0, 0), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(half.At(1, 0), (Rgba8{255, 255, 255, 255}));
    // One pixel for all four columns: their mean, not a sample of one.
    EXPECT_EQ(ScaleToFit(stripes, 1, 1).At(0, 0), (Rgba8{128, 128, 128, 255}));

    struct Case {
        int w, h, boxW, boxH, outW, outH;
    } cases[] = {
        {720, 1280, 270, 480, 270, 480},  // a portrait screen
        {1280, 720, 558, 480, 558, 314},  // a landscape one in a double cell
        {100, 50, 558, 480, 100, 50},     // never enlarged
    };
    for (const auto& c : cases) {
        Frame out = ScaleToFit(Filled(c.w, c.h, kRed), c.boxW, c.boxH);
        EXPECT_EQ(out.width(), c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(out.height(), c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(out.At(out.width() / 2, out.height() / 2), kRed);
    }
}

struct SheetTest : ::testing::Test {
    FontLibrary fonts;
    ContactSheetLayout layout;
    SheetTest() {
        layout.columns = 3;
        layout.cellWidth = 60;
        layout.cellHeight = 100;
        layout.gap = 10;
    }
    // The middle of the picture area of a cell.
    Rgba8 CellMiddle(const Frame& sheet, int column, int rowTop, int span = 1) const {
        const int left = layout.gap + column * (layout.cellWidth + layout.gap);
        const int width = span * layout.cellWidth + (span - 1) * layout.gap;
        return sheet.At(left + width / 2, rowTop + layout.cellHeight / 2);
    }
};

TEST_F(SheetTest, ALandscapeScreenTakesTwoCellsAndStartsARowWhenItDoesNotFit) {
    std::vector<ContactSheetEntry> entries;
    entries.push_back({Filled(60, 100, kRed), "one"});
    entries.push_back({Filled(60, 100, kBlue), "two"});
    entries.push_back({Filled(130, 70, kGreen), "three"});  // no room beside the two
    Frame sheet = ComposeContactSheet(fonts, entries, layout);
    // No row fills the third column, so the sheet is as wide as two cells.
    EXPECT_EQ(sheet.width(), 2 * 60 + 3 * 10);
    EXPECT_EQ(CellMiddle(sheet, 0, 10), kRed);
    EXPECT_EQ(CellMiddle(sheet, 1, 10), kBlue);
    // The landscape screen opens the second row.
    int secondRow = 10 + layout.cellHeight;
    const int lastTop = sheet.height() - layout.cellHeight / 2 - 1;
    while (secondRow < lastTop && CellMiddle(sheet, 0, secondRow, 2) != kGreen) ++secondRow;
    ASSERT_LT(secondRow, lastTop) << "no landscape picture in a second row";
    EXPECT_EQ(
        sheet.At(layout.gap + layout.cellWidth + layout.gap / 2, secondRow + layout.cellHeight / 2),
        kGreen)
        << "the picture spans the gap between its two cells";
}

TEST_F(SheetTest, ALongCaptionMakesItsRowTallerInsteadOfBeingCut) {
    auto sheetWith = [&](const std::string& caption) {
        std::vector<ContactSheetEntry> entries;
        entries.push_back({Filled(60, 100, kRed), caption});
        return ComposeContactSheet(fonts, entries, layout);
    };
    Frame shortCaption = sheetWith("Map");
    Frame longCaption = sheetWith("The campus map with every point of the school on it, 校園地圖");
    EXPECT_GT(longCaption.height(), shortCaption.height() + layout.captionSize);
    // The caption is drawn: below the picture, not everything is background.
    const Rgba8 background = longCaption.At(1, 1);
    int inked = 0;
    for (int y = layout.gap + layout.cellHeight; y < longCaption.height(); ++y)
        for (int x = 0; x < longCaption.width(); ++x) inked += longCaption.At(x, y) != background;
    EXPECT_GT(inked, 50);
}

// The command reads the screenshots the script noted; one that is gone fails the step.
struct SheetCommandTest : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine};
    Automation automation{engine, backend};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sheet-" + std::to_string(getpid()));
    SheetCommandTest() {
        std::filesystem::create_directories(dir);
        AddContactSheetCommand(automation);
    }
    ~SheetCommandTest() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    int Play(const std::string& script, std::string* out, std::string* err) {
        std::istringstream in(script);
        std::ostringstream o, e;
        int rc = automation.RunScript(in, o, e, false);
        *out = o.str();
        *err = e.str();
        return rc;
    }
};

TEST_F(SheetCommandTest, LaysOutTheNotedScreenshotsOrFailsOnOneThatIsGone) {
    std::string out, err;
    EXPECT_EQ(Play("contactsheet " + Path("tour.png") + "\n", &out, &err), 1);
    EXPECT_NE(err.find("no screenshots were taken"), std::string::npos) << err;

    ASSERT_TRUE(WritePng(Path("a.png"), Filled(72, 128, kRed)));
    ASSERT_TRUE(WritePng(Path("b.png"), Filled(72, 128, kBlue)));
    automation.NoteScreenshot(Path("a.png"));
    automation.NoteScreenshot(Path("b.png"));
    EXPECT_EQ(Play("contactsheet " + Path("tour.png") + " 1\n", &out, &err), 0) << err;
    EXPECT_EQ(out, "2 screens side by side in " + Path("tour.png") + "\n");
    Frame sheet;
    ASSERT_TRUE(ReadPng(Path("tour.png"), sheet));
    EXPECT_GT(sheet.height(), 2 * 128) << "one column: the screens one below the other";

    automation.NoteScreenshot(Path("gone.png"));
    EXPECT_EQ(Play("contactsheet " + Path("tour2.png") + "\n", &out, &err), 1);
    EXPECT_NE(err.find("cannot read the screenshot " + Path("gone.png")), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("tour2.png")));
}

}  // namespace
