// Camera frames made from target pictures for measuring the tracker: a picture on a cluttered
// desk seen by the AR view's pinhole camera at a chosen tilt, size and roll, then blurred,
// partly covered and noisy, with the true corners known; and frames with no target at all.
#pragma once
#include <array>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace trackertools {

constexpr float kVerticalFov = 60;  // the AR view's camera

struct Viewing {
    float tiltDegrees = 0;      // the picture turned away from the camera
    float tiltAxisDegrees = 0;  // about which line in its plane (0 = its horizontal middle)
    float rollDegrees = 0;      // turned in the frame
    float widthShare = 0.8f;    // its width, seen face on, as a share of the frame's width
    float blurSigma = 0;        // Gaussian blur, pixels
    float covered = 0;          // share of the picture hidden behind a hand-like shape
    float noiseSigma = 0;       // Gaussian noise on each channel, levels of 255
    cv::Point2f offset{0, 0};   // of the picture's centre from the frame's, as a share of it
};

struct SyntheticFrame {
    cv::Mat bgr;
    std::array<cv::Point2f, 4> corners;  // the picture's, top left first, clockwise
};

// Where a picture's corners land in a frame for a viewing.
std::array<cv::Point2f, 4> CornersInFrame(cv::Size picture, cv::Size frame, const Viewing& viewing);

// A busy desk-and-wall scene with no target on it; the same seed gives the same picture.
cv::Mat Background(cv::Size size, uint32_t seed);
// The picture (BGR) seen as `viewing` says over `background`; the seed picks the noise.
SyntheticFrame RenderTarget(const cv::Mat& picture, const cv::Mat& background,
                            const Viewing& viewing, uint32_t seed);
// The same for several pictures at once (later ones over earlier ones).
cv::Mat RenderTargets(const std::vector<cv::Mat>& pictures, const cv::Mat& background,
                      const std::vector<Viewing>& viewings, uint32_t seed,
                      std::vector<std::array<cv::Point2f, 4>>* corners = nullptr);

// One case of the evaluation table.
struct ViewingCase {
    std::string label;
    Viewing viewing;
    bool moderate;  // within what the tracker must find nine times in ten
};
// The table's cases: tilt up to 55 degrees, sizes from filling the frame to a quarter of its
// width, blur, 40 % covered, noise. `quick` gives a few of each for tests.
std::vector<ViewingCase> ViewingCases(bool quick);

// The mean distance of corners from the true ones, pixels.
double CornerError(const std::array<cv::Point2f, 4>& found,
                   const std::array<cv::Point2f, 4>& truth);

}  // namespace trackertools
