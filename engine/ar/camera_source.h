// The tracker source that sees: frames from a camera device or a video file, each active
// target's reference picture turned into features once, targets found by the detector and
// followed by optical flow until lost, poses from their corners, steadied against jitter.
//
// Status codes: 2 detected in the frame a target is found, 3 tracked while it is followed well,
// 4 extended tracked while it is followed with much of it outside the frame (its pose goes on
// from the part in view), 1 limited while it is followed by few points (fast moves, blur), 0
// once lost. Up to kMaxFollowed targets are followed at once.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/ar/camera_frames.h"
#include "engine/ar/planar_pose.h"
#include "engine/ar/target_detector.h"
#include "engine/ar/target_follower.h"
#include "engine/ar/tracker.h"

namespace engine::ar {

// What the camera source saw of one target in one frame (frame pixels).
struct TargetSighting {
    TargetStatus status = TargetStatus::NoPose;
    std::array<cv::Point2f, 4> corners{};
};

// Finds and follows targets in a stream of grey frames; the part of the camera source that
// needs no camera, so tests and benchmarks feed it frames of their own.
class TargetTracking {
  public:
    static constexpr int kMaxFollowed = 3;
    // While something is followed the detector looks for the others every this many frames.
    static constexpr int kDetectEvery = 8;

    // The target's index, its features made the first time it is asked for (by its picture:
    // a data set loaded again brings new pictures, the old ones go with their set).
    int Reference(const TargetInfo& target);
    // A picture of one's own, kept for good.
    int Reference(const std::string& name, const cv::Mat& picture);
    // Drops the references whose pictures are gone (their data sets destroyed), so the detector
    // does not grow with every load; indices change then, and nothing is followed. True if so.
    bool ForgetUnused();
    // One frame: follow what is followed, look for the `looking` references now and then.
    void Process(const cv::Mat& grey, const std::vector<int>& looking);
    const TargetSighting& Sighting(int reference) const;
    TargetDetector& detector() { return detector_; }
    const TargetDetector& detector() const { return detector_; }

  private:
    struct Followed {
        TargetFollower follower;
        TargetSighting sighting;
        int sinceDetected = 0;
    };
    void Found(const Detection& d, const cv::Mat& grey, bool wasFollowed);
    int Add(const std::string& name, const cv::Mat& picture, std::weak_ptr<Texture2D> owner);

    struct Known {
        std::string name;
        cv::Mat picture;
        std::weak_ptr<Texture2D> owner;  // empty for a picture of one's own
        bool owned = false;
    };
    TargetDetector detector_;
    std::vector<Known> known_;  // in the detector's order
    std::map<const void*, int> byPicture_;
    std::map<int, Followed> followed_;
    std::map<int, TargetSighting> sightings_;  // of this frame
    FlowPyramid previous_;
    int64_t frames_ = 0;
};

class CameraSource : public TrackerSource {
  public:
    // A source reading from `where` (a video file or camera device); null, with the reason in
    // `error`, when it cannot be opened.
    static std::unique_ptr<CameraSource> Open(const std::string& where, std::string& error);

    void CameraStarted() override;
    void BeginFrame(const std::vector<const TargetInfo*>& looking) override;
    Observation Observe(const TargetInfo& target) override;
    void DrawCameraPicture(Frame& frame, const FrameRect& box, float verticalFovDegrees,
                           const std::vector<Seen>& seen) override;

    // The frame in use, BGR; empty before the camera started.
    const cv::Mat& frame() const { return frame_; }
    const TargetTracking& tracking() const { return tracking_; }
    // The pinhole the poses assume: the view's (60 degrees unless told otherwise).
    void SetVerticalFov(float degrees) { fov_ = degrees; }

  private:
    explicit CameraSource(std::unique_ptr<CameraFrames> frames) : frames_(std::move(frames)) {}
    // The camera's frame for this moment of game time, once per engine frame.
    bool Advance();

    std::unique_ptr<CameraFrames> frames_;
    TargetTracking tracking_;
    cv::Mat frame_, grey_;
    int64_t frameNumber_ = -1, processedNumber_ = -1, engineFrame_ = -1;
    float startedAt_ = 0, fov_ = 60;
    bool started_ = false;
    std::map<int, PoseSmoother> smoothers_;
    std::map<int, Observation> observed_;
    std::shared_ptr<Texture2D> picture_;
    int64_t pictureNumber_ = -1;
};

}  // namespace engine::ar
