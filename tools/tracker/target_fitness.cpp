/*
 * Rates a picture from 0 to 5 stars by registering it with a real detector and then testing that
 * detector on rendered views. Corner count and spread come from the stored reference, the found
 * share from the trial views. The three are weighted into stars, and the stars alone pick the
 * verdict text.
 */
#include "tools/tracker/target_fitness.h"

#include <algorithm>
#include <array>
#include <opencv2/features2d.hpp>

#include "engine/ar/target_detector.h"
#include "tools/tracker/synthetic_frames.h"

namespace trackertools {

namespace {

constexpr int kGrid = 4;
constexpr int kCountUpTo = 5000;
constexpr double kRichFeatures = 2500;

double Spread(const std::vector<cv::KeyPoint>& points, cv::Size size) {
    // Without this, zero points would make the threshold 0 and all the empty cells would pass it,
    // giving a spread of 1.
    if (points.empty()) return 0;
    std::array<int, kGrid * kGrid> cells{};
    for (const auto& k : points) {
        // The clamp keeps a point on or past the edge inside the array.
        const int cx = std::clamp(static_cast<int>(k.pt.x * kGrid / size.width), 0, kGrid - 1);
        const int cy = std::clamp(static_cast<int>(k.pt.y * kGrid / size.height), 0, kGrid - 1);
        ++cells[cy * kGrid + cx];
    }
    // A cell holding at least a third of an even share counts as covered.
    const double fair = static_cast<double>(points.size()) / cells.size() / 3;
    // With 160 points the threshold is 3.33, so a cell needs 4 to count.
    return std::count_if(cells.begin(), cells.end(), [&](int n) { return n >= fair; }) /
           static_cast<double>(cells.size());
}

}  // namespace

Fitness RateTarget(const cv::Mat& bgr) {
    Fitness f;
    engine::ar::TargetDetector detector;
    detector.AddReference("picture", bgr);
    const auto& ref = detector.references().front();
    // The detector keeps its best 1000; how many there are beyond tells a rich picture from one
    // that just reaches that.
    std::vector<cv::KeyPoint> all;
    cv::ORB::create(kCountUpTo, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12)
        ->detect(ref.grey, all);
    f.features = static_cast<int>(all.size());
    // Uses the keypoints the detector kept, not the larger set counted above.
    f.spread = Spread(ref.keypoints, ref.size);
    int found = 0, tried = 0;
    for (const ViewingCase& c : ViewingCases(true)) {
        if (!c.moderate) continue;
        // Offsets follow the trial number, so repeated runs pass the same values.
        const cv::Mat background = Background({640, 480}, 1000 + tried);
        const SyntheticFrame frame = RenderTarget(bgr, background, c.viewing, 50 + tried);
        ++tried;
        for (const auto& d : detector.Detect(frame.bgr))
            if (CornerError(d.placement.corners, frame.corners) < 10) ++found;
    }
    f.foundShare = tried ? static_cast<double>(found) / tried : 0;
    const double featureScore = std::min(1.0, f.features / kRichFeatures);
    // For example, 1250 features, spread 0.75 and found share 0.5 give 2.875, rounded to 3.
    f.stars = static_cast<int>(
        std::lround(5 * (0.3 * featureScore + 0.3 * f.spread + 0.4 * f.foundShare)));
    // Without this cap, a rich, even picture that is never found would still earn 3 stars.
    if (f.features < 100 || f.foundShare < 0.5) f.stars = std::min(f.stars, 1);
    f.verdict = f.stars >= 4   ? "a good target"
                : f.stars >= 3 ? "usable; more detail where it is plain would help"
                : f.stars >= 2 ? "weak: add busy, high-contrast detail all over it"
                               : "unsuitable: too few corners or too plain to be found";
    return f;
}

}  // namespace trackertools
