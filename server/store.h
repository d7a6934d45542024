// The school database (DIR/school.db): a small pool of connections for reading, and one connection
// for writing. The HTTP server runs handlers on many threads; each takes a reading connection for
// as long as it needs one, so readers run side by side (WAL), and writes take turns on the one
// writer.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/db.h"

namespace server {

class Store {
  public:
    explicit Store(std::filesystem::path file, size_t max_connections = 16);

    class Lease {
      public:
        Lease(Store& store, std::unique_ptr<Database> db) : store_(&store), db_(std::move(db)) {}
        Lease(Lease&& other) noexcept = default;
        ~Lease();
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_.get(); }

      private:
        Store* store_;
        std::unique_ptr<Database> db_;
    };

    // Waits while every connection is in use.
    Lease Acquire();

    // The writing connection, held by one thread at a time. Writers queue here rather than on
    // SQLite's lock, whose busy handler sleeps in steps of up to 100 ms; and with one writer its
    // page cache stays valid from one write to the next.
    class Writer {
      public:
        Writer(std::mutex& mutex, Database& db) : lock_(mutex), db_(&db) {}
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_; }

      private:
        std::unique_lock<std::mutex> lock_;
        Database* db_;
    };
    Writer Write() { return Writer(write_mutex_, *writer_); }

  private:
    std::unique_ptr<Database> Open() const;
    void Release(std::unique_ptr<Database> db);

    std::filesystem::path file_;
    size_t max_connections_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<Database>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::unique_ptr<Database> writer_;
    std::mutex write_mutex_;
};

// Settings kept in the database (app version, product id).
std::string Setting(Database& db, const std::string& key, const std::string& fallback = "");
void SetSetting(Database& db, const std::string& key, const std::string& value);

}  // namespace server
