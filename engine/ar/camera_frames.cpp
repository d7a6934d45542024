/*
 * Reads pictures from a camera device or a video file and hands out one frame at a time with a
 * running number. For a device, Open starts a thread that alone uses the capture from then on and
 * passes frames over under the mutex. For a file there is no thread: FrameAt itself decodes
 * forward to the frame the clock asks for. Open must succeed before FrameAt has anything to give.
 */
#include "engine/ar/camera_frames.h"

#include <cctype>
#include <cmath>
#include <filesystem>

namespace engine::ar {

namespace {

bool IsDeviceNumber(const std::string& s) {
    // At most three digits, so std::stoi in Open cannot overflow; a longer number is taken as a
    // file path.
    if (s.empty() || s.size() > 3) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

CameraFrames::~CameraFrames() {
    // The flag goes up before the join, or ReadLive would never leave its loop.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

bool CameraFrames::Open(const std::string& where, std::string& error) {
    where_ = where;
    live_ = IsDeviceNumber(where) || where.rfind("/dev/video", 0) == 0;
    std::error_code ec;
    if (!live_ && !std::filesystem::is_regular_file(where, ec)) {
        error = "no video file or camera device at " + where;
        return false;
    }
    const bool opened = IsDeviceNumber(where) ? capture_.open(std::stoi(where), cv::CAP_V4L2)
                        : live_               ? capture_.open(where, cv::CAP_V4L2)
                                              : capture_.open(where, cv::CAP_FFMPEG);
    cv::Mat first;
    if (!opened || !capture_.read(first) || first.empty()) {
        error = live_ ? "the camera " + where + " gives no picture"
                      : "the video " + where + " does not decode";
        return false;
    }
    const double fps = capture_.get(cv::CAP_PROP_FPS);
    // A missing or implausible rate, such as 0 or NaN, leaves the default of 30.
    if (std::isfinite(fps) && fps > 1 && fps < 240) fps_ = fps;
    if (live_) {
        newest_ = first;
        // One ahead of takenNumber_, so the first FrameAt picks this frame up.
        newestNumber_ = 1;
        reader_ = std::thread([this] { ReadLive(); });
    } else {
        frame_ = first;
        index_ = 0;
    }
    return true;
}

void CameraFrames::ReadLive() {
    cv::Mat grabbed;
    while (!stop_) {
        if (!capture_.read(grabbed) || grabbed.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // Locked only for the copy: the read above may wait for the device, and FrameAt must not
        // wait with it.
        std::lock_guard lock(mutex_);
        grabbed.copyTo(newest_);
        ++newestNumber_;
    }
}

const cv::Mat& CameraFrames::FrameAt(double seconds, int64_t* number) {
    if (live_) {
        std::lock_guard lock(mutex_);
        if (newestNumber_ != takenNumber_) {
            // A copy of its own, so the reader thread never writes into the frame the caller
            // holds.
            newest_.copyTo(frame_);
            takenNumber_ = newestNumber_;
        }
        if (number) *number = takenNumber_;
        return frame_;
    }
    // The small addend keeps a product like 2.9999999 from falling back to frame 2. At 30 fps, 0.5
    // s asks for frame 15.
    const int64_t wanted =
        std::max<int64_t>(0, static_cast<int64_t>(std::floor(seconds * fps_ + 1e-6)));
    cv::Mat next;
    while (index_ < wanted) {
        if (capture_.read(next) && !next.empty()) {
            frame_ = next.clone();
            ++index_;
            continue;
        }
        // The end: play on from the start.
        if (index_ == loopStart_) break;  // a file that yields nothing more at all
        capture_.set(cv::CAP_PROP_POS_FRAMES, 0);
        // The count runs on across the loop: after frames 0 to 9 of a ten-frame file, the first
        // picture comes again as number 10. A second failure right at loopStart_ ends the loop
        // above instead of rewinding forever.
        loopStart_ = index_ + 1;
        if (!capture_.read(next) || next.empty()) break;
        frame_ = next.clone();
        ++index_;
    }
    if (number) *number = index_;
    return frame_;
}

}  // namespace engine::ar
