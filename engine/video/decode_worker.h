// The thread of one video player: opens files, seeks and decodes pictures ahead into a short
// queue while the main thread runs its frames. Every call here is made on the main thread; a
// new open or seek drops whatever was decoded for the last one.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/video_decoder.h"

namespace engine {

class DecodeWorker {
  public:
    struct Opened {
        bool ok = false;
        std::string error;
        VideoInfo info;
        std::optional<DecodedSound> sound;
    };
    // Pictures decoded ahead of the play position.
    static constexpr size_t kQueueLength = 6;
    // Sound beyond this length of a clip is not kept (it is held in memory as a whole).
    static constexpr double kMaxSoundSeconds = 15 * 60;

    explicit DecodeWorker(int codecThreads);
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    void Open(const std::string& path);
    void Seek(int64_t ms);
    // The result of the last open, once, when it has come.
    std::optional<Opened> TakeOpened();
    // The last decoded picture at or before ms, into out (whose buffer goes back to the
    // worker); false when none is due yet. Pictures before it are dropped.
    bool TakePictureAt(int64_t ms, DecodedPicture& out);
    // A picture buffer the caller is done with, for the worker to decode into again.
    void Recycle(std::vector<uint8_t>&& buffer);
    // A picture later than ms is decoded, or the file has no more, or the queue is full.
    bool ReadyBeyond(int64_t ms) const;
    // Blocks until ReadyBeyond(ms) holds, or up to maxSeconds.
    void WaitUntilReadyBeyond(int64_t ms, double maxSeconds);
    bool atEnd() const;
    // At the end: why decoding stopped short of the file's end (the decoder's failure), empty
    // when the file simply ended.
    std::string failure() const;

  private:
    void Run();
    bool HasWork() const;
    bool ReadyBeyondLocked(int64_t ms) const;
    // With the lock held.
    void DropPictures();
    void KeepSpare(std::vector<uint8_t>&& buffer);
    void Execute(bool open, const std::string& path, int64_t ms);

    const int codecThreads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, progress_;
    bool quit_ = false;
    bool openPending_ = false, seekPending_ = false;
    std::string path_;
    int64_t seekMs_ = 0;
    uint64_t generation_ = 0;  // counts commands: work of an older one is dropped

    bool opened_ = false;   // the decoder holds a file (worker side)
    bool opening_ = false;  // an open is under way
    std::optional<Opened> openResult_;
    bool atEnd_ = false;
    std::string failure_;
    int64_t skipBeforeMs_ = -1;
    std::deque<DecodedPicture> pictures_;
    std::vector<std::vector<uint8_t>> spare_;
    VideoDecoder decoder_;
    std::thread thread_;
};

}  // namespace engine
