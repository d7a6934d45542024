/*
 * Decides whether a rendered frame is close enough to a stored PNG for a test to pass.
 * MatchesReference drives the rest: it either overwrites the stored picture when the environment
 * asks for that, or reads it, checks its size and has Compare count the visibly different pixels.
 * Past the allowance it saves pictures for a person to look at. Compare and DiffPicture share one
 * distance measure and get the same threshold, so the red pixels are the counted ones.
 */
#include "tests/engine/render/reference_images.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/render/png_file.h"

namespace engine::testing {

namespace {
namespace fs = std::filesystem;

// A channel off by more than this is a visible difference; fewer than this share of the
// pixels may differ (anti-aliased glyph edges).
constexpr int kThreshold = 40;
constexpr double kAllowedShare = 0.002;

int LargestChannelDifference(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    // The worst channel decides, alpha included, and channels do not add up: 30 off in all four is
    // still 30, below the threshold of 40.
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(a[k]) - int(b[k])));
    return d;
}

bool UpdatingReferences() {
    const char* v = std::getenv("SORVANTA_UPDATE_REFERENCES");
    return v && std::string_view(v) == "1";
}

fs::path OutputFolder() {
    fs::path dir = fs::current_path() / "render-mismatches";
    fs::create_directories(dir);
    return dir;
}
}  // namespace

PixelDifference Compare(const Frame& a, const Frame& b, int threshold) {
    PixelDifference d;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    // Pixels are paired by their place in the flat buffers and the walk stops at the shorter one.
    // Frames of different widths would pair unrelated pixels, so callers compare sizes first.
    for (size_t i = 0; i + 3 < pa.size() && i + 3 < pb.size(); i += 4) {
        int diff = LargestChannelDifference(&pa[i], &pb[i]);
        d.largest = std::max(d.largest, diff);
        if (diff > threshold) ++d.differing;
    }
    return d;
}

Frame DiffPicture(const Frame& actual, const Frame& expected, int threshold) {
    Frame diff(actual.width(), actual.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const uint8_t* a = actual.Row(y) + x * 4;
            uint8_t* d = diff.Row(y) + x * 4;
            bool inside = x < expected.width() && y < expected.height();
            // The bounds test must come first: it keeps the expected picture from being read
            // outside its size, and marks such pixels red.
            if (!inside || LargestChannelDifference(a, expected.Row(y) + x * 4) > threshold) {
                d[0] = 255, d[1] = 0, d[2] = 0, d[3] = 255;
                continue;
            }
            // Squeezes brightness into a pale band: black gives 160 and white 160 + 765 / 12 =
            // 223, so the byte cannot overflow and red stands out.
            auto grey = static_cast<uint8_t>(160 + (a[0] + a[1] + a[2]) / 12);
            d[0] = d[1] = d[2] = grey;
            d[3] = 255;
        }
    return diff;
}

std::string ReferencePath(const std::string& name) {
    return (fs::path(__FILE__).parent_path() / "../../fixtures/render" / (name + ".png"))
        .lexically_normal()
        .string();
}

::testing::AssertionResult MatchesReference(const Frame& actual, const std::string& name) {
    std::string reference = ReferencePath(name);
    if (UpdatingReferences()) {
        if (!WritePng(reference, actual))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "rewrote " << reference;
    }
    Frame expected;
    bool readable = ReadPng(reference, expected);
    bool sameSize =
        readable && expected.width() == actual.width() && expected.height() == actual.height();
    PixelDifference d = sameSize ? Compare(actual, expected, kThreshold) : PixelDifference{};
    // Rounds down: 360 x 640 is 230400 pixels, a share of 460.8, so 460 may differ and one more
    // fails.
    int allowed = static_cast<int>(actual.width() * actual.height() * kAllowedShare);
    // An unreadable or wrongly sized reference leaves the count at 0, so the size flag has to be
    // tested as well.
    if (sameSize && d.differing <= allowed) return ::testing::AssertionSuccess();

    fs::path actualPath = OutputFolder() / (name + ".actual.png");
    WritePng(actualPath.string(), actual);
    auto failure = ::testing::AssertionFailure();
    failure << name << ": ";
    if (!readable)
        failure << "no readable reference at " << reference;
    else if (!sameSize)
        failure << "reference is " << expected.width() << "x" << expected.height() << ", rendered "
                << actual.width() << "x" << actual.height();
    else {
        fs::path diffPath = OutputFolder() / (name + ".diff.png");
        WritePng(diffPath.string(), DiffPicture(actual, expected, kThreshold));
        failure << d.differing << " pixels differ (" << allowed
                << " allowed, largest channel difference " << d.largest
                << "); diff: " << diffPath.string();
    }
    return failure << "; actual: " << actualPath.string()
                   << " (SORVANTA_UPDATE_REFERENCES=1 rewrites the references)";
}

}  // namespace engine::testing
