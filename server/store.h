// The school database (DIR/school.db) and a small pool of connections to it. The HTTP server
// runs handlers on many threads; each takes a connection for as long as it needs one, so readers
// run side by side (WAL) while writers queue on SQLite's lock.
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

private:
    std::unique_ptr<Database> Open() const;
    void Release(std::unique_ptr<Database> db);

    std::filesystem::path file_;
    size_t max_connections_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<Database>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

// Settings kept in the database (app version, product id).
std::string Setting(Database& db, const std::string& key, const std::string& fallback = "");
void SetSetting(Database& db, const std::string& key, const std::string& value);

}  // namespace server
