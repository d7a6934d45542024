// A contact sheet: screens side by side in rows, each with its caption below it, as one picture.
// The automation's `contactsheet FILE.png [COLUMNS]` lays out the screenshots a script took, each
// captioned with the `caption` said before it.
#pragma once
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/frame.h"

namespace engine {

class Automation;

struct ContactSheetEntry {
    Frame picture;
    std::string caption;  // UTF-8 on one line; wrapped to the cell's width
};

struct ContactSheetLayout {
    int columns = 5;
    // Every picture is scaled down (keeping its shape) to fit a cell of this size.
    int cellWidth = 270, cellHeight = 480;
    int captionSize = 17;  // pixels
    int gap = 18;          // pixels around and between cells
};

// Rows of cells, a landscape picture in two of them; a row's height is its tallest caption's, so
// no caption is cut short.
Frame ComposeContactSheet(FontLibrary& fonts, const std::vector<ContactSheetEntry>& entries,
                          const ContactSheetLayout& layout);

// The picture scaled to fit a width x height box, averaging the source pixels each target pixel
// covers (text in a screenshot stays legible at a third of its size).
Frame ScaleToFit(const Frame& picture, int width, int height);

void AddContactSheetCommand(Automation& automation);

}  // namespace engine
