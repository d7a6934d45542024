// The school database: an SQLite file (DIR/school.db, the default) or a PostgreSQL database that
// several server processes share. A small pool of connections for reading, and one connection
// for writing. The HTTP server runs handlers on many threads; each takes a reading connection for
// as long as it needs one, so readers run side by side (WAL), and every write of this process goes
// through the one writer. Writers queue here rather than on SQLite's lock, whose busy handler
// sleeps in steps of up to 100 ms; and with one writer its page cache stays valid from one write
// to the next. On PostgreSQL the other processes' writers are the database's to order.
#pragma once

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/db.h"

namespace server {

class Store {
  public:
    // How SQLite flushes a commit. kFull: a write is on disk when it is acknowledged. kNormal
    // (WAL's usual setting) survives a crash of the process but not a power cut; kept to measure
    // against. PostgreSQL always flushes a commit before it is acknowledged.
    enum class Sync { kFull, kNormal };

    // `location`: a file, or a PostgreSQL URL (postgresql://...).
    explicit Store(std::string location, size_t max_connections = 16, Sync sync = Sync::kFull);

    class Lease {
      public:
        Lease(Store& store, std::unique_ptr<Database> db) : store_(&store), db_(std::move(db)) {}
        Lease(Lease&& other) noexcept = default;
        ~Lease() { Release(); }
        // Gives the connection back early, as before waiting for the writer.
        void Release();
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_.get(); }

      private:
        Store* store_;
        std::unique_ptr<Database> db_;
    };

    // Waits while every connection is in use.
    Lease Acquire();

    // Runs `work` on the writing connection and returns once it is committed (and flushed).
    // Work that arrives while a transaction is being stored waits and is then stored together with
    // the rest of the queue, in one transaction with one flush (a flush costs far more than an
    // insert), each piece inside a savepoint of its own: work that throws is undone alone, and its
    // exception rethrown here. Work that met another process's write (DbError::retryable) is
    // undone and run again, a few times. `work` must not open transactions itself.
    void Write(const std::function<void(Database&)>& work);

    // The writing connection for one thread alone, for loading and maintenance, which run their
    // own transactions.
    class Writer {
      public:
        Writer(std::mutex& mutex, Database& db) : lock_(mutex), db_(&db) {}
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_; }

      private:
        std::unique_lock<std::mutex> lock_;
        Database* db_;
    };
    Writer WriteAlone() { return Writer(write_mutex_, *writer_); }

  private:
    std::unique_ptr<Database> Open() const;
    void Release(std::unique_ptr<Database> db);

    std::string location_;
    size_t max_connections_;
    Sync sync_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<Database>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
    struct Job {
        const std::function<void(Database&)>* work;
        std::exception_ptr error;
        bool done = false;
    };
    void StoreBatch(const std::vector<Job*>& batch);
    void RunJob(Job& job);

    std::unique_ptr<Database> writer_;
    std::mutex write_mutex_;  // the writer's
    std::mutex queue_mutex_;  // the fields below
    std::condition_variable batch_stored_;
    std::vector<Job*> queue_;
    bool storing_ = false;  // a thread is storing a batch
};

// A connection of its own to the file or PostgreSQL URL.
std::unique_ptr<Database> OpenDatabase(const std::string& location);

// Settings kept in the database (app version, product id).
std::string Setting(Database& db, const std::string& key, const std::string& fallback = "");
void SetSetting(Database& db, const std::string& key, const std::string& value);

}  // namespace server
