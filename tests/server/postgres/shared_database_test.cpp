// Two school servers on one PostgreSQL database, as several processes behind one address run:
// whatever one of them hands out (a token, a sign-on code, a stored reply) holds at the other,
// a result sent to both at once under one Idempotency-Key is stored once, and when one process
// is killed the other goes on with every acknowledged result kept.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/accounts.h"
#include "server/store.h"
#include "server/testing/server_process.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// Runs both servers inside the test process: server_ from the fixture and second_ beside it. They
// share the database and the media folder and nothing else, so whatever one knows of the other's
// work has come through the database.
class SharedDatabaseTest : public ServerTest {
  public:
    // The base runs first, because the options below take their values from its dir_, database_
    // and media_.
    void SetUp() override {
        ServerTest::SetUp();
        server::ServerOptions options;
        // Each server has a data folder of its own, as separate processes would.
        options.data_dir = dir_.path() / "second";
        options.database = database_;
        options.media_dir = media_;
        // Port 0 lets the system pick a free port; StartInBackground returns the one chosen.
        options.port = 0;
        options.threads = 8;
        options.log = [](const std::string&) {};
        second_ = std::make_unique<server::SchoolServer>(options);
        second_port_ = second_->StartInBackground();
    }
    void TearDown() override {
        // The second server goes first, while the fixture whose database and media folder it uses
        // is still up.
        second_.reset();
        ServerTest::TearDown();
    }

    // A post to the second server.
    Reply PostThere(const std::string& path, const httplib::Params& fields,
                    const httplib::Headers& headers = {}) {
        // A client for each call lets several threads post at once without sharing a connection.
        httplib::Client client("127.0.0.1", second_port_);
        auto result = client.Post(path.c_str(), headers, fields);
        Reply reply;
        if (!result) return reply;
        reply.status = result->status;
        reply.raw = result->body;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // ending the test; the raw text is kept for messages.
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        return reply;
    }

    // Call CourseOfType first: the form is filled from game_point_ and game_, which have no usable
    // values before that.
    httplib::Params Game(const std::string& token) {
        return {{"token", token},
                {"point_id", std::to_string(game_point_)},
                {"course_id", std::to_string(game_["course_id"].get<int>())},
                {"cost_time", "42.5"},
                {"create_time", kTime},
                {"count_correct_pair", "3"},
                {"count_wrong_pair", "1"}};
    }

    // Reads through the first server's store, but the count covers the rows of both servers, as
    // the database is shared.
    int64_t Rows(const char* sql) {
        auto db = server_->store().Acquire();
        auto query = db->Prepare(sql);
        query.Step();
        return query.Int(0);
    }

    std::unique_ptr<server::SchoolServer> second_;
    int second_port_ = 0;
    int game_point_ = 0;
    nlohmann::json game_;
};

TEST_F(SharedDatabaseTest, ATokenOrSignOnCodeFromOneServerHoldsAtTheOther) {
    std::string first = Login();
    std::tie(game_point_, game_) = CourseOfType(first, 3);
    EXPECT_EQ(PostThere(kCourse, Game(first)).status, 200);

    // A login at the second supersedes the first token at both.
    Reply again = PostThere("/api/orvela/user/login",
                            {{"account", pupils_[0].account}, {"password", pupils_[0].password}});
    ASSERT_EQ(again.status, 200) << again.raw;
    std::string second = again.body["data"]["token"];
    // The first server issued this token itself, yet must refuse it after a login it never saw; a
    // token remembered only in its memory would still pass here.
    EXPECT_EQ(Post(kCourse, Game(first)).ErrorType(), "TOKEN_EXPIRED");
    EXPECT_EQ(Post(kCourse, Game(second)).status, 200);

    // A sign-on code handed out through one server signs in once, at whichever comes first.
    std::string code;
    server_->store().Write([&](server::Database& db) {
        code = server::IssueSignOnCode(db, *server::FindPupilId(db, pupils_[0].account),
                                       std::time(nullptr), 600);
    });
    EXPECT_EQ(PostThere("/api/orvela/user/login", {{"sso_code", code}}).status, 200);
    EXPECT_EQ(Post("/api/orvela/user/login", {{"sso_code", code}}).ErrorType(), "LOGIN_FAILED");
    // One row from each accepted post, one per server; the post with the superseded token left
    // none.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), 2);
}

TEST_F(SharedDatabaseTest, OneResultSentToBothServersAtOnceIsStoredOnce) {
    std::string token = Login();
    std::tie(game_point_, game_) = CourseOfType(token, 3);
    constexpr int kResults = 12, kSenders = 4;  // each result by four senders, two per server
    std::vector<std::thread> senders;
    std::atomic<int> acknowledged{0};
    // Sized before the threads start, so each sender writes to slots of its own and no lock is
    // needed: sender 1 puts result 2 in slot 2 * 4 + 1 = 9.
    std::vector<std::string> replies(kResults * kSenders);
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            for (int result = 0; result < kResults; ++result) {
                // The key depends on the result alone, so all four senders use the same one for
                // the same result.
                httplib::Headers key = {{"Idempotency-Key", "result-" + std::to_string(result)}};
                // Senders 1 and 3 post to the second server, 0 and 2 to the first.
                Reply reply = sender % 2 ? PostThere(kCourse, Game(token), key)
                                         : Post(kCourse, Game(token), key);
                if (reply.status == 200) ++acknowledged;
                replies[result * kSenders + sender] = reply.raw;
            }
        });
    for (auto& thread : senders) thread.join();
    // All 48 posts must succeed, including those that lose the race for a key: they get the stored
    // reply, not an error.
    EXPECT_EQ(acknowledged, kResults * kSenders);
    // Each reply is compared with sender 0's for the same result, byte for byte, so it does not
    // matter which server stored it.
    for (int result = 0; result < kResults; ++result)
        for (int sender = 1; sender < kSenders; ++sender)
            EXPECT_EQ(replies[result * kSenders + sender], replies[result * kSenders]);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), kResults);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM idempotency_keys"), kResults);
}

TEST_F(SharedDatabaseTest, ConnectionsThatTheDatabaseDroppedAreOpenedAfresh) {
    std::string token = Login();
    std::tie(game_point_, game_) = CourseOfType(token, 3);
    ASSERT_EQ(Post(kCourse, Game(token)).status, 200);
    {
        // As a restart of the database server would: every session of the servers ends.
        auto admin = server::OpenDatabase(database_);
        // Leaves out its own session, since ending that would make this very statement fail.
        admin->Exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
            "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    }
    // A request that meets a dropped connection fails (500); that connection is not used again,
    // so after a few such the server answers as before, each of the two.
    auto failures_before_success = [&](auto post) {
        // Counts the posts that fail before the first success and gives up at 40, so a result of
        // 40 means that none succeeded.
        int failed = 0;
        while (failed < 40 && post().status != 200) ++failed;
        return failed;
    };
    // The first server has just answered a post and so holds an open connection. At least one
    // failure here shows that the sessions really were ended.
    EXPECT_GT(failures_before_success([&] { return Post(kCourse, Game(token)); }), 0);
    // The second server has had no request yet in this test, so no failure is demanded of it, only
    // that it answers in the end.
    EXPECT_LT(failures_before_success([&] { return PostThere(kCourse, Game(token)); }), 40);
    // Several posts in a row to each server, since a single success could come from one good
    // connection while dropped ones were still in use.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Post(kCourse, Game(token)).status, 200);
        EXPECT_EQ(PostThere(kCourse, Game(token)).status, 200);
    }
}

// Uses real server processes instead of SharedDatabaseTest, because a server inside the test
// process could not be killed without ending the test.
TEST(SharedDatabaseProcessTest, WhenOneProcessIsKilledTheOtherGoesOnAndKeepsEveryAcknowledged) {
    TempDir dir;
    const std::string database = NewDatabaseLocation(dir);
    std::vector<server::DemoPupil> pupils;
    int64_t point = 0, course = 0;
    {
        // The school is loaded, and this store closed at the end of the block, before either
        // process starts. LoadSchool returns the pupils with the passwords needed to log in below.
        server::Store store(database, 1);
        auto db = store.WriteAlone();
        pupils = server::LoadSchool(*db, server::BuiltInDemoSchool(), 1000);
        auto game = db->Prepare("SELECT point_id, id FROM courses WHERE type = 3 LIMIT 1");
        ASSERT_TRUE(game.Step());
        point = game.Int(0);
        course = game.Int(1);
    }
    std::filesystem::create_directories(dir.path() / "media");
    std::vector<std::unique_ptr<server::testing::ServerProcess>> processes;
    for (int i = 0; i < 2; ++i)
        processes.push_back(std::make_unique<server::testing::ServerProcess>(
            std::vector<std::string>{SORVANTA_SERVER_EXE, "--database", database, "--media",
                                     (dir.path() / "media").string(), "--port", "0", "--threads",
                                     "8", "--connections-per-address", "32"},
            dir.path() / ("server-" + std::to_string(i) + ".log")));
    // Both were started with port 0, so the actual ports have to be asked for.
    const int first = processes[0]->port(), second = processes[1]->port();

    // Logs in at the first process only; the senders later show the same token to the second.
    httplib::Client login("127.0.0.1", first);
    auto signed_in = login.Post(
        "/api/orvela/user/login",
        httplib::Params{{"account", pupils[0].account}, {"password", pupils[0].password}});
    ASSERT_TRUE(signed_in && signed_in->status == 200);
    const std::string token = nlohmann::json::parse(signed_in->body)["data"]["token"];

    // Four senders post keyed results to the first process; an upload without reply goes to the
    // second with the same key. The first is killed once a few uploads have been acknowledged.
    constexpr int kSenders = 4, kUploads = 30;
    std::atomic<int> acknowledged{0}, after_kill{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            auto client = std::make_unique<httplib::Client>("127.0.0.1", first);
            for (int upload = 0; upload < kUploads; ++upload) {
                // Sender and upload together make the key, as in "k2-7", which gives 4 * 30 = 120
                // different keys.
                httplib::Headers key = {{"Idempotency-Key", "k" + std::to_string(sender) + "-" +
                                                                std::to_string(upload)}};
                httplib::Params game = {{"token", token},
                                        {"point_id", std::to_string(point)},
                                        {"course_id", std::to_string(course)},
                                        {"cost_time", "42.5"},
                                        {"create_time", kTime},
                                        {"count_correct_pair", "3"},
                                        {"count_wrong_pair", "1"}};
                auto reply = client->Post(kCourse, key, game);
                // No reply leaves open whether the result was stored before the process died.
                // Sending it again under the same key settles that: the second process either
                // repeats the stored reply or stores the result now, and one row remains either
                // way. The sender stays with the second process from then on.
                if (!reply) {
                    client = std::make_unique<httplib::Client>("127.0.0.1", second);
                    reply = client->Post(kCourse, key, game);
                }
                // In a thread, a failed assertion ends only this sender. Its remaining uploads are
                // then missing from the total checked after the join.
                ASSERT_TRUE(reply) << "no reply from the second process either";
                ASSERT_EQ(reply->status, 200) << reply->body;
                ++acknowledged;
                if (killed) ++after_kill;
            }
        });
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for 20 of the 120 uploads, so that the kill falls while the senders are still busy.
    // The time limit keeps the test from hanging if the uploads stall.
    while (acknowledged < 20 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    processes[0]->Kill();
    // Raised only after the kill, so that after_kill counts uploads acknowledged once the flag is
    // up.
    killed = true;
    for (auto& thread : senders) thread.join();

    EXPECT_EQ(acknowledged, kSenders * kUploads);
    // Zero would mean that the senders had finished before the kill and the change to the second
    // process was never tried.
    EXPECT_GT(after_kill, 0);
    // Opens the database directly, so the count does not depend on either server.
    auto db = server::OpenDatabase(database);
    for (const char* sql :
         {"SELECT COUNT(*) FROM course_results", "SELECT COUNT(*) FROM idempotency_keys"}) {
        auto rows = db->Prepare(sql);
        ASSERT_TRUE(rows.Step());
        // Fewer than 120 rows would mean that an acknowledged result was lost, more that a
        // repeated one was stored twice.
        EXPECT_EQ(rows.Int(0), kSenders * kUploads) << sql;
    }
}

}  // namespace
}  // namespace servertest
