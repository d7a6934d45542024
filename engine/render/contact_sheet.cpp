/*
 * Turns a list of captioned pictures into one image of rows and columns, and registers the
 * automation command that builds such an image from a script's screenshots. The work runs in two
 * passes: every entry first gets its row, column and laid-out caption, and only then, with the
 * caption heights known, are the row tops and the sheet's size fixed and the pictures drawn. The
 * caption layout measured in the first pass is the one drawn in the second, so measured and drawn
 * text agree. Pictures are shrunk by area averaging and never enlarged.
 */
#include "engine/render/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/automation/automation.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"
#include "engine/ui/rich_text.h"

namespace engine {
namespace {

const Rgba8 kBackground{32, 33, 36, 255};
const Rgba8 kFrameEdge{95, 99, 104, 255};
const Color kCaptionColour{0.93f, 0.93f, 0.93f, 1};
constexpr int kTallBox = 1 << 14;  // captions are measured in a box with room for any

// Copies an opaque picture into the sheet with its top-left corner at (x, y).
void Blit(Frame& sheet, const Frame& picture, int x, int y) {
    // Goes row by row because the two frames differ in width. Nothing is clipped here, so the
    // caller must place the picture wholly inside the sheet.
    for (int row = 0; row < picture.height(); ++row)
        std::memcpy(sheet.Row(y + row) + static_cast<size_t>(x) * 4, picture.Row(row),
                    static_cast<size_t>(picture.width()) * 4);
}

TextLayout LayOutCaption(FontLibrary& fonts, const std::string& caption,
                         const ContactSheetLayout& layout) {
    TextBox box{static_cast<float>(layout.cellWidth), static_cast<float>(kTallBox), 1,
                TextAnchor::UpperLeft, layout.captionSize};
    return LayoutText(fonts, ParseRichText(caption, layout.captionSize, kCaptionColour, false),
                      box);
}

// Glyph positions are relative to the caption's own top-left corner, which (x, y) places on the
// sheet. Pen and baseline are rounded to whole pixels before the glyph's offsets are added: x 18,
// penX 10.6 and left 1 give column 30.
void DrawCaption(Frame& sheet, const TextLayout& text, int x, int y) {
    for (const PlacedGlyph& g : text.glyphs) {
        const Glyph& glyph = *g.glyph;
        if (glyph.width == 0) continue;
        sheet.BlendMask(glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                        x + static_cast<int>(std::lround(g.penX)) + glyph.left,
                        y + static_cast<int>(std::lround(g.baseline)) - glyph.top,
                        Rgba8::From(g.color));
    }
}

}  // namespace

Frame ScaleToFit(const Frame& picture, int width, int height) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return {};
    // The tighter side decides, and 1.0 keeps small pictures at their own size. For 1920x1080 in a
    // 558x480 box the scale is 558/1920, about 0.29, giving 558x314.
    const double scale =
        std::min({1.0, static_cast<double>(width) / w, static_cast<double>(height) / h});
    // At least one pixel, since a very thin picture could otherwise round to nothing.
    const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    Frame out(tw, th);
    // Target pixel x covers source columns [x * w / tw, (x + 1) * w / tw): the spans tile the
    // source without overlap, each at least one pixel wide.
    auto span = [](int i, int from, int to) {
        // The product is taken in 64 bits so large sizes can't overflow. Shrinking 10 columns to 4
        // gives the spans 0-2, 2-5, 5-7 and 7-10, ends excluded.
        const int first = static_cast<int>(static_cast<int64_t>(i) * from / to);
        const int last =
            std::max(first + 1, static_cast<int>(static_cast<int64_t>(i + 1) * from / to));
        return std::pair{first, std::min(last, from)};
    };
    for (int y = 0; y < th; ++y) {
        const auto [y0, y1] = span(y, h, th);
        uint8_t* dest = out.Row(y);
        for (int x = 0; x < tw; ++x) {
            const auto [x0, x1] = span(x, w, tw);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* src = picture.Row(sy) + static_cast<size_t>(x0) * 4;
                for (int sx = x0; sx < x1; ++sx, src += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += src[c];
            }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            // Adding half the count rounds to the nearest value instead of down: a sum of 5 over 2
            // pixels gives 3.
            for (int c = 0; c < 4; ++c)
                dest[x * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

namespace {

// Where an entry goes: a landscape picture takes two columns, so it shows as large as its
// neighbours; one that no longer fits in its row starts the next.
struct Cell {
    int row = 0, column = 0, span = 1;
    TextLayout caption;
};

// A cell of several columns also covers the gaps between them: with the default layout, two
// columns are 2 * 270 + 18 = 558 pixels wide.
int CellWidth(const ContactSheetLayout& layout, int span) {
    return span * layout.cellWidth + (span - 1) * layout.gap;
}

// Yields exactly one cell per entry, in the same order, which ComposeContactSheet relies on to
// pair them by index. With a single column a landscape picture keeps a span of 1, as a span of 2
// could never fit.
std::vector<Cell> PlaceCells(FontLibrary& fonts, const std::vector<ContactSheetEntry>& entries,
                             const ContactSheetLayout& layout, int columns) {
    std::vector<Cell> cells;
    int row = 0, column = 0;
    for (const ContactSheetEntry& e : entries) {
        const bool landscape = e.picture.width() > e.picture.height();
        const int span = landscape && columns > 1 ? 2 : 1;
        // With 5 columns, two portraits followed by two landscapes fill columns 0, 1 and 2-3; the
        // second landscape would need 4 + 2 = 6, so it starts row 1 and column 4 stays empty.
        if (column + span > columns) {
            ++row;
            column = 0;
        }
        // The copy is widened so that the caption wraps at the full width of its cell, both
        // columns for a landscape picture.
        ContactSheetLayout captionBox = layout;
        captionBox.cellWidth = CellWidth(layout, span);
        cells.push_back({row, column, span, LayOutCaption(fonts, e.caption, captionBox)});
        column += span;
    }
    return cells;
}

}  // namespace

Frame ComposeContactSheet(FontLibrary& fonts, const std::vector<ContactSheetEntry>& entries,
                          const ContactSheetLayout& layout) {
    const int columns = std::max(1, layout.columns);
    const std::vector<Cell> cells = PlaceCells(fonts, entries, layout, columns);
    // Rows never decrease from cell to cell, so the last cell has the highest one.
    const int rows = cells.empty() ? 0 : cells.back().row + 1;
    // Starting at 1 keeps a sheet without entries one cell wide. Three portraits in a 5-column
    // layout fill 3, so the sheet is not padded to 5.
    int used = 1;  // columns the widest row fills
    std::vector<int> rowHeights(rows, layout.cellHeight);
    for (const Cell& c : cells) {
        // A caption 40.2 pixels high with a gap of 18 adds 9 + 41 = 50, making a 480-pixel row 530
        // high.
        const int below = layout.gap / 2 + static_cast<int>(std::ceil(c.caption.height));
        rowHeights[c.row] = std::max(rowHeights[c.row], layout.cellHeight + below);
        used = std::max(used, c.column + c.span);
    }
    std::vector<int> rowTops(rows, layout.gap);
    for (int r = 1; r < rows; ++r) rowTops[r] = rowTops[r - 1] + rowHeights[r - 1] + layout.gap;
    const int height = rows ? rowTops.back() + rowHeights.back() + layout.gap : layout.gap;
    Frame sheet(CellWidth(layout, used) + 2 * layout.gap, height);
    sheet.clip = sheet.Bounds();
    sheet.Clear(kBackground);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const int left = layout.gap + c.column * (layout.cellWidth + layout.gap);
        const int top = rowTops[c.row];
        const Frame picture =
            ScaleToFit(entries[i].picture, CellWidth(layout, c.span), layout.cellHeight);
        // Centred in the cell both ways: a picture 216 wide in a 270 cell starts 27 pixels in.
        const int x = left + (CellWidth(layout, c.span) - picture.width()) / 2;
        const int y = top + (layout.cellHeight - picture.height()) / 2;
        // The box reaches one pixel past the picture on each side. It has to be filled before the
        // picture is copied over it, leaving just the rim visible.
        sheet.FillBox({x - 1, y - 1, x + picture.width() + 1, y + picture.height() + 1},
                      kFrameEdge);
        Blit(sheet, picture, x, y);
        // Measured from the cell's full height, not the picture's, so captions in a row start
        // level.
        DrawCaption(sheet, c.caption, left, top + layout.cellHeight + layout.gap / 2);
    }
    return sheet;
}

void AddContactSheetCommand(Automation& automation) {
    const std::string usage = "contactsheet FILE.png [COLUMNS]";
    // The handler keeps a reference to the automation, which must outlive it, but its own copy of
    // the usage text, a local here.
    automation.AddCommand(
        "contactsheet", usage, [&automation, usage](const std::vector<std::string>& a) {
            if (a.empty() || a.size() > 2) throw AutomationError("usage: " + usage);
            ContactSheetLayout layout;
            if (a.size() == 2) layout.columns = Automation::ParseInt(a[1], "COLUMNS", 1, 100);
            std::vector<ContactSheetEntry> entries;
            for (const auto& shot : automation.screenshots()) {
                Frame picture;
                if (!ReadPng(shot.file, picture))
                    throw AutomationError("cannot read the screenshot " + shot.file);
                // Kept small: a long session's screens at full size would not need to be held at
                // once.
                entries.push_back({ScaleToFit(picture, CellWidth(layout, 2), layout.cellHeight),
                                   std::to_string(entries.size() + 1) + ". " + shot.caption});
            }
            // Checked before composing, so a run without screenshots fails instead of writing a
            // blank sheet.
            if (entries.empty()) throw AutomationError("no screenshots were taken");
            if (!WritePng(a[0], ComposeContactSheet(Renderer::Get().fonts(), entries, layout)))
                throw AutomationError("cannot write " + a[0]);
            return std::to_string(entries.size()) + " screens side by side in " + a[0];
        });
}

}  // namespace engine
