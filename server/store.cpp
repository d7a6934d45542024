/*
 * Shares one database among the threads of a process: Acquire lends out pooled reading
 * connections, and Write funnels changes through a single writing connection. Callers of Write
 * queue a job, and one of them becomes leader, storing everything queued in one transaction while
 * the others wait. The pool, the job queue and the writer each have their own mutex, and the
 * queue's is released while a batch is stored, so new jobs can pile up for the next one.
 */
#include "server/store.h"

#include "server/postgres.h"
#include "server/schema.h"

namespace server {

// Creates the schema on the writer before a reading connection can be leased. The writer stays
// outside open_, so it comes on top of max_connections.
Store::Store(std::string location, size_t max_connections, Sync sync)
    : location_(std::move(location)), max_connections_(max_connections), sync_(sync) {
    writer_ = Open();
    CreateSchema(*writer_);
}

std::unique_ptr<Database> OpenDatabase(const std::string& location) {
    if (IsPostgresUrl(location)) return std::make_unique<PostgresDatabase>(location);
    return std::make_unique<SqliteDatabase>(location);
}

// SQLite's synchronous setting belongs to a connection, not to the file, so it is set on each one
// opened here, a replacement writer included.
std::unique_ptr<Database> Store::Open() const {
    auto db = OpenDatabase(location_);
    if (db->kind() == Database::Kind::kSqlite)
        db->Exec(sync_ == Sync::kFull ? "PRAGMA synchronous = FULL"
                                      : "PRAGMA synchronous = NORMAL");
    return db;
}

// Moving db_ out leaves it null, so an early release followed by the destructor, or the
// destruction of a moved-from lease, returns nothing twice.
void Store::Lease::Release() {
    if (db_) store_->Release(std::move(db_));
}

Store::Lease Store::Acquire() {
    std::unique_lock lock(mutex_);
    // open_ counts idle and leased connections together. With a limit of 16, the 17th caller waits
    // only if none of the 16 is idle.
    available_.wait(lock, [&] { return !idle_.empty() || open_ < max_connections_; });
    if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    // The slot is claimed before unlocking, so the slow opening runs outside the mutex and others
    // still cannot exceed the limit. A failed opening gives the slot back and wakes one waiter.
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
    // A connection the database server dropped (a restart) is closed; the next one is new.
    if (db->Broken())
        --open_;
    else
        idle_.push_back(std::move(db));
    available_.notify_one();
}

void Store::Write(const std::function<void(Database&)>& work) {
    // The queue holds a pointer to this stack object, which is why Write may not return before
    // done is set.
    Job job{&work, nullptr, false};
    std::unique_lock lock(queue_mutex_);
    queue_.push_back(&job);
    while (!job.done) {
        // If A is storing while B and C queue, both sleep here; whichever wakes first takes both
        // jobs as the next batch, and the other finds its own done.
        if (storing_) {
            batch_stored_.wait(lock);
            continue;
        }
        // Store everything queued so far, this job included, then let the next waiter lead.
        storing_ = true;
        std::vector<Job*> batch;
        batch.swap(queue_);
        lock.unlock();
        {
            std::lock_guard writing(write_mutex_);
            StoreBatch(batch);
        }
        lock.lock();
        for (Job* stored : batch) stored->done = true;
        storing_ = false;
        batch_stored_.notify_all();
    }
    if (job.error) std::rethrow_exception(job.error);
}

void Store::StoreBatch(const std::vector<Job*>& batch) {
    // Must be called inside a catch block, where current_exception is set. Jobs that already
    // failed keep their own error.
    auto fail_all = [&] {
        for (Job* job : batch)
            if (!job->error) job->error = std::current_exception();
    };
    try {
        if (writer_->Broken()) writer_ = Open();
        writer_->Begin();
    } catch (...) {
        fail_all();
        return;
    }
    for (Job* job : batch) RunJob(*job);
    try {
        writer_->Prepare("COMMIT").Run();
    } catch (...) {
        // Nothing of the batch was stored, so jobs that had succeeded must report the commit's
        // failure too.
        fail_all();
        writer_->RollbackQuietly();
    }
}

void Store::RunJob(Job& job) {
    Database& db = *writer_;
    // Retryable errors allow four runs in all; other exceptions end the job after the first. The
    // error left in the job is what Write rethrows.
    constexpr int kTries = 4;
    for (int attempt = 1;; ++attempt) {
        try {
            db.Prepare("SAVEPOINT job").Run();
            (*job.work)(db);
            db.Prepare("RELEASE job").Run();
            return;
        } catch (...) {
            job.error = std::current_exception();
            try {
                db.Prepare("ROLLBACK TO job").Run();
                db.Prepare("RELEASE job").Run();
            } catch (...) {
            }
        }
        try {
            std::rethrow_exception(job.error);
        } catch (const DbError& error) {
            if (!error.retryable || attempt == kTries) return;
        } catch (...) {
            return;
        }
        job.error = nullptr;
    }
}

// The fallback stands in for a missing row only; a stored empty value is returned as it is.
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
