// Finding image targets in camera frames: each reference picture is turned into ORB features
// once, and a frame's features are matched against them (nearest two, ratio test) and a
// homography fitted by RANSAC. Frames are 8-bit grey pictures.
#pragma once
#include <array>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <string>
#include <vector>

namespace engine::ar {

// Where a target's picture lies in a frame: the homography from reference pixels to frame
// pixels and the picture's corners (top left, top right, bottom right, bottom left).
struct TargetPlacement {
    cv::Matx33d homography;
    std::array<cv::Point2f, 4> corners;
};

// The picture's corners under a homography from its pixels.
std::array<cv::Point2f, 4> CornersUnder(const cv::Matx33d& homography, cv::Size picture);

// A placement the tracker believes: a convex quad, not folded or tiny, not absurdly thin.
bool PlausiblePlacement(const std::array<cv::Point2f, 4>& corners, cv::Size frame);

// One reference picture as features.
struct ReferenceFeatures {
    std::string name;
    cv::Size original;  // the picture's own pixels, which placements are given in
    cv::Size size;      // the pixels the features were taken at (the longer side <= 640)
    double scale = 1;   // feature pixels per original picture pixel
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    cv::Mat grey;  // the picture the features were taken from
};

struct DetectorSettings {
    int frameFeatures = 800;  // ORB features per frame
    int referenceFeatures = 1000;
    float ratio = 0.75f;  // best match closer than this share of the second best
    int minInliers = 15;  // RANSAC inliers that make a detection
    double ransacPixels = 4.0;
};

struct Detection {
    int target = -1;            // index into the detector's references
    TargetPlacement placement;  // in original picture pixels
    int inliers = 0;
};

// The ORB detector features are taken with (its pyramid and thresholds), for up to `features`
// features; also what a bare OpenCV peer in the benchmarks uses, so both do the same work.
cv::Ptr<cv::ORB> MakeOrb(int features);

class TargetDetector {
  public:
    explicit TargetDetector(DetectorSettings settings = {});
    // Takes a reference picture's features (grey or colour); its index is the order of adding.
    // False when the picture has too few features to be found at all.
    bool AddReference(const std::string& name, const cv::Mat& picture);
    const std::vector<ReferenceFeatures>& references() const { return references_; }

    // Every reference found in the frame, at most one placement each; `wanted` (when not
    // empty) limits the search to those indices.
    std::vector<Detection> Detect(const cv::Mat& grey, const std::vector<int>& wanted = {});

  private:
    DetectorSettings settings_;
    cv::Ptr<cv::ORB> frameOrb_, referenceOrb_;
    std::vector<ReferenceFeatures> references_;
    // Every reference's descriptors in one matrix, and whose each row is.
    cv::Mat allDescriptors_;
    std::vector<int> rowReference_, rowKeypoint_;
};

// For each query descriptor (rows of 32 bytes) the nearest and second nearest rows of `train`
// by Hamming distance; exact, with the processor's population count where it has one.
struct NearestTwo {
    int best = -1;
    int bestDistance = 1 << 30, secondDistance = 1 << 30;
};
std::vector<NearestTwo> MatchNearestTwo(const cv::Mat& query, const cv::Mat& train);

}  // namespace engine::ar
