/*
 * Carries a picture's placement from frame to frame. Starting picks corners inside the placed
 * picture and stores each one twice, in frame pixels and in the picture's own pixels. Each step
 * moves the frame points by optical flow, refits the homography between the two lists and keeps
 * the points that agree, so both lists stay matched index for index. The previous pyramid handed
 * to a step must be of the frame in which the stored points lie.
 */
#include "engine/ar/target_follower.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace engine::ar {

namespace {

// Shared by the pyramid builder and the flow call: the pyramid's padding is made for this window,
// so the two must agree.
const cv::Size kWindow{21, 21};
constexpr int kLevels = 3;
constexpr int kMaxPoints = 160;
constexpr int kLostBelow = 10;  // points that still fit the homography
constexpr int kWeakBelow = 24;
const cv::Size kThumbnail{64, 48};
constexpr int kCells = 4;             // a side of the grid of the look check
constexpr double kCellAlike = 0.5;    // correlation of a cell that still matches
constexpr double kCellsAlike = 0.35;  // share of the textured cells that must match

}  // namespace

FlowPyramid BuildFlowPyramid(const cv::Mat& grey) {
    FlowPyramid p;
    p.size = grey.size();
    cv::buildOpticalFlowPyramid(grey, p.levels, kWindow, kLevels);
    return p;
}

void TargetFollower::Start(const cv::Mat& grey, const TargetPlacement& placement, cv::Size picture,
                           const cv::Mat& referenceGrey) {
    picture_ = picture;
    placement_ = placement;
    cv::resize(referenceGrey, thumbnail_, kThumbnail, 0, 0, cv::INTER_AREA);
    Seed(grey);
}

bool TargetFollower::StillLooksLikeTarget(const FlowPyramid& frame) const {
    if (thumbnail_.empty()) return true;
    // The pyramid level where the picture is about as big as the thumbnail.
    const double across = cv::norm(placement_.corners[1] - placement_.corners[0]);
    // A picture 300 pixels across gives level 2, where it is 75 wide; level 3 would leave 37,
    // under the thumbnail's 64.
    int level = 0;
    while (level < kLevels && across / (1 << (level + 1)) >= kThumbnail.width) ++level;
    // The builder stores a derivative picture after each level's image, so level 2 is element 4.
    const size_t index = frame.levels.size() > static_cast<size_t>(kLevels + 1) ? 2 * level : level;
    if (index >= frame.levels.size()) return true;
    const double down = 1.0 / (1 << level);
    const cv::Matx33d toLevel(down, 0, 0, 0, down, 0, 0, 0, 1);
    const cv::Matx33d fromThumbnail(static_cast<double>(picture_.width) / kThumbnail.width, 0, 0, 0,
                                    static_cast<double>(picture_.height) / kThumbnail.height, 0, 0,
                                    0, 1);
    cv::Mat seen;
    // The matrix runs from thumbnail to pyramid level, hence the inverse-map flag. Whatever lies
    // outside the frame is filled with black, so a textured cell there does not match.
    cv::warpPerspective(frame.levels[index], seen,
                        cv::Mat(toLevel * placement_.homography * fromThumbnail), kThumbnail,
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    int textured = 0, alike = 0;
    const int cw = kThumbnail.width / kCells, ch = kThumbnail.height / kCells;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            const cv::Rect cell(cx * cw, cy * ch, cw, ch);
            cv::Scalar mean, deviation;
            cv::meanStdDev(thumbnail_(cell), mean, deviation);
            if (deviation[0] < 8) continue;  // plain: says nothing either way
            ++textured;
            cv::Mat score;
            // Two pictures of equal size give a single score, and the normalised form ignores
            // changes of brightness and contrast.
            cv::matchTemplate(seen(cell), thumbnail_(cell), score, cv::TM_CCOEFF_NORMED);
            if (score.at<float>(0, 0) > kCellAlike) ++alike;
        }
    // With 10 textured cells the bound is 3.5, so 4 must match.
    return textured == 0 || alike >= kCellsAlike * textured;
}

void TargetFollower::Seed(const cv::Mat& grey) {
    std::vector<cv::Point> quad;
    // A little inside the picture's edge, where points belong to the picture for sure.
    const cv::Point2f centre = (placement_.corners[0] + placement_.corners[1] +
                                placement_.corners[2] + placement_.corners[3]) *
                               0.25f;
    for (const auto& c : placement_.corners) quad.emplace_back(centre + (c - centre) * 0.94f);
    // Cleared before the early returns, so a failed seeding leaves no points and the next Follow
    // reports Lost.
    frame_.clear();
    reference_.clear();
    seeded_ = 0;
    // Only the part of the frame the picture covers is searched.
    const cv::Rect box = cv::boundingRect(quad) & cv::Rect({}, grey.size());
    if (box.width < 8 || box.height < 8) return;
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U);
    for (auto& p : quad) p -= box.tl();
    cv::fillConvexPoly(mask, quad, 255);
    cv::goodFeaturesToTrack(grey(box), frame_, kMaxPoints, 0.01, 7, mask, 5);
    if (frame_.empty()) return;
    for (auto& p : frame_) p += cv::Point2f(box.tl());
    // Pinning the points to the picture lets later fits go straight from picture to frame instead
    // of chaining frame-to-frame motions. An error in the current placement carries over into the
    // new points.
    cv::perspectiveTransform(frame_, reference_, cv::Mat(placement_.homography.inv()));
    seeded_ = static_cast<int>(frame_.size());
}

TargetFollower::Step TargetFollower::Follow(const FlowPyramid& previous,
                                            const FlowPyramid& current) {
    Step step;
    if (frame_.size() < static_cast<size_t>(kLostBelow) || previous.empty() || current.empty())
        return step;
    std::vector<cv::Point2f> next;
    std::vector<uchar> ok;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(previous.levels, current.levels, frame_, next, ok, error, kWindow,
                             kLevels, {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03});
    std::vector<cv::Point2f> from, to;
    for (size_t i = 0; i < next.size(); ++i)
        if (ok[i]) from.push_back(reference_[i]), to.push_back(next[i]);
    if (from.size() < static_cast<size_t>(kLostBelow)) return step;
    std::vector<uchar> inlier;
    // Fitted from picture to frame, so the tolerance of 3 is in frame pixels.
    const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 3.0, inlier, 500, 0.99);
    if (h.empty()) return step;
    frame_.clear(), reference_.clear();
    for (size_t i = 0; i < inlier.size(); ++i)
        if (inlier[i]) frame_.push_back(to[i]), reference_.push_back(from[i]);
    step.points = static_cast<int>(frame_.size());
    TargetPlacement placed{cv::Matx33d(h), CornersUnder(cv::Matx33d(h), picture_)};
    if (step.points < kLostBelow || !PlausiblePlacement(placed.corners, current.size)) return step;
    // Set before the look check, which reads placement_; it keeps the new fit even when that check
    // ends in Lost.
    placement_ = placed;
    if (!StillLooksLikeTarget(current)) return step;
    step.placement = placed;
    // 10 to 23 points are Weak, 24 or more Good. If 100 were seeded, a Good step with 49 left
    // seeds again.
    step.quality = step.points < kWeakBelow ? Quality::Weak : Quality::Good;
    // Points fall away as the view turns and parts leave the frame: seed afresh when half went.
    if (step.quality == Quality::Good && step.points * 2 < seeded_) Seed(current.levels[0]);
    return step;
}

}  // namespace engine::ar
