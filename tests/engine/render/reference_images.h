// Screenshot comparisons against the committed reference pictures in tests/fixtures/render/.
//
// A picture matches when few pixels differ visibly: font rasterisers of other versions move
// edge pixels a little, a layout fault moves whole glyphs and boxes. On a mismatch the actual
// picture and a diff (differing pixels red over a faded copy) are written into the build
// folder and their paths printed. SORVANTA_UPDATE_REFERENCES=1 rewrites the references instead.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/render/frame.h"

namespace engine::testing {

struct PixelDifference {
    int differing = 0;  // pixels whose largest channel difference is above the threshold
    int largest = 0;    // the largest channel difference seen
};
PixelDifference Compare(const Frame& a, const Frame& b, int threshold);
// Differing pixels red, the rest a faded grey copy of `actual`.
Frame DiffPicture(const Frame& actual, const Frame& expected, int threshold);

std::string ReferencePath(const std::string& name);
::testing::AssertionResult MatchesReference(const Frame& actual, const std::string& name);

}  // namespace engine::testing
