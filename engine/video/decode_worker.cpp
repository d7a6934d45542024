#include "engine/video/decode_worker.h"

#include <chrono>

namespace engine {

DecodeWorker::DecodeWorker(int codecThreads)
    : codecThreads_(codecThreads), thread_([this] { Run(); }) {}

DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DecodeWorker::Open(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        command_ = Command::Open;
        path_ = path;
        ++generation_;
        opening_ = true;
        openResult_.reset();
        atEnd_ = false;
        for (auto& p : pictures_) spare_.push_back(std::move(p.rgba));
        pictures_.clear();
    }
    wake_.notify_all();
}

void DecodeWorker::Seek(int64_t ms) {
    {
        std::lock_guard lock(mutex_);
        // A seek waits behind an open still under way: the open's command stays.
        if (command_ != Command::Open) command_ = Command::Seek;
        seekMs_ = ms;
        ++generation_;
        atEnd_ = false;
        for (auto& p : pictures_) spare_.push_back(std::move(p.rgba));
        pictures_.clear();
    }
    wake_.notify_all();
}

std::optional<DecodeWorker::Opened> DecodeWorker::TakeOpened() {
    std::lock_guard lock(mutex_);
    if (opening_ || !openResult_) return std::nullopt;
    auto out = std::move(openResult_);
    openResult_.reset();
    return out;
}

bool DecodeWorker::opening() const {
    std::lock_guard lock(mutex_);
    return opening_;
}

bool DecodeWorker::TakePictureAt(int64_t ms, DecodedPicture& out) {
    std::lock_guard lock(mutex_);
    bool found = false;
    while (!pictures_.empty() && pictures_.front().ptsMs <= ms) {
        if (found) spare_.push_back(std::move(out.rgba));
        out = std::move(pictures_.front());
        pictures_.pop_front();
        found = true;
    }
    if (found) wake_.notify_all();
    return found;
}

void DecodeWorker::Recycle(std::vector<uint8_t>&& buffer) {
    std::lock_guard lock(mutex_);
    if (spare_.size() < kQueueLength) spare_.push_back(std::move(buffer));
}

bool DecodeWorker::ReadyBeyond(int64_t ms) const {
    std::lock_guard lock(mutex_);
    return ReadyBeyondLocked(ms);
}

bool DecodeWorker::ReadyBeyondLocked(int64_t ms) const {
    if (opening_ || command_ != Command::None) return false;
    if (atEnd_ || pictures_.size() >= kQueueLength) return true;
    return !pictures_.empty() && pictures_.back().ptsMs > ms;
}

bool DecodeWorker::atEnd() const {
    std::lock_guard lock(mutex_);
    return atEnd_ && pictures_.empty() && command_ == Command::None;
}

void DecodeWorker::WaitUntilReadyBeyond(int64_t ms, double maxSeconds) {
    std::unique_lock lock(mutex_);
    progress_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                       [&] { return ReadyBeyondLocked(ms); });
}

bool DecodeWorker::HasWork() const {
    return quit_ || command_ != Command::None ||
           (opened_ && !atEnd_ && pictures_.size() < kQueueLength);
}

void DecodeWorker::Execute(Command cmd, const std::string& path, int64_t ms) {
    if (cmd == Command::Open) {
        Opened result;
        result.ok = decoder_.Open(path, codecThreads_, &result.error);
        if (result.ok) {
            result.info = decoder_.info();
            result.sound = decoder_.DecodeSound(kMaxSoundSeconds);
        }
        std::lock_guard lock(mutex_);
        opened_ = result.ok;
        atEnd_ = !result.ok;
        skipBeforeMs_ = -1;
        if (command_ == Command::None || command_ == Command::Seek) opening_ = false;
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
        if (command_ != Command::None) {
            Command cmd = command_;
            command_ = Command::None;
            std::string path = path_;
            int64_t ms = seekMs_;
            lock.unlock();
            Execute(cmd, path, ms);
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
        if (generation != generation_) {
            spare_.push_back(std::move(picture.rgba));
            continue;
        }
        skipBeforeMs_ = -1;
        if (got)
            pictures_.push_back(std::move(picture));
        else
            atEnd_ = true;
        progress_.notify_all();
    }
}

}  // namespace engine
