/*
 * Finds known pictures in a frame by matching ORB descriptors and fitting a homography to the
 * matches. AddReference appends each picture's descriptors to one shared matrix, and two index
 * vectors with an entry for each row tell which reference and keypoint that row came from. Detect
 * matches the frame's features against that matrix, sorts the surviving pairs by reference, and
 * fits each reference by itself. A fit must then pass the inlier count, the shape test and the
 * overlap test to be returned.
 */
#include "engine/ar/target_detector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace engine::ar {

namespace {

// Larger references are shrunk to this before features are taken: 1280x960 gets scale 0.5 and is
// used at 640x480.
constexpr int kLongestReferenceSide = 640;

// Four channels are read as RGBA and three as BGR. A single-channel picture is returned as it is,
// sharing its pixels with the caller's.
cv::Mat Grey(const cv::Mat& picture) {
    if (picture.channels() == 1) return picture;
    cv::Mat grey;
    cv::cvtColor(picture, grey, picture.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_BGR2GRAY);
    return grey;
}

// Positive when the path a, b, c turns clockwise with y pointing down: (0,0), (1,0), (1,1) gives
// 1*1 - 0*0 = 1.
double Cross(cv::Point2f a, cv::Point2f b, cv::Point2f c) {
    return static_cast<double>(b.x - a.x) * (c.y - b.y) -
           static_cast<double>(b.y - a.y) * (c.x - b.x);
}

// The four 64-bit words compared per row in NearestTwoRows rest on this size.
constexpr int kDescriptorBytes = 32;

// Compares each query row with each train row, so the result is exact and the cost is the product
// of the two row counts. `out` must already have query.rows elements.
template <typename Count>
inline void NearestTwoRows(const cv::Mat& query, const cv::Mat& train, std::vector<NearestTwo>& out,
                           Count count) {
    for (int q = 0; q < query.rows; ++q) {
        uint64_t a[4];
        std::memcpy(a, query.ptr(q), kDescriptorBytes);
        NearestTwo n;
        for (int t = 0; t < train.rows; ++t) {
            uint64_t b[4];
            std::memcpy(b, train.ptr(t), kDescriptorBytes);
            const int d =
                count(a[0] ^ b[0]) + count(a[1] ^ b[1]) + count(a[2] ^ b[2]) + count(a[3] ^ b[3]);
            // Strictly less, so the earlier row wins a tie and the later one becomes the second.
            // Distances 40, 30, 30 end as best 30 (row 1) and second 30, which Detect's ratio test
            // then rejects as ambiguous.
            if (d < n.bestDistance) {
                n.secondDistance = n.bestDistance;
                n.bestDistance = d;
                n.best = t;
            } else if (d < n.secondDistance) {
                n.secondDistance = d;
            }
        }
        out[q] = n;
    }
}

#if defined(__x86_64__)
__attribute__((target("popcnt"))) void NearestTwoPopcnt(const cv::Mat& query, const cv::Mat& train,
                                                        std::vector<NearestTwo>& out) {
    NearestTwoRows(query, train, out, [](uint64_t x) { return __builtin_popcountll(x); });
}
#endif

// Measured against the smaller quad, so one lying wholly inside a larger one scores 1. Both must
// be convex, which PlausiblePlacement has ensured for Detect's placements.
double OverlapShare(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
    const std::vector<cv::Point2f> pa(a.begin(), a.end()), pb(b.begin(), b.end());
    std::vector<cv::Point2f> common;
    const double smaller = std::min(cv::contourArea(pa), cv::contourArea(pb));
    return smaller > 0 ? cv::intersectConvexConvex(pa, pb, common, true) / smaller : 0;
}

// Targets printed in one style share a frame, a badge and a label: in a poor frame the shared
// parts alone can place another target where one lies. One picture cannot lie on another, so
// where two placements mostly overlap the one with more support stands.
std::vector<Detection> StrongestWhereTheyOverlap(std::vector<Detection> found) {
    // With the best supported first, each placement needs checking only against those already
    // kept. One that was dropped hides nothing: if A covers B and B covers C but A does not touch
    // C, both A and C stay.
    std::sort(found.begin(), found.end(),
              [](const Detection& a, const Detection& b) { return a.inliers > b.inliers; });
    std::vector<Detection> kept;
    for (const Detection& d : found) {
        const bool covered = std::any_of(kept.begin(), kept.end(), [&](const Detection& k) {
            return OverlapShare(d.placement.corners, k.placement.corners) > 0.5;
        });
        if (!covered) kept.push_back(d);
    }
    return kept;
}

}  // namespace

// Gives one entry per query row. With no train rows the entries keep best = -1, which callers must
// check before using it as an index.
std::vector<NearestTwo> MatchNearestTwo(const cv::Mat& query, const cv::Mat& train) {
    std::vector<NearestTwo> out(query.rows);
    if (query.empty() || train.empty()) return out;
    CV_Assert(query.type() == CV_8U && train.type() == CV_8U && query.cols == kDescriptorBytes &&
              train.cols == kDescriptorBytes);
#if defined(__x86_64__)
    // Asked at run time, so the same build also runs on x86-64 processors without the instruction,
    // through the plain path below.
    if (__builtin_cpu_supports("popcnt")) {
        NearestTwoPopcnt(query, train, out);
        return out;
    }
#endif
    NearestTwoRows(query, train, out, [](uint64_t x) { return __builtin_popcountll(x); });
    return out;
}

std::array<cv::Point2f, 4> CornersUnder(const cv::Matx33d& h, cv::Size picture) {
    const double w = picture.width, ht = picture.height;
    const std::array<cv::Point2d, 4> source{{{0, 0}, {w, 0}, {w, ht}, {0, ht}}};
    std::array<cv::Point2f, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Vec3d p = h * cv::Vec3d(source[i].x, source[i].y, 1);
        // Keeps a corner on the homography's horizon from dividing by zero. It may land extremely
        // far away instead, which PlausiblePlacement can then judge.
        const double z = std::abs(p[2]) < 1e-12 ? 1e-12 : p[2];
        out[i] = {static_cast<float>(p[0] / z), static_cast<float>(p[1] / z)};
    }
    return out;
}

bool PlausiblePlacement(const std::array<cv::Point2f, 4>& c, cv::Size frame) {
    for (size_t i = 0; i < 4; ++i) {
        // Clockwise on screen (y down) as the picture itself: convex and not mirrored.
        if (Cross(c[i], c[(i + 1) % 4], c[(i + 2) % 4]) <= 0) return false;
        // Needed as well as the turn test: a NaN makes `<= 0` false and would slip past it.
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y)) return false;
    }
    std::vector<cv::Point2f> quad(c.begin(), c.end());
    const double area = cv::contourArea(quad);
    const double frameArea = static_cast<double>(frame.width) * frame.height;
    // In a 640x480 frame the least area is about 1229 pixels, roughly 35x35. The upper bound is
    // above the frame's own area because a close picture reaches beyond its edges.
    if (area < 0.004 * frameArea || area > 8 * frameArea) return false;
    // All four sides are compared, so the picture's own proportions count too: with a longest side
    // of 200, the shortest must exceed 24.
    double shortest = 1e30, longest = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double side = cv::norm(c[(i + 1) % 4] - c[i]);
        shortest = std::min(shortest, side), longest = std::max(longest, side);
    }
    // Opposite sides of a picture seen at up to ~70 degrees keep a sane length ratio.
    return shortest > 0.12 * longest;
}

// Two points per descriptor test (the 2 after the first level) is what makes plain Hamming
// distance the right measure in MatchNearestTwo.
cv::Ptr<cv::ORB> MakeOrb(int features) {
    return cv::ORB::create(features, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
}

TargetDetector::TargetDetector(DetectorSettings settings)
    : settings_(settings),
      frameOrb_(MakeOrb(settings.frameFeatures)),
      referenceOrb_(MakeOrb(settings.referenceFeatures)) {}

bool TargetDetector::AddReference(const std::string& name, const cv::Mat& picture) {
    ReferenceFeatures ref;
    ref.name = name;
    cv::Mat grey = Grey(picture);
    // Taken before any shrinking, since Detect gives placements in these pixels.
    ref.original = grey.size();
    const int longest = std::max(grey.cols, grey.rows);
    if (longest > kLongestReferenceSide) {
        ref.scale = static_cast<double>(kLongestReferenceSide) / longest;
        cv::resize(grey, grey, {}, ref.scale, ref.scale, cv::INTER_AREA);
    }
    ref.size = grey.size();
    ref.grey = grey;
    referenceOrb_->detectAndCompute(grey, cv::noArray(), ref.keypoints, ref.descriptors);
    // Twice the inliers a detection needs, 30 by default. A picture below that is still added, so
    // indices stay equal to the order of adding.
    const bool usable = static_cast<int>(ref.keypoints.size()) >= settings_.minInliers * 2;
    // Runs before the push to references_, so its size is this picture's index. If the first
    // picture has 900 descriptors, row 900 belongs to reference 1, keypoint 0.
    for (int k = 0; k < ref.descriptors.rows; ++k) {
        rowReference_.push_back(static_cast<int>(references_.size()));
        rowKeypoint_.push_back(k);
    }
    if (!ref.descriptors.empty()) allDescriptors_.push_back(ref.descriptors);
    references_.push_back(std::move(ref));
    return usable;
}

std::vector<Detection> TargetDetector::Detect(const cv::Mat& frame,
                                              const std::vector<int>& wanted) {
    std::vector<Detection> found;
    if (references_.empty() || frame.empty()) return found;
    const cv::Mat grey = Grey(frame);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    frameOrb_->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
    if (static_cast<int>(keypoints.size()) < settings_.minInliers) return found;

    // One pass over every reference at once; the ratio test then also drops features that
    // two targets share.
    const std::vector<NearestTwo> nearest = MatchNearestTwo(descriptors, allDescriptors_);
    std::vector<std::vector<cv::Point2f>> fromOf(references_.size()), toOf(references_.size());
    for (int q = 0; q < static_cast<int>(nearest.size()); ++q) {
        const NearestTwo& n = nearest[q];
        // At the default ratio 0.75, distances 30 and 50 pass (30 < 37.5) while 40 and 50 do not.
        if (n.best < 0 || n.bestDistance >= settings_.ratio * n.secondDistance) continue;
        const int t = rowReference_[n.best];
        fromOf[t].push_back(references_[t].keypoints[rowKeypoint_[n.best]].pt);
        toOf[t].push_back(keypoints[q].pt);
    }
    for (int t = 0; t < static_cast<int>(references_.size()); ++t) {
        // Applied after matching, so `wanted` saves the fitting but not the matching, and unwanted
        // references still compete in the ratio test.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), t) == wanted.end()) continue;
        const ReferenceFeatures& ref = references_[t];
        const std::vector<cv::Point2f>& from = fromOf[t];
        const std::vector<cv::Point2f>& to = toOf[t];
        if (static_cast<int>(from.size()) < settings_.minInliers) continue;
        std::vector<uchar> inlierMask;
        const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, settings_.ransacPixels,
                                             inlierMask, 2000, 0.995);
        if (h.empty()) continue;
        const int inliers = cv::countNonZero(inlierMask);
        if (inliers < settings_.minInliers) continue;
        // From the original picture's pixels: scale down to the feature pixels first.
        const cv::Matx33d toFeatures(ref.scale, 0, 0, 0, ref.scale, 0, 0, 0, 1);
        Detection d;
        d.target = t;
        d.inliers = inliers;
        // The rightmost matrix acts first: at scale 0.5 an original pixel (1000, 0) becomes
        // feature pixel (500, 0), and h then takes that into the frame.
        d.placement.homography = cv::Matx33d(h) * toFeatures;
        d.placement.corners = CornersUnder(d.placement.homography, ref.original);
        if (!PlausiblePlacement(d.placement.corners, grey.size())) continue;
        found.push_back(d);
    }
    return StrongestWhereTheyOverlap(std::move(found));
}

}  // namespace engine::ar
