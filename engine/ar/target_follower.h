// Following a found target from frame to frame: corners of its picture inside the frame are
// carried by pyramidal Lucas-Kanade optical flow, and the homography is fitted again to where
// they went. Much cheaper than finding the target anew, so the detector runs only now and then
// while targets are followed.
#pragma once
#include <opencv2/core.hpp>
#include <vector>

#include "engine/ar/target_detector.h"

namespace engine::ar {

// One frame's image pyramid, built once and shared by every follower.
struct FlowPyramid {
    std::vector<cv::Mat> levels;
    cv::Size size;
    bool empty() const { return levels.empty(); }
};
FlowPyramid BuildFlowPyramid(const cv::Mat& grey);

class TargetFollower {
  public:
    enum class Quality { Lost, Weak, Good };
    struct Step {
        Quality quality = Quality::Lost;
        TargetPlacement placement;
        int points = 0;
    };

    // Starts from a placement of the reference picture (grey, any size: placements are in
    // pixels of `picture`) in the frame of `grey`.
    void Start(const cv::Mat& grey, const TargetPlacement& placement, cv::Size picture,
               const cv::Mat& referenceGrey);
    // Carries the points from the previous frame's pyramid to this one's.
    Step Follow(const FlowPyramid& previous, const FlowPyramid& current);
    const TargetPlacement& placement() const { return placement_; }

  private:
    void Seed(const cv::Mat& grey);
    // Flow alone follows anything textured, the desk too once the picture is taken away: the
    // frame, seen through the placement, must still look like the picture in enough places.
    bool StillLooksLikeTarget(const FlowPyramid& frame) const;

    cv::Size picture_;
    TargetPlacement placement_;
    std::vector<cv::Point2f> frame_, reference_;  // each point in the frame and on the picture
    int seeded_ = 0;
    cv::Mat thumbnail_;  // the picture, small, for the look check
};

}  // namespace engine::ar
