// Two school servers on one PostgreSQL database, as several processes behind one address run:
// whatever one of them hands out (a token, a sign-on code, a stored reply) holds at the other,
// and a result sent to both at once under one Idempotency-Key is stored once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/accounts.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

class SharedDatabaseTest : public ServerTest {
  public:
    void SetUp() override {
        ServerTest::SetUp();
        server::ServerOptions options;
        options.data_dir = dir_.path() / "second";
        options.database = database_;
        options.media_dir = media_;
        options.port = 0;
        options.threads = 8;
        options.log = [](const std::string&) {};
        second_ = std::make_unique<server::SchoolServer>(options);
        second_port_ = second_->StartInBackground();
    }
    void TearDown() override {
        second_.reset();
        ServerTest::TearDown();
    }

    // A post to the second server.
    Reply PostThere(const std::string& path, const httplib::Params& fields,
                    const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", second_port_);
        auto result = client.Post(path.c_str(), headers, fields);
        Reply reply;
        if (!result) return reply;
        reply.status = result->status;
        reply.raw = result->body;
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        return reply;
    }

    httplib::Params Game(const std::string& token) {
        return {{"token", token},
                {"point_id", std::to_string(game_point_)},
                {"course_id", std::to_string(game_["course_id"].get<int>())},
                {"cost_time", "42.5"},
                {"create_time", kTime},
                {"count_correct_pair", "3"},
                {"count_wrong_pair", "1"}};
    }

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
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM course_results"), 2);
}

TEST_F(SharedDatabaseTest, OneResultSentToBothServersAtOnceIsStoredOnce) {
    std::string token = Login();
    std::tie(game_point_, game_) = CourseOfType(token, 3);
    constexpr int kResults = 12, kSenders = 4;  // each result by four senders, two per server
    std::vector<std::thread> senders;
    std::atomic<int> acknowledged{0};
    std::vector<std::string> replies(kResults * kSenders);
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            for (int result = 0; result < kResults; ++result) {
                httplib::Headers key = {{"Idempotency-Key", "result-" + std::to_string(result)}};
                Reply reply = sender % 2 ? PostThere(kCourse, Game(token), key)
                                         : Post(kCourse, Game(token), key);
                if (reply.status == 200) ++acknowledged;
                replies[result * kSenders + sender] = reply.raw;
            }
        });
    for (auto& thread : senders) thread.join();
    EXPECT_EQ(acknowledged, kResults * kSenders);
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
        admin->Exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
            "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    }
    // A request that meets a dropped connection fails (500); that connection is not used again,
    // so after a few such the server answers as before, each of the two.
    auto failures_before_success = [&](auto post) {
        int failed = 0;
        while (failed < 40 && post().status != 200) ++failed;
        return failed;
    };
    EXPECT_GT(failures_before_success([&] { return Post(kCourse, Game(token)); }), 0);
    EXPECT_LT(failures_before_success([&] { return PostThere(kCourse, Game(token)); }), 40);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Post(kCourse, Game(token)).status, 200);
        EXPECT_EQ(PostThere(kCourse, Game(token)).status, 200);
    }
}

}  // namespace
}  // namespace servertest
