/*
 * Decodes video on a thread of its own and keeps a short queue of pictures ready for the caller.
 * Open and Seek only record a request under mutex_ and wake the thread; Run carries it out, then
 * decodes until the queue is full or the end is reached. The decoder works with the mutex
 * released, so callers are not held up by it. Each request raises generation_, which lets Run
 * discard a picture that was begun before it. Picture buffers circulate through spare_ to be used
 * again.
 */
#include "engine/video/decode_worker.h"

#include <chrono>

namespace engine {

// The thread starts inside the initializer list, so the members Run uses must be initialised
// before thread_.
DecodeWorker::DecodeWorker(int codecThreads)
    : codecThreads_(codecThreads), thread_([this] { Run(); }) {}

DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // Waits for a decoder call under way to return, since quit_ is read only between steps.
    thread_.join();
}

void DecodeWorker::Open(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        openPending_ = true;
        // A seek asked for before this open belonged to the previous file.
        seekPending_ = false;
        path_ = path;
        ++generation_;
        opening_ = true;
        openResult_.reset();
        DropPictures();
    }
    wake_.notify_all();
}

void DecodeWorker::Seek(int64_t ms) {
    {
        std::lock_guard lock(mutex_);
        // After an open still to come, the seek follows it.
        seekPending_ = true;
        seekMs_ = ms;
        ++generation_;
        DropPictures();
    }
    wake_.notify_all();
}

void DecodeWorker::DropPictures() {
    atEnd_ = false;
    failure_.clear();
    for (auto& p : pictures_) KeepSpare(std::move(p.rgba));
    pictures_.clear();
}

void DecodeWorker::KeepSpare(std::vector<uint8_t>&& buffer) {
    // As many as the queue holds: a drag that seeks every frame must not pile them up.
    if (spare_.size() < kQueueLength) spare_.push_back(std::move(buffer));
}

std::optional<DecodeWorker::Opened> DecodeWorker::TakeOpened() {
    std::lock_guard lock(mutex_);
    if (opening_ || !openResult_) return std::nullopt;
    auto out = std::move(openResult_);
    openResult_.reset();
    return out;
}

bool DecodeWorker::TakePictureAt(int64_t ms, DecodedPicture& out) {
    std::lock_guard lock(mutex_);
    bool found = false;
    // Takes the latest picture that is due: with 0, 40 and 80 queued and ms 50, 0 is passed over,
    // 40 is returned and 80 stays.
    while (!pictures_.empty() && pictures_.front().ptsMs <= ms) {
        if (found) KeepSpare(std::move(out.rgba));
        out = std::move(pictures_.front());
        pictures_.pop_front();
        found = true;
    }
    // The queue has room again, so a worker that paused on a full queue can go on.
    if (found) wake_.notify_all();
    return found;
}

void DecodeWorker::Recycle(std::vector<uint8_t>&& buffer) {
    std::lock_guard lock(mutex_);
    KeepSpare(std::move(buffer));
}

bool DecodeWorker::ReadyBeyond(int64_t ms) const {
    std::lock_guard lock(mutex_);
    return ReadyBeyondLocked(ms);
}

bool DecodeWorker::ReadyBeyondLocked(int64_t ms) const {
    if (opening_ || openPending_ || seekPending_) return false;
    // At the end or with a full queue no further picture would arrive, so waiting longer is
    // pointless.
    if (atEnd_ || pictures_.size() >= kQueueLength) return true;
    return !pictures_.empty() && pictures_.back().ptsMs > ms;
}

std::string DecodeWorker::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool DecodeWorker::atEnd() const {
    std::lock_guard lock(mutex_);
    // The end counts only once the caller has taken the last queued picture.
    return atEnd_ && pictures_.empty() && !openPending_ && !seekPending_;
}

void DecodeWorker::WaitUntilReadyBeyond(int64_t ms, double maxSeconds) {
    std::unique_lock lock(mutex_);
    // Returns on timeout too, so the caller cannot assume that pictures are ready.
    progress_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                       [&] { return ReadyBeyondLocked(ms); });
}

bool DecodeWorker::HasWork() const {
    return quit_ || openPending_ || seekPending_ ||
           (opened_ && !atEnd_ && pictures_.size() < kQueueLength);
}

void DecodeWorker::Execute(bool open, const std::string& path, int64_t ms) {
    if (open) {
        Opened result;
        // Called without the mutex; the result is published under it below.
        result.ok = decoder_.Open(path, codecThreads_, &result.error);
        if (result.ok) {
            result.info = decoder_.info();
            result.sound = decoder_.DecodeSound(kMaxSoundSeconds);
        }
        std::lock_guard lock(mutex_);
        opened_ = result.ok;
        // A failed open counts as the end, so WaitUntilReadyBeyond does not sit out its full time.
        atEnd_ = !result.ok;
        skipBeforeMs_ = -1;
        opening_ = openPending_;  // still opening when another open has been asked for
        openResult_ = std::move(result);
        return;
    }
    bool ok = decoder_.Seek(ms);
    std::lock_guard lock(mutex_);
    skipBeforeMs_ = ms;
    if (!ok) atEnd_ = true;
}

void DecodeWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return HasWork(); });
        if (quit_) return;
        if (openPending_ || seekPending_) {
            // An open goes before a seek; the seek stays pending for the next round and so acts on
            // the new file.
            const bool open = openPending_;
            (open ? openPending_ : seekPending_) = false;
            // Copied under the lock, because Open may replace path_ as soon as it is released.
            std::string path = path_;
            int64_t ms = seekMs_;
            lock.unlock();
            Execute(open, path, ms);
            progress_.notify_all();
            lock.lock();
            continue;
        }
        const uint64_t generation = generation_;
        DecodedPicture picture;
        if (!spare_.empty()) {
            picture.rgba = std::move(spare_.back());
            spare_.pop_back();
        }
        const int64_t skip = skipBeforeMs_;
        lock.unlock();
        bool got = decoder_.Next(picture, skip);
        lock.lock();
        // An Open or Seek came in during the decode: the picture belongs to the old position, so
        // only its buffer is kept.
        if (generation != generation_) {
            KeepSpare(std::move(picture.rgba));
            continue;
        }
        // The skip limit holds until one decode after the seek has been accepted.
        skipBeforeMs_ = -1;
        if (got) {
            pictures_.push_back(std::move(picture));
        } else {
            atEnd_ = true;
            failure_ = decoder_.failure();
        }
        progress_.notify_all();
    }
}

}  // namespace engine
