// The camera tracker on the demo school's targets: made-up frames across tilts, sizes, blur,
// cover and noise; frames with no target; a short recorded clip; and the fitness rating.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <opencv2/imgproc.hpp>

#include "tools/tracker/evaluation.h"
#include "tools/tracker/target_fitness.h"

using namespace trackertools;

namespace {

// Made on the first call and kept for the whole process, so the detector and the tests work from
// the same pictures.
const std::vector<NamedPicture>& Targets() {
    static const auto targets = DemoTargetPictures();
    return targets;
}

// Registers each target picture as a reference on the first call; later calls return the same
// detector, so its state carries over between uses.
engine::ar::TargetDetector& Detector() {
    static engine::ar::TargetDetector detector = [] {
        engine::ar::TargetDetector d;
        for (const auto& t : Targets()) d.AddReference(t.name, t.bgr);
        return d;
    }();
    return detector;
}

TEST(DemoTargetTracking, FoundInModerateViewsWithCloseCornersAndNeverWhereTheyAreNot) {
    const auto rows = EvaluateDetection(Detector(), Targets(), ViewingCases(true), 1);
    int moderate = 0, moderateFound = 0, hard = 0, hardFound = 0;
    std::vector<double> errors;
    for (const auto& r : rows) {
        EXPECT_EQ(r.wrong, 0) << r.label;  // never another target, never far off
        (r.moderate ? moderate : hard) += r.frames;
        (r.moderate ? moderateFound : hardFound) += r.found;
        // Hard views count towards the found share but not the corner accuracy, so their errors do
        // not reach the median.
        if (r.moderate) errors.insert(errors.end(), r.cornerErrors.begin(), r.cornerErrors.end());
    }
    // With 40 moderate frames at least 36 must be found; of 40 hard ones, 20 are enough.
    EXPECT_GE(moderateFound, 0.9 * moderate);
    EXPECT_GE(hardFound, 0.5 * hard);  // 55 degrees of tilt, a quarter of the frame's width
    EXPECT_LT(Median(errors), 2.0);
    EXPECT_EQ(EvaluateEmptyFrames(Detector(), 12).wrong, 0);
}

TEST(DemoTargetTracking, ARecordedClipIsFollowedThroughAndNothingIsSeenBetween) {
    const auto schedule = ClipSchedule({{-1, 0.4}, {0, 1.0}, {-1, 0.4}, {2, 1.0}, {-1, 0.4}}, 30);
    const std::string clip = (std::filesystem::temp_directory_path() /
                              ("sorvanta-clip-" + std::to_string(getpid()) + ".avi"))
                                 .string();
    ASSERT_TRUE(WriteClip(clip, Targets(), schedule, 30));
    const ClipResult r = EvaluateClip(clip, Targets(), schedule);
    std::filesystem::remove(clip);
    // The two counts must add up to the whole schedule, so frames lost in writing or reading the
    // clip show up here.
    EXPECT_EQ(r.targetFrames + r.emptyFrames, static_cast<int>(schedule.size()));
    EXPECT_GE(r.seenFrames, 0.9 * r.targetFrames);
    EXPECT_EQ(r.falseFrames, 0);
    EXPECT_EQ(r.wrongFrames, 0);
    EXPECT_LT(Median(r.cornerErrors), 2.0);
}

TEST(TargetFitness, DemoTargetsRateWellAndPlainOrSparsePicturesPoorly) {
    for (const auto& t : Targets()) {
        const Fitness f = RateTarget(t.bgr);
        EXPECT_GE(f.stars, 4) << t.name << ": " << f.features << " features, spread " << f.spread;
        EXPECT_GE(f.spread, 0.8) << t.name;
    }
    cv::Mat gradient(480, 640, CV_8UC3);
    // Halving keeps the greys within 8 bits: row 479 gives 239. Neighbouring rows differ by at
    // most 1, which leaves nothing distinct to track.
    for (int y = 0; y < 480; ++y) gradient.row(y).setTo(cv::Scalar::all(y / 2));
    cv::Mat corner(480, 640, CV_8UC3, cv::Scalar::all(255));  // all its detail in one corner
    // detail is a view onto corner's pixels, so the noise from randu lands in corner itself, over
    // 160 x 120 of 640 x 480, a sixteenth of the area.
    cv::Mat detail = corner(cv::Rect(0, 0, 160, 120));
    cv::randu(detail, 0, 255);
    for (const cv::Mat& poor : {gradient, corner}) {
        const Fitness f = RateTarget(poor);
        EXPECT_LE(f.stars, 2) << f.features << " features, spread " << f.spread;
    }
}

}  // namespace
