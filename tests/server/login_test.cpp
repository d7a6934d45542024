// Login by password and by one-time sign-on code, and what a token is worth afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "server/accounts.h"
#include "server/secrets.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// Signs in by password or by one-time code, then tries the returned token on the news endpoint to
// see what it is worth. Most state changes go through HTTP, but codes, suspensions and the look at
// stored rows use the server's own store directly. A store handle taken for writing is let go
// before the next request is posted. The portal test walks the browser's way from the form to a
// code and on to a token, and the last test checks the password hashing without a server.
constexpr const char* kLogin = "/api/orvela/user/login";

class LoginTest : public ServerTest {
  protected:
    // The request needs nothing but a token, so its status and error type speak for the token
    // alone.
    Reply News(const std::string& token) {
        return Post("/api/orvela/news/all", {{"token", token}});
    }

    // Makes a code without going through the portal. The account must exist, as the result of the
    // lookup is dereferenced unchecked. The lifetime is in seconds, and 0 gives a code that is
    // already out of date.
    std::string SignOnCode(const std::string& account, int64_t lifetime = 600) {
        auto db = server_->store().WriteAlone();
        return server::IssueSignOnCode(*db, *server::FindPupilId(*db, account), std::time(nullptr),
                                       lifetime);
    }
};

TEST_F(LoginTest, PasswordLoginReturnsATokenThatOpensTheApi) {
    Reply reply =
        Post(kLogin, {{"account", pupils_[0].account}, {"password", pupils_[0].password}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["result"], "success");
    EXPECT_GT(reply.body["data"]["school_id"].get<int>(), 0);
    std::string token = reply.body["data"]["token"];
    // The made-up token in the expiry test has this same length, so it is refused for being
    // unknown and not for its shape.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(News(token).status, 200);
}

// A wrong password and an unknown account get the same status and type, so the reply does not tell
// which accounts exist.
TEST_F(LoginTest, RefusedLoginsNameTheirReason) {
    AddPupil("resting", "pw-resting", /*suspended=*/true);
    struct Case {
        const char* what;
        // Values are std::string, so the NUL bytes some rows add are counted in the length and
        // reach the server instead of ending the text early.
        httplib::Params form;
        int status;
        const char* type;
    } cases[] = {
        {"wrong password",
         {{"account", pupils_[0].account}, {"password", "nope"}},
         401,
         "LOGIN_FAILED"},
        {"unknown account", {{"account", "nobody"}, {"password", "x"}}, 401, "LOGIN_FAILED"},
        {"suspended pupil",
         {{"account", "resting"}, {"password", "pw-resting"}},
         403,
         "USER_SUSPEND"},
        {"no fields", {}, 400, "MISSING_PARAM"},
        {"no password", {{"account", pupils_[0].account}}, 400, "MISSING_PARAM"},
        {"empty password",
         {{"account", pupils_[0].account}, {"password", ""}},
         400,
         "MISSING_PARAM"},
        {"both ways at once",
         {{"account", pupils_[0].account}, {"password", pupils_[0].password}, {"sso_code", "abc"}},
         400,
         "MISS_MATCH_PARAM"},
        {"a field login does not take",
         {{"account", pupils_[0].account}, {"password", pupils_[0].password}, {"token", "t"}},
         400,
         "MISS_MATCH_PARAM"},
        {"unknown sign-on code", {{"sso_code", "0123456789abcdef"}}, 401, "LOGIN_FAILED"},
        // HMAC pads its key with zeros: "PW\0" would otherwise pass as "PW".
        {"the password followed by NUL bytes",
         {{"account", pupils_[0].account},
          {"password", pupils_[0].password + std::string(2, '\0')}},
         400,
         "MISSING_PARAM"},
        {"an account with a NUL byte",
         {{"account", pupils_[0].account + std::string(1, '\0')},
          {"password", pupils_[0].password}},
         400,
         "MISSING_PARAM"},
        {"an account longer than any",
         {{"account", std::string(257, 'a')}, {"password", "x"}},
         400,
         "MISSING_PARAM"},
    };
    for (const auto& c : cases) {
        Reply reply = Post(kLogin, c.form);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.ErrorType(), c.type) << c.what << ": " << reply.raw;
    }
}

TEST_F(LoginTest, ANewLoginSupersedesTheOlderToken) {
    std::string first = Login();
    std::string second = Login();
    EXPECT_NE(first, second);
    // Asked after the second login, since it is that login which ends the first token.
    Reply old = News(first);
    EXPECT_EQ(old.status, 401);
    EXPECT_EQ(old.ErrorType(), "TOKEN_EXPIRED");
    EXPECT_EQ(News(second).status, 200);
    // The other pupil's token is untouched.
    std::string other = Login(pupils_[1]);
    EXPECT_EQ(News(second).status, 200);
    EXPECT_EQ(News(other).status, 200);
}

TEST_F(LoginTest, UnknownAndExpiredTokensAreRefusedAsExpired) {
    EXPECT_EQ(News(std::string(64, 'a')).ErrorType(), "TOKEN_EXPIRED");
    server::ServerOptions options;
    options.token_lifetime_seconds = 0;  // every token is out of date as soon as it is made
    // The login has to follow the start, so that its token is made under the zero lifetime.
    Start(options);
    std::string token = Login();
    Reply reply = News(token);
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.ErrorType(), "TOKEN_EXPIRED");
}

TEST_F(LoginTest, ASuspensionAfterLoginStopsTheToken) {
    std::string token = Login();
    {
        // Held in its own block, so the store is free again before the server has to answer the
        // request below.
        auto db = server_->store().WriteAlone();
        server::SetSuspended(*db, pupils_[0].account, true);
    }
    // The token was good when issued, so the suspension must be looked up on each request and not
    // just at login.
    EXPECT_EQ(News(token).ErrorType(), "USER_SUSPEND");
}

TEST_F(LoginTest, ASignOnCodeSignsInExactlyOnce) {
    std::string code = SignOnCode(pupils_[1].account);
    Reply first = Post(kLogin, {{"sso_code", code}});
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(News(first.body["data"]["token"]).status, 200);
    Reply again = Post(kLogin, {{"sso_code", code}});
    EXPECT_EQ(again.ErrorType(), "LOGIN_FAILED");
}

TEST_F(LoginTest, SignOnRefusesExpiredCodesAndSuspendedPupils) {
    // With lifetime 0 the expiry equals the time of issue, so a code must already be refused in
    // the second it runs out.
    EXPECT_EQ(Post(kLogin, {{"sso_code", SignOnCode(pupils_[0].account, 0)}}).ErrorType(),
              "LOGIN_FAILED");
    AddPupil("resting", "pw", true);
    // The code itself is valid here; the pupil's state decides, and the reply says so instead of
    // LOGIN_FAILED.
    EXPECT_EQ(Post(kLogin, {{"sso_code", SignOnCode("resting")}}).ErrorType(), "USER_SUSPEND");
}

TEST_F(LoginTest, NoPasswordOrTokenIsKeptOrLoggedInClear) {
    std::string token = Login();
    // The wrong password contains the right one as its tail, so logging the failed attempt in
    // clear would also be caught by the search below.
    Post(kLogin, {{"account", pupils_[0].account}, {"password", "wrong-" + pupils_[0].password}});
    Login();      // supersedes the token
    News(token);  // refused, and logged

    auto db = server_->store().Acquire();
    {
        auto query = db->Prepare("SELECT salt, hash, iterations FROM pupils WHERE account = ?1");
        query.Bind(pupils_[0].account);
        ASSERT_TRUE(query.Step());
        EXPECT_EQ(query.Blob(0).size(), 16u);
        EXPECT_EQ(query.Blob(1).size(), 32u);
        // The iteration count is stored beside salt and hash because checking a password later
        // needs the same count.
        EXPECT_EQ(query.Int(2), kFastHash);
        auto tokens = db->Prepare("SELECT COUNT(*) FROM tokens WHERE digest = ?1");
        // Looks the token up by its own text: a row would be found if the token had been stored
        // unhashed.
        tokens.Bind(token);
        ASSERT_TRUE(tokens.Step());
        EXPECT_EQ(tokens.Int(0), 0) << "tokens are stored as digests only";
    }

    // The database file and the log never hold the password or the token as text.
    if (!OnPostgres()) {
        // In WAL mode SQLite keeps recent commits in a separate file. The checkpoint copies them
        // into school.db, without which the search could miss them.
        db->Exec("PRAGMA wal_checkpoint(FULL)");
        std::ifstream file(dir_.path() / "data" / "school.db", std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(pupils_[0].password), std::string::npos);
        EXPECT_EQ(bytes.find(token), std::string::npos);
    }
    auto log = Log();
    // With an empty log the loop below would pass without checking anything.
    EXPECT_FALSE(log.empty());
    for (const auto& line : log) {
        EXPECT_EQ(line.find(pupils_[0].password), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

TEST_F(LoginTest, ThePortalSendsTheBrowserBackToTheAppWithAOneTimeCode) {
    // The client does not follow redirects by default, which keeps the 302 and its Location
    // visible.
    httplib::Client browser("127.0.0.1", port_);
    auto page = browser.Get("/sso");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("name=\"password\""), std::string::npos);

    auto wrong = browser.Post(
        "/sso", httplib::Params{{"account", pupils_[0].account}, {"password", "wrong"}});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    EXPECT_FALSE(wrong->has_header("Location"));
    // Adding the char '\0' lengthens the string by one byte. The form is refused as malformed with
    // 400, not as a wrong password with 401.
    auto padded = browser.Post("/sso", httplib::Params{{"account", pupils_[0].account},
                                                       {"password", pupils_[0].password + '\0'}});
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->status, 400);
    EXPECT_FALSE(padded->has_header("Location"));

    auto signed_in = browser.Post("/sso", httplib::Params{{"account", pupils_[0].account},
                                                          {"password", pupils_[0].password}});
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->status, 302);
    std::string location = signed_in->get_header_value("Location");
    const std::string prefix = "sorvanta://login?code=";
    // rfind from position 0 can match just at the start, so this is a test for the prefix. It must
    // hold before substr cuts off those 22 characters to leave the code.
    ASSERT_EQ(location.rfind(prefix, 0), 0u) << location;
    // Where nothing follows the redirect, the page shows the link to give the app by hand.
    EXPECT_NE(signed_in->body.find(location), std::string::npos) << signed_in->body;
    std::string code = location.substr(prefix.size());
    Reply login = Post(kLogin, {{"sso_code", code}});
    EXPECT_EQ(login.status, 200) << login.raw;
    EXPECT_EQ(Post(kLogin, {{"sso_code", code}}).ErrorType(), "LOGIN_FAILED");
}

TEST(PasswordHashTest, VerifiesOnlyTheSamePasswordAndSaltsEachHash) {
    auto a = server::HashPassword("secret", 1000);
    auto b = server::HashPassword("secret", 1000);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(server::VerifyPassword("secret", a));
    EXPECT_FALSE(server::VerifyPassword("Secret", a));
    EXPECT_FALSE(server::VerifyPassword("", a));
    // Salt and hash stay the same and just the count drops from 1000 to 999, which shows that the
    // count takes part in the result.
    auto wrong_count = a;
    wrong_count.iterations = 999;
    EXPECT_FALSE(server::VerifyPassword("secret", wrong_count));
}

}  // namespace
}  // namespace servertest
