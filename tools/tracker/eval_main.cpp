// sorvanta-tracker-eval: the tracker measured on made-up frames of the demo targets (the full
// table of viewing cases and target-free frames) and on a clip recorded from them.
//   sorvanta-tracker-eval [--quick] [--clip FILE.avi]   print the tables (Markdown)
//   sorvanta-tracker-eval --write-clip FILE.avi          write the demo clip the game scripts play
//       [--hold SECONDS]                                  each card that long in view (1.5)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/tracker/evaluation.h"

using namespace trackertools;

namespace {

// Shared by the writer and the evaluation: both build their schedule from it, so frame i of a clip
// belongs to entry i. A hold of 1.5 s is 45 frames.
constexpr double kFps = 30;

void PrintTable(const std::vector<EvaluationRow>& rows) {
    std::printf("| case | moderate | frames | found | wrong (misplaced) | median corner error |\n");
    std::printf("| --- | --- | --- | --- | --- | --- |\n");
    for (const auto& r : rows)
        std::printf("| %s | %s | %d | %.0f %% | %d (%d) | %.2f px |\n", r.label.c_str(),
                    r.moderate ? "yes" : "", r.frames, r.detectionRate() * 100, r.wrong,
                    r.misplaced, r.medianCornerError());
}

// A hold between 0.5 s and 60 s; anything else is refused.
bool HoldFrom(const char* text, double& hold) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // Refuses text with no number at its start, trailing characters such as in "2s", and values
    // out of range. The range test is negated so that NaN, which fails every comparison, is
    // refused too; hold keeps its old value on refusal.
    if (end == text || *end || !(seconds >= 0.5 && seconds <= 60)) return false;
    hold = seconds;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    std::string clip, writeClip;
    double hold = 1.5;
    // An option that lacks its value fails its test and drops through to the usage text. A bad
    // --hold does the same, although HoldFrom has already moved i on; that is harmless because the
    // run ends there with 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strcmp(argv[i], "--clip") && i + 1 < argc)
            clip = argv[++i];
        else if (!std::strcmp(argv[i], "--write-clip") && i + 1 < argc)
            writeClip = argv[++i];
        else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc && HoldFrom(argv[++i], hold))
            continue;
        else {
            std::fputs(
                "usage: sorvanta-tracker-eval [--quick] [--clip FILE.avi] [--write-clip "
                "FILE.avi [--hold SECONDS]]\n",
                stderr);
            return 2;
        }
    }
    const auto targets = DemoTargetPictures();
    // Writing a clip is a mode of its own: it returns before the detector is built, so no table is
    // printed.
    if (!writeClip.empty()) {
        if (!WriteClip(writeClip, targets, ClipSchedule(DemoClipSegments(hold), kFps), kFps)) {
            std::fprintf(stderr, "cannot write %s\n", writeClip.c_str());
            return 1;
        }
        return 0;
    }
    engine::ar::TargetDetector detector;
    for (const auto& t : targets) detector.AddReference(t.name, t.bgr);
    // Each row covers seeds times targets frames: with 4 targets that is 24 in the full table and
    // 4 in the quick one.
    auto rows = EvaluateDetection(detector, targets, ViewingCases(quick), quick ? 1 : 6);
    rows.push_back(EvaluateEmptyFrames(detector, quick ? 20 : 200));
    PrintTable(rows);
    int frames = 0, found = 0;
    std::vector<double> errors;
    for (const auto& r : rows) {
        // This also skips the row of empty frames, which is never moderate. Frames and errors are
        // pooled over the rows, so the figures below are not averages of row averages.
        if (!r.moderate) continue;
        frames += r.frames, found += r.found;
        errors.insert(errors.end(), r.cornerErrors.begin(), r.cornerErrors.end());
    }
    std::printf("\nmoderate cases: %d frames, %.1f %% found, median corner error %.2f px\n", frames,
                frames ? 100.0 * found / frames : 0, Median(errors));
    if (!clip.empty()) {
        // The schedule is rebuilt with the default hold, so the clip must have been written with
        // 1.5 s too; otherwise the true corners belong to other frames than the ones read.
        const ClipResult r = EvaluateClip(clip, targets, ClipSchedule(DemoClipSegments(), kFps));
        std::printf(
            "\nclip %s: target in %d frames, reported right in %.1f %%, in another place or "
            "another target in %d; %d frames without a target, something reported in %d; "
            "median corner error %.2f px; %.2f ms a frame\n",
            clip.c_str(), r.targetFrames,
            r.targetFrames ? 100.0 * r.seenFrames / r.targetFrames : 0, r.wrongFrames,
            r.emptyFrames, r.falseFrames, Median(r.cornerErrors), r.trackMsPerFrame);
    }
    return 0;
}
