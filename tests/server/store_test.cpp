// The store's writes: work arriving together is committed together, and work that fails is undone
// alone.
#include "server/store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/accounts.h"
#include "server/school_server.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

int64_t Schools(server::Store& store) {
    auto db = store.Acquire();
    auto query = db->Prepare("SELECT COUNT(*) FROM schools");
    // COUNT(*) yields one row even for an empty table, so there is a value to read.
    query.Step();
    return query.Int(0);
}

TEST(StoreTest, ConcurrentWritesAreAllStoredAndAFailingOneIsUndoneAlone) {
    TempDir dir;
    server::Store store(NewDatabaseLocation(dir));
    constexpr int kThreads = 24, kWrites = 40;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                // True for i = 3, 13, 23 and 33: 4 of each thread's 40 writes, 96 of the 960 in
                // all, which leaves 864 schools.
                bool fails = i % 10 == 3;
                try {
                    store.Write([&](server::Database& db) {
                        // The row goes in before the throw, so there is something to undo. Thread
                        // and write number make each name unique, so no write finds its school
                        // already there.
                        server::EnsureSchool(
                            db, "school " + std::to_string(t) + "/" + std::to_string(i));
                        if (fails) throw std::runtime_error("refused after writing");
                    });
                    // Reached only when Write returned; an exception thrown by the work has to
                    // come out of Write in the thread that asked for it.
                    EXPECT_FALSE(fails);
                } catch (const std::runtime_error& error) {
                    EXPECT_TRUE(fails) << error.what();
                    ++refused;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(refused, kThreads * kWrites / 10);
    EXPECT_EQ(Schools(store), kThreads * kWrites * 9 / 10);
    auto db = store.Acquire();
    // Names end in the write number, so those ending in 3 are exactly the ones that failed. The
    // totals alone could not show that the right rows were undone.
    auto failed = db->Prepare("SELECT COUNT(*) FROM schools WHERE name LIKE '%3'");
    ASSERT_TRUE(failed.Step());
    EXPECT_EQ(failed.Int(0), 0);
}

TEST(StoreTest, AWriteIsCommittedWhenItReturns) {
    TempDir dir;
    const std::string location = NewDatabaseLocation(dir);
    {
        server::Store store(location);
        store.Write([](server::Database& db) { server::EnsureSchool(db, "kept"); });
        // Another connection to the database sees it at once.
        auto other = server::OpenDatabase(location);
        auto query = other->Prepare("SELECT COUNT(*) FROM schools WHERE name = 'kept'");
        ASSERT_TRUE(query.Step());
        EXPECT_EQ(query.Int(0), 1);
    }
    server::Store reopened(location);
    EXPECT_EQ(Schools(reopened), 1);
}

}  // namespace
}  // namespace servertest
