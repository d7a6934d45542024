// The camera tracker on 640 x 480 frames of the demo targets, on one core: finding targets in a
// frame beside the bare OpenCV pipeline it is built on (ORB, nearest-two matching with the ratio
// test, RANSAC homography) on the same frames, and following found targets by optical flow.
#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/ar/camera_source.h"
#include "engine/ar/target_detector.h"
#include "tools/tracker/evaluation.h"

using namespace trackertools;

namespace {

struct Fixture {
    std::vector<NamedPicture> targets = DemoTargetPictures();
    std::vector<cv::Mat> frames;  // grey: moderate views of each target, and empty scenes
    size_t emptyScenes = 8;
    Fixture() {
        cv::setNumThreads(1);
        uint32_t seed = 1;
        for (const ViewingCase& c : ViewingCases(true)) {
            if (!c.moderate) continue;
            for (const auto& t : targets) {
                cv::Mat grey;
                cv::cvtColor(RenderTarget(t.bgr, Background({640, 480}, seed), c.viewing, seed).bgr,
                             grey, cv::COLOR_BGR2GRAY);
                frames.push_back(grey);
                ++seed;
            }
        }
        for (size_t i = 0; i < emptyScenes; ++i) {
            cv::Mat grey;
            cv::cvtColor(Background({640, 480}, 900 + i), grey, cv::COLOR_BGR2GRAY);
            frames.push_back(grey);
        }
    }
};

Fixture& Frames() {
    static Fixture f;
    return f;
}

// Times `detect` (which gives how many targets it found in a frame) over the frames in turn,
// then counts what it finds in one pass over all of them: targets found per frame, beside the
// share of frames that hold one, since a side that finds less may only be doing less.
template <typename Detect>
void TimeDetection(benchmark::State& state, const Fixture& f, Detect detect) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(detect(f.frames[i++ % f.frames.size()]));
    size_t found = 0;
    for (const cv::Mat& frame : f.frames) found += detect(frame);
    state.counters["found"] = static_cast<double>(found) / f.frames.size();
    state.counters["present"] =
        static_cast<double>(f.frames.size() - f.emptyScenes) / f.frames.size();
}

void BM_TrackerDetect640x480(benchmark::State& state) {
    Fixture& f = Frames();
    engine::ar::TargetDetector detector;
    for (const auto& t : f.targets) detector.AddReference(t.name, t.bgr);
    TimeDetection(state, f, [&](const cv::Mat& frame) { return detector.Detect(frame).size(); });
}
BENCHMARK(BM_TrackerDetect640x480)->Unit(benchmark::kMillisecond);

// What one would write with OpenCV alone: every reference against the frame, one by one, with
// the tracker's settings (features, ORB thresholds, reference pictures at the same size, ratio,
// inliers, RANSAC), so both sides do the same work.
void BM_BareOpenCvDetect640x480(benchmark::State& state) {
    Fixture& f = Frames();
    const engine::ar::DetectorSettings settings;
    auto orb = engine::ar::MakeOrb(settings.frameFeatures);
    auto refOrb = engine::ar::MakeOrb(settings.referenceFeatures);
    engine::ar::TargetDetector sized;  // only for its reference pictures, made to the same size
    for (const auto& t : f.targets) sized.AddReference(t.name, t.bgr);
    cv::BFMatcher matcher(cv::NORM_HAMMING);
    std::vector<std::vector<cv::KeyPoint>> refKeys(f.targets.size());
    std::vector<cv::Mat> refDesc(f.targets.size());
    for (size_t t = 0; t < f.targets.size(); ++t)
        refOrb->detectAndCompute(sized.references()[t].grey, cv::noArray(), refKeys[t], refDesc[t]);
    TimeDetection(state, f, [&](const cv::Mat& frame) {
        size_t found = 0;
        std::vector<cv::KeyPoint> keys;
        cv::Mat desc;
        orb->detectAndCompute(frame, cv::noArray(), keys, desc);
        for (size_t t = 0; t < f.targets.size(); ++t) {
            std::vector<std::vector<cv::DMatch>> pairs;
            matcher.knnMatch(desc, refDesc[t], pairs, 2);
            std::vector<cv::Point2f> from, to;
            for (const auto& p : pairs)
                if (p.size() == 2 && p[0].distance < settings.ratio * p[1].distance) {
                    from.push_back(refKeys[t][p[0].trainIdx].pt);
                    to.push_back(keys[p[0].queryIdx].pt);
                }
            if (static_cast<int>(from.size()) < settings.minInliers) continue;
            std::vector<uchar> mask;
            if (!cv::findHomography(from, to, cv::RANSAC, settings.ransacPixels, mask).empty() &&
                cv::countNonZero(mask) >= settings.minInliers)
                ++found;
        }
        return found;
    });
}
BENCHMARK(BM_BareOpenCvDetect640x480)->Unit(benchmark::kMillisecond);

// Four seconds of a target held in view, grey.
const std::vector<cv::Mat>& HeldInView() {
    static const std::vector<cv::Mat> clip = [] {
        Fixture& f = Frames();
        // The 1 is the index of the target, repeated in targets[1] here and in both following
        // benchmarks; change them together.
        const auto schedule = ClipSchedule({{1, 4.0}}, 30);
        // Drawn once, so the scene behind the target stays the same throughout the clip.
        const cv::Mat background = Background({640, 480}, 77);
        std::vector<cv::Mat> frames;
        for (size_t i = 0; i < schedule.size(); ++i) {
            cv::Mat grey;
            cv::cvtColor(RenderTarget(f.targets[1].bgr, background, schedule[i].viewing, i).bgr,
                         grey, cv::COLOR_BGR2GRAY);
            frames.push_back(grey);
        }
        return frames;
    }();
    return clip;
}

// A target held in view and followed, frame after frame (the detector's look for others every
// few frames included).
void BM_TrackerFollow640x480(benchmark::State& state) {
    Fixture& f = Frames();
    const std::vector<cv::Mat>& clip = HeldInView();
    engine::ar::TargetTracking tracking;
    std::vector<int> all;
    // Ids are stored in the order of the targets, so all[1] belongs to the one in the clip.
    for (const auto& t : f.targets) all.push_back(tracking.Reference(t.name, t.bgr));
    // The first look at the target happens before timing, which is why the loop starts at frame 1.
    tracking.Process(clip[0], all);
    size_t i = 1, followed = 0;
    for (auto _ : state) {
        tracking.Process(clip[i++ % clip.size()], all);
        followed += tracking.Sighting(all[1]).status != engine::ar::TargetStatus::NoPose;
    }
    state.counters["followed"] = static_cast<double>(followed) / state.iterations();
}
BENCHMARK(BM_TrackerFollow640x480)->Unit(benchmark::kMillisecond);

// The optical-flow step alone: the frame's pyramid and one target's points carried to it.
void BM_TrackerFlowStep640x480(benchmark::State& state) {
    Fixture& f = Frames();
    const std::vector<cv::Mat>& clip = HeldInView();
    engine::ar::TargetDetector detector;
    detector.AddReference(f.targets[1].name, f.targets[1].bgr);
    const auto found = detector.Detect(clip[0]);
    // Following needs a placement to start from, so without one there is nothing to time.
    if (found.empty()) {
        state.SkipWithError("the target is not found in the first frame");
        return;
    }
    // This refers into the detector, which must outlive the loop because a restart reads it again.
    const auto& ref = detector.references()[0];
    engine::ar::TargetFollower follower;
    follower.Start(clip[0], found[0].placement, ref.original, ref.grey);
    engine::ar::FlowPyramid previous = engine::ar::BuildFlowPyramid(clip[0]);
    size_t i = 1, lost = 0;
    for (auto _ : state) {
        engine::ar::FlowPyramid current = engine::ar::BuildFlowPyramid(clip[i++ % clip.size()]);
        if (follower.Follow(previous, current).quality ==
            engine::ar::TargetFollower::Quality::Lost) {
            ++lost;
            follower.Start(clip[0], found[0].placement, ref.original, ref.grey);
        }
        // The current pyramid becomes the next step's previous one, so each iteration builds just
        // one.
        previous = std::move(current);
    }
    // A plain total, unlike the averages of the other benchmarks.
    state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_TrackerFlowStep640x480)->Unit(benchmark::kMillisecond);

}  // namespace
