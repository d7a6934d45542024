/*
 * Turns camera frames into a pose for each target and draws the camera picture behind the content.
 * CameraSource::BeginFrame takes the current frame, has TargetTracking follow or detect the wanted
 * targets, then turns their corners into smoothed poses that Observe looks up. Targets are known
 * by their index in the detector, and the followers, sightings, smoothers and observations are all
 * keyed by it. When ForgetUnused renumbers the references, every one of those maps has to be
 * emptied. Advance keeps tracking and drawing on the same camera frame within one engine frame.
 */
#include "engine/ar/camera_source.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "engine/render/frame.h"

namespace engine::ar {

namespace {

// Followed with less than this share of the picture inside the frame: extended tracking.
constexpr double kInFrameForTracked = 0.6;
// A detection of a followed target replaces its flow only when it is well supported.
constexpr int kRefreshInliers = 25;

// The part of the quad's area that lies inside the frame, 0 for a quad without area. A 200 x 100
// picture with its left half outside gives 10000 / 20000 = 0.5, below kInFrameForTracked, so it
// counts as extended tracking.
double ShareInFrame(const std::array<cv::Point2f, 4>& corners, cv::Size frame) {
    std::vector<cv::Point2f> quad(corners.begin(), corners.end()), clipped;
    const std::vector<cv::Point2f> box{
        {0, 0},
        {static_cast<float>(frame.width), 0},
        {static_cast<float>(frame.width), static_cast<float>(frame.height)},
        {0, static_cast<float>(frame.height)}};
    const double area = cv::contourArea(quad);
    if (area <= 0) return 0;
    return cv::intersectConvexConvex(quad, box, clipped, true) / area;
}

cv::Mat GreyOfPicture(const Texture2D& picture) {
    // This only wraps the texture's pixels. The conversion reads them and writes to a new grey
    // image, which therefore outlives the texture.
    const cv::Mat rgba(picture.height(), picture.width(), CV_8UC4,
                       const_cast<uint8_t*>(picture.pixels().data()));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    return grey;
}

}  // namespace

// --- finding and following ---

int TargetTracking::Add(const std::string& name, const cv::Mat& picture,
                        std::weak_ptr<Texture2D> owner) {
    // Recorded now because an expired owner later looks just like one that was never set, and
    // ForgetUnused must drop only the former.
    const bool owned = !owner.expired();
    known_.push_back({name, picture, std::move(owner), owned});
    detector_.AddReference(name, picture);
    return static_cast<int>(detector_.references().size()) - 1;
}

int TargetTracking::Reference(const std::string& name, const cv::Mat& picture) {
    return Add(name, picture, {});
}

int TargetTracking::Reference(const TargetInfo& target) {
    // The key is the picture's address, so targets sharing a picture share a reference. An address
    // can be used again once its picture is freed, so ForgetUnused has to run before new lookups,
    // as BeginFrame does.
    const void* key = target.picture.get();
    auto it = byPicture_.find(key);
    if (it != byPicture_.end()) return it->second;
    // A target without a usable picture gets a plain black one, so that it still has a valid
    // index.
    cv::Mat grey = target.picture && target.picture->width() > 0
                       ? GreyOfPicture(*target.picture)
                       : cv::Mat(8, 8, CV_8U, cv::Scalar(0));
    const int index = Add(target.name, grey, target.picture);
    byPicture_[key] = index;
    return index;
}

bool TargetTracking::ForgetUnused() {
    const auto gone = [](const Known& k) { return k.owned && k.owner.expired(); };
    if (std::none_of(known_.begin(), known_.end(), gone)) return false;
    std::vector<Known> keep;
    for (Known& k : known_)
        if (!gone(k)) keep.push_back(std::move(k));
    known_.clear();
    byPicture_.clear();
    followed_.clear();
    sightings_.clear();
    // The detector is built anew from the grey pictures kept in known_. With references 0, 1 and 2
    // and the picture of 1 gone, the old 2 becomes 1, so nothing keyed by the old indices may
    // survive.
    detector_ = TargetDetector();
    for (Known& k : keep) {
        const std::shared_ptr<Texture2D> owner = k.owner.lock();
        const int index = Add(k.name, k.picture, k.owner);
        if (owner) byPicture_[owner.get()] = index;
    }
    return true;
}

// Starts or restarts the flow of a target from a fresh detection. It must run while sightings_
// still describes the last frame, which decides between Detected and Tracked.
void TargetTracking::Found(const Detection& d, const cv::Mat& grey, bool wasFollowed) {
    Followed& f = followed_[d.target];
    const ReferenceFeatures& ref = detector_.references()[d.target];
    f.follower.Start(grey, d.placement, ref.original, ref.grey);
    f.sinceDetected = 0;
    f.sighting.corners = d.placement.corners;
    // Seen last frame (`sightings_` still holds it) and lost by the flow only now, but found
    // again at once: still in view, so no new "detected" (the handlers would take 3 to 2 for a
    // change it never made).
    const bool seenLastFrame = sightings_.count(d.target) > 0;
    if (!wasFollowed) {
        f.sighting.status = seenLastFrame ? TargetStatus::Tracked : TargetStatus::Detected;
    } else if (f.sighting.status == TargetStatus::Limited) {
        f.sighting.status = TargetStatus::Tracked;  // found well again
    }
}

// The order matters: targets no longer looked for go first, the rest are followed from the
// previous pyramid, then detection fills free places. Only at the end do the sightings and the
// pyramid become this frame's.
void TargetTracking::Process(const cv::Mat& grey, const std::vector<int>& looking) {
    ++frames_;
    FlowPyramid pyramid = BuildFlowPyramid(grey);
    std::erase_if(followed_, [&](const auto& entry) {
        return std::find(looking.begin(), looking.end(), entry.first) == looking.end();
    });
    for (auto it = followed_.begin(); it != followed_.end();) {
        const TargetFollower::Step step = it->second.follower.Follow(previous_, pyramid);
        if (step.quality == TargetFollower::Quality::Lost) {
            it = followed_.erase(it);
            continue;
        }
        TargetSighting& s = it->second.sighting;
        s.corners = step.placement.corners;
        // Weak flow wins over the share in view: a poorly followed target is Limited even when it
        // lies wholly inside the frame.
        s.status = step.quality == TargetFollower::Quality::Weak ? TargetStatus::Limited
                   : ShareInFrame(s.corners, grey.size()) < kInFrameForTracked
                       ? TargetStatus::ExtendedTracked
                       : TargetStatus::Tracked;
        ++it->second.sinceDetected;
        ++it;
    }
    // With nothing followed, detection runs on every frame; otherwise only when frames_ is a
    // multiple of kDetectEvery.
    if (followed_.empty() || frames_ % kDetectEvery == 0) {
        // Once all places are taken, only the followed targets are looked for, to refresh their
        // flow.
        std::vector<int> wanted;
        for (int t : looking)
            if (followed_.count(t) || followed_.size() < static_cast<size_t>(kMaxFollowed))
                wanted.push_back(t);
        std::vector<Detection> found = detector_.Detect(grey, wanted);
        // Best supported first, so that they get the free places when more are found than fit.
        std::sort(found.begin(), found.end(),
                  [](const Detection& a, const Detection& b) { return a.inliers > b.inliers; });
        for (const Detection& d : found) {
            const bool followed = followed_.count(d.target) > 0;
            // A weaker detection is ignored here and the flow's own corners stand.
            if (followed && d.inliers < kRefreshInliers) continue;
            if (!followed && followed_.size() >= static_cast<size_t>(kMaxFollowed)) continue;
            Found(d, grey, followed);
        }
    }
    // Replaced only now, since Found asks the old map whether a target was seen last frame.
    sightings_.clear();
    for (const auto& [index, f] : followed_) sightings_[index] = f.sighting;
    // The next call follows from this frame, so it is stored even when nothing is followed yet.
    previous_ = std::move(pyramid);
}

const TargetSighting& TargetTracking::Sighting(int reference) const {
    static const TargetSighting none;
    auto it = sightings_.find(reference);
    return it == sightings_.end() ? none : it->second;
}

// --- the source ---

std::unique_ptr<CameraSource> CameraSource::Open(const std::string& where, std::string& error) {
    auto frames = std::make_unique<CameraFrames>();
    if (!frames->Open(where, error)) return nullptr;
    return std::unique_ptr<CameraSource>(new CameraSource(std::move(frames)));
}

void CameraSource::CameraStarted() {
    // A file's clock starts with the camera's first start and runs on with game time, as the
    // world in front of a camera does while it is off.
    if (!started_) startedAt_ = Time::time();
    started_ = true;
}

bool CameraSource::Advance() {
    // Later calls in the same engine frame keep the picture already taken. While there is none,
    // each call tries again.
    if (engineFrame_ == Time::frameCount() && !frame_.empty()) return true;
    engineFrame_ = Time::frameCount();
    int64_t number = 0;
    const cv::Mat& got = frames_->FrameAt(Time::time() - startedAt_, &number);
    if (got.empty()) return false;
    // The grey conversion is done once per camera frame, however many engine frames show it.
    if (number != frameNumber_) {
        frame_ = got;
        cv::cvtColor(frame_, grey_, cv::COLOR_BGR2GRAY);
        frameNumber_ = number;
    }
    return true;
}

void CameraSource::BeginFrame(const std::vector<const TargetInfo*>& looking) {
    // Smoothers and observations are keyed by reference index, which has just changed.
    if (tracking_.ForgetUnused()) {
        smoothers_.clear();
        observed_.clear();
    }
    // Without a new camera frame the last observations stay. With a 30 fps video and a 60 fps
    // engine, about every second call ends here.
    if (!Advance() || frameNumber_ == processedNumber_) return;
    processedNumber_ = frameNumber_;
    std::vector<std::pair<int, const TargetInfo*>> targets;
    std::vector<int> indices;
    for (const TargetInfo* t : looking) {
        targets.emplace_back(tracking_.Reference(*t), t);
        indices.push_back(targets.back().first);
    }
    tracking_.Process(grey_, indices);
    observed_.clear();
    for (const auto& [index, target] : targets) {
        const TargetSighting& s = tracking_.Sighting(index);
        if (s.status == TargetStatus::NoPose) {
            // A lost target gives up its smoother, so when found again it is not blended with its
            // old pose.
            smoothers_.erase(index);
            continue;
        }
        const Pose raw = PoseFromCorners(s.corners, grey_.size(), target->size, fov_);
        observed_[index] = {s.status, smoothers_[index].Smooth(raw)};
    }
}

Observation CameraSource::Observe(const TargetInfo& target) {
    auto it = observed_.find(tracking_.Reference(target));
    return it == observed_.end() ? Observation{} : it->second;
}

void CameraSource::DrawCameraPicture(Frame& frame, const FrameRect& box, float,
                                     const std::vector<Seen>&) {
    const PixelBox pixels = ToPixelBox(box).Intersect(frame.clip);
    if (pixels.Empty()) return;
    // The dark fill shows wherever the picture does not reach, and everywhere while there is no
    // frame.
    frame.FillBox(pixels, Rgba8{16, 16, 16, 255});
    if (!Advance()) return;
    if (!picture_) picture_ = std::make_shared<Texture2D>();
    if (pictureNumber_ != frameNumber_) {
        picture_->Resize(frame_.cols, frame_.rows);
        // Wraps the texture's own memory. The Resize above makes the size match, so the conversion
        // writes straight into the texture.
        cv::Mat rgba(frame_.rows, frame_.cols, CV_8UC4, picture_->pixels().data());
        cv::cvtColor(frame_, rgba, cv::COLOR_BGR2RGBA);
        pictureNumber_ = frameNumber_;
    }
    // The frame's height spans the view's, as the camera model's field of view does; the sides
    // are cut or left dark as the view's shape asks.
    const float width = box.height() * frame_.cols / frame_.rows;
    // The picture is centred across the box. A 640 x 480 frame in a box 1080 wide and 1920 high
    // becomes 2560 wide, so 740 is cut from each side.
    const float middle = (box.x0 + box.x1) / 2;
    const PixelBox saved = frame.clip;
    // The clip cuts the overhang at the box and is put back afterwards for whatever is drawn next.
    frame.clip = pixels;
    frame.DrawPicture(
        *picture_, {0, 0, static_cast<float>(frame_.cols), static_cast<float>(frame_.rows)},
        {middle - width / 2, box.y0, middle + width / 2, box.y1}, Rgba8{255, 255, 255, 255});
    frame.clip = saved;
}

}  // namespace engine::ar
