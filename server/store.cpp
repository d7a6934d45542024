#include "server/store.h"

#include "server/schema.h"

namespace server {

Store::Store(std::filesystem::path file, size_t max_connections)
    : file_(std::move(file)), max_connections_(max_connections) {
    writer_ = Open();
    CreateSchema(*writer_);
}

std::unique_ptr<Database> Store::Open() const {
    auto db = std::make_unique<Database>(file_.string());
    db->Exec("PRAGMA synchronous = NORMAL");
    return db;
}

Store::Lease::~Lease() {
    if (db_) store_->Release(std::move(db_));
}

Store::Lease Store::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < max_connections_; });
    if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, Open());
    } catch (...) {
        std::lock_guard relock(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

void Store::Release(std::unique_ptr<Database> db) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
    available_.notify_one();
}

std::string Setting(Database& db, const std::string& key, const std::string& fallback) {
    auto query = db.Prepare("SELECT value FROM settings WHERE key = ?1");
    query.Bind(key);
    return query.Step() ? query.Text(0) : fallback;
}

void SetSetting(Database& db, const std::string& key, const std::string& value) {
    db.Prepare(
          "INSERT INTO settings(key, value) VALUES(?1, ?2) "
          "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(key, value)
        .Run();
}

}  // namespace server
