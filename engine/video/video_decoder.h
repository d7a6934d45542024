// One video file decoded in order on the calling thread: its facts, its whole sound track, and
// its pictures one at a time as RGBA. The player runs one on a thread of its own; benchmarks
// run one directly. Never logs (it runs off the main thread): failures come back as text.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct VideoInfo {
    int64_t durationMs = 0;  // 0 when the file does not say
    int width = 0, height = 0;
    double frameMs = 0;  // nominal time between pictures
    bool hasAudio = false;
};

struct DecodedPicture {
    int64_t ptsMs = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

struct DecodedSound {
    int channels = 0, rate = 0;
    std::vector<float> samples;  // interleaved
};

class VideoDecoder {
  public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // threads: the codec's own decoding threads (0 lets it choose). False with *error set
    // when the file is missing, is not a video or has no picture stream that decodes.
    bool Open(const std::string& path, int threads, std::string* error);
    const VideoInfo& info() const { return info_; }
    // Reads the file's sound stream from start to end (at most maxSeconds, mixed down to two
    // channels at most) and goes back to the start. Nothing when there is no sound stream or
    // none of it decodes.
    std::optional<DecodedSound> DecodeSound(double maxSeconds);
    // The next picture, converted to RGBA into out (its buffer reused). Pictures that end
    // before skipBeforeMs are decoded but neither converted nor returned. False at the end of
    // what can be decoded (a truncated file ends early) or when a picture fails to decode.
    bool Next(DecodedPicture& out, int64_t skipBeforeMs = -1);
    // Why the last Next gave no picture when the file did not simply end (a picture the codec
    // refuses, one larger than the side limit); empty otherwise.
    const std::string& failure() const;
    // Goes back to the key picture at or before ms; Next then continues from there.
    bool Seek(int64_t ms);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    VideoInfo info_;
};

}  // namespace engine
