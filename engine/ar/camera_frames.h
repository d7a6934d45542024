// Frames from a camera: a V4L2 device ("/dev/video0", or its number "0"), read on a thread of
// its own so the newest frame is always at hand, or a video file, whose frames follow a clock
// the caller gives (game time), so a headless run sees the same frames every time.
#pragma once
#include <atomic>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <thread>

namespace engine::ar {

class CameraFrames {
  public:
    CameraFrames() = default;
    ~CameraFrames();
    CameraFrames(const CameraFrames&) = delete;
    CameraFrames& operator=(const CameraFrames&) = delete;

    // False, with the reason in `error`, when nothing can be read from there.
    bool Open(const std::string& where, std::string& error);
    bool live() const { return live_; }
    const std::string& where() const { return where_; }
    double framesPerSecond() const { return fps_; }

    // The frame (BGR) at `seconds` of the clock since the file's start; a file plays on in a
    // loop. A device gives its newest frame whatever the clock. Empty before any frame.
    // `number` counts distinct frames, so callers can tell a new one from the last.
    const cv::Mat& FrameAt(double seconds, int64_t* number = nullptr);

  private:
    void ReadLive();

    std::string where_;
    cv::VideoCapture capture_;
    bool live_ = false;
    double fps_ = 30;
    cv::Mat frame_;
    int64_t index_ = -1;  // of the file frame held, counted across loops
    int64_t loopStart_ = 0;
    // Device reading
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    cv::Mat newest_;
    int64_t newestNumber_ = 0, takenNumber_ = 0;
};

}  // namespace engine::ar
