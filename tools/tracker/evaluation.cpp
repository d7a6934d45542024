/*
 * Renders frames whose true corners are known, hands them to the detector or the tracking, and
 * counts which reports are right. Still frames go through EvaluateDetection and
 * EvaluateEmptyFrames, which fill table rows. Clips depend on ClipSchedule: WriteClip draws its
 * entries, and EvaluateClip later works out the truth from an equal schedule, since the video
 * carries none. Targets are referred to by their index in the picture list, so its order must be
 * the same for writing and evaluating.
 */
#include "tools/tracker/evaluation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "engine/ar/camera_source.h"
#include "tools/democontent/package.h"

namespace trackertools {

namespace {

// A report counts as right only when its mean corner error is below this; exactly 10 px is wrong.
// Stills and clips share the limit.
constexpr double kWrongPixels = 10;
const cv::Size kFrame{640, 480};

}  // namespace

// Takes its own copy because it sorts. An even count gives the mean of the middle two, so 1, 2, 4,
// 9 gives 3; an empty list gives 0, which reads like a perfect score unless the frame counts are
// looked at as well.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double EvaluationRow::medianCornerError() const {
    return Median(cornerErrors);
}

std::vector<NamedPicture> DemoTargetPictures() {
    std::vector<NamedPicture> out;
    for (const auto& t : democontent::demoTargets())
        out.push_back({t.name, cv::imdecode(t.image, cv::IMREAD_COLOR)});
    return out;
}

std::vector<EvaluationRow> EvaluateDetection(engine::ar::TargetDetector& detector,
                                             const std::vector<NamedPicture>& targets,
                                             const std::vector<ViewingCase>& cases, int seeds) {
    std::vector<EvaluationRow> rows;
    uint32_t seed = 1;
    for (const ViewingCase& c : cases) {
        EvaluationRow row{c.label, c.moderate};
        for (int s = 0; s < seeds; ++s) {
            // The seed runs on over targets, repeats and cases, so no two frames of a call share a
            // background seed, while a repeated call gets the same seeds again.
            for (size_t t = 0; t < targets.size(); ++t, ++seed) {
                Viewing v = c.viewing;
                // Each frame somewhat off centre and turned about its own axis.
                cv::RNG rng(seed);
                v.tiltAxisDegrees += static_cast<float>(rng.uniform(-40.0, 40.0));
                // The farther the picture fills the frame, the less it may move. A share of 0.7
                // leaves 0.5 - 0.35 = 0.15 to each side, of which 80 % is used, so offsets stay
                // within 0.12; a share of 1 or more leaves none.
                const float room = std::max(0.0f, 0.5f - v.widthShare / 2) * 0.8f;
                v.offset = {static_cast<float>(rng.uniform(-room, room)),
                            static_cast<float>(rng.uniform(-room, room))};
                const SyntheticFrame frame =
                    RenderTarget(targets[t].bgr, Background(kFrame, seed), v, seed);
                ++row.frames;
                bool found = false;
                // Each detection is judged by itself, so one frame can count as found and also add
                // to wrong. Names are compared because d.target is an index into the detector's
                // own references, not into targets.
                for (const auto& d : detector.Detect(frame.bgr)) {
                    const double error = CornerError(d.placement.corners, frame.corners);
                    const bool same = detector.references()[d.target].name == targets[t].name;
                    if (same && error < kWrongPixels) {
                        found = true;
                        row.cornerErrors.push_back(error);
                    } else {
                        ++row.wrong;
                        // Adds 1 only when the right target was named but its corners were off; a
                        // report of another target counts in wrong alone.
                        row.misplaced += same;
                    }
                }
                row.found += found;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

EvaluationRow EvaluateEmptyFrames(engine::ar::TargetDetector& detector, int frames) {
    EvaluationRow row{"no target in view", false};
    for (int i = 0; i < frames; ++i) {
        // Seeds from 5000 up keep clear of those EvaluateDetection counts from 1: 22 cases, 6
        // repeats and 4 targets reach only 528.
        cv::Mat bg = Background(kFrame, 5000 + i);
        ++row.frames;
        row.wrong += static_cast<int>(detector.Detect(bg).size());
    }
    return row;
}

std::vector<ClipFrame> ClipSchedule(const std::vector<ClipSegment>& segments, double fps) {
    std::vector<ClipFrame> out;
    int segmentIndex = 0;
    for (const ClipSegment& s : segments) {
        const int n = static_cast<int>(std::lround(s.seconds * fps));
        for (int i = 0; i < n; ++i) {
            ClipFrame f;
            f.target = s.target;
            // Time restarts in each segment but is shifted by the segment's index, so a card shown
            // twice does not repeat the same sway. Nothing here is random, which is what lets the
            // schedule be rebuilt for a recorded clip.
            const double t = i / fps + segmentIndex;
            // A hand holding the phone: slow sway in tilt, distance and place.
            f.viewing.tiltDegrees = static_cast<float>(15 + 10 * std::sin(t * 1.7));
            f.viewing.tiltAxisDegrees =
                static_cast<float>(40 * segmentIndex + 25 * std::sin(t * 0.9));
            f.viewing.rollDegrees = static_cast<float>(6 * std::sin(t * 1.3));
            // Swings between 0.47 and 0.63 of the frame's width.
            f.viewing.widthShare = static_cast<float>(0.55 + 0.08 * std::sin(t * 1.1));
            f.viewing.offset = {static_cast<float>(0.05 * std::sin(t * 0.7)),
                                static_cast<float>(0.04 * std::cos(t * 0.8))};
            f.viewing.noiseSigma = 3;
            out.push_back(f);
        }
        ++segmentIndex;
    }
    return out;
}

// With the default hold, pauses of 16.5 s and five holds of 1.5 s make 24 s, or 720 frames at 30 a
// second. Targets 0 to 3 must exist in the picture list.
std::vector<ClipSegment> DemoClipSegments(double hold) {
    // The app takes a few seconds from opening the camera to its first hint.
    return {{-1, 4.0}, {0, hold}, {-1, 1.0}, {1, hold}, {-1, 2.5}, {2, hold},
            {-1, 2.5}, {3, hold}, {-1, 2.5}, {0, hold}, {-1, 4.0}};
}

bool WriteClip(const std::string& path, const std::vector<NamedPicture>& targets,
               const std::vector<ClipFrame>& schedule, double fps) {
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps,
                           kFrame);
    if (!writer.isOpened()) return false;
    // One background for the whole clip, so that only the card moves. Pauses show it bare; frames
    // with a card get fresh noise because the frame index is the seed.
    const cv::Mat background = Background(kFrame, 77);
    for (size_t i = 0; i < schedule.size(); ++i) {
        const ClipFrame& f = schedule[i];
        writer.write(f.target < 0 ? background
                                  : RenderTarget(targets[f.target].bgr, background, f.viewing,
                                                 static_cast<uint32_t>(i))
                                        .bgr);
    }
    return true;
}

ClipResult EvaluateClip(const std::string& path, const std::vector<NamedPicture>& targets,
                        const std::vector<ClipFrame>& schedule) {
    ClipResult result;
    cv::VideoCapture capture(path, cv::CAP_FFMPEG);
    engine::ar::TargetTracking tracking;
    std::vector<int> all;
    // The loop below compares these numbers with f.target, so it relies on Reference numbering the
    // pictures from 0 in the order given.
    for (const auto& t : targets) all.push_back(tracking.Reference(t.name, t.bgr));
    cv::Mat bgr, grey;
    double seconds = 0;
    for (const ClipFrame& f : schedule) {
        // A clip that does not open or ends early stops the loop here. Only frames really read are
        // counted, so an unreadable file gives a result of zeros.
        if (!capture.read(bgr)) break;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        // Only Process is timed; decoding and the conversion to grey stay outside.
        const auto start = std::chrono::steady_clock::now();
        tracking.Process(grey, all);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::array<cv::Point2f, 4> truth{};
        if (f.target >= 0) {
            truth = CornersInFrame(targets[f.target].bgr.size(), bgr.size(), f.viewing);
            ++result.targetFrames;
        } else {
            ++result.emptyFrames;
        }
        // Set at most once a frame, however many reports are wrong. A frame can therefore count in
        // seenFrames and wrongFrames at the same time.
        bool falseSighting = false;
        for (int t : all) {
            const auto& s = tracking.Sighting(t);
            if (s.status == engine::ar::TargetStatus::NoPose) continue;
            if (t == f.target) {
                const double error = CornerError(s.corners, truth);
                if (error < kWrongPixels) {
                    ++result.seenFrames;
                    result.cornerErrors.push_back(error);
                    continue;
                }
            }
            falseSighting = true;
        }
        // The conditional yields the counter itself, so the increment lands in falseFrames for an
        // empty frame and in wrongFrames otherwise.
        if (falseSighting) ++(f.target < 0 ? result.falseFrames : result.wrongFrames);
    }
    const int n = result.targetFrames + result.emptyFrames;
    result.trackMsPerFrame = n ? seconds * 1000 / n : 0;
    return result;
}

}  // namespace trackertools
