// Measuring the tracker on made-up frames and videos: how often each target is found, how
// often something is "found" where there is nothing, and how far the corners are off.
#pragma once
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "engine/ar/target_detector.h"
#include "tools/tracker/synthetic_frames.h"

namespace trackertools {

struct NamedPicture {
    std::string name;
    cv::Mat bgr;
};

// The demo school's targets as the content tool draws them.
std::vector<NamedPicture> DemoTargetPictures();

struct EvaluationRow {
    std::string label;
    bool moderate = false;
    int frames = 0, found = 0;
    int wrong = 0;      // reports of another target, or of this one with corners > 10 px off
    int misplaced = 0;  // of those, this target with its corners off
    std::vector<double> cornerErrors{};
    double detectionRate() const { return frames ? double(found) / frames : 0; }
    double medianCornerError() const;
};

// Every case with every target, `seeds` frames each (each its own background and noise).
std::vector<EvaluationRow> EvaluateDetection(engine::ar::TargetDetector& detector,
                                             const std::vector<NamedPicture>& targets,
                                             const std::vector<ViewingCase>& cases, int seeds);
// Frames of scenes without any target: the number of detections (all false).
EvaluationRow EvaluateEmptyFrames(engine::ar::TargetDetector& detector, int frames);

// A scripted clip: each segment shows one target (or none, -1) for some seconds, swaying gently.
struct ClipSegment {
    int target;
    double seconds;
};
struct ClipFrame {
    int target = -1;
    Viewing viewing;
};
std::vector<ClipFrame> ClipSchedule(const std::vector<ClipSegment>& segments, double fps);
// The segments of the demo clip: the matching game's hunt (leaf, flower, bench, clock, leaf)
// with pauses between, each card in view for `hold` seconds (1.5 as tests/scripts play it; a
// person at the window needs longer to reach a card's controls).
std::vector<ClipSegment> DemoClipSegments(double hold = 1.5);
// Writes the clip (Motion JPEG in AVI, 640 x 480); false when the writer cannot.
bool WriteClip(const std::string& path, const std::vector<NamedPicture>& targets,
               const std::vector<ClipFrame>& schedule, double fps);

// Runs the finding-and-following over a recorded clip whose schedule is known.
struct ClipResult {
    int targetFrames = 0, seenFrames = 0;  // frames showing a target / where it was reported
    int emptyFrames = 0, falseFrames = 0;  // frames without / where something was reported
    int wrongFrames = 0;  // frames of a target where another, or a wrong place, was reported
    std::vector<double> cornerErrors;
    double trackMsPerFrame = 0;
};
ClipResult EvaluateClip(const std::string& path, const std::vector<NamedPicture>& targets,
                        const std::vector<ClipFrame>& schedule);

double Median(std::vector<double> values);

}  // namespace trackertools
