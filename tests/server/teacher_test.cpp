// The teacher page's API on a running server: who may see what, the checks on every change, the
// sign-in limits, and the reports built from results a pupil posted through the app's API.
#include <gtest/gtest.h>

#include "server/accounts.h"
#include "server/roster.h"
#include "server/teacher/accounts.h"
#include "server/teacher/progress_csv.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

constexpr const char* kScriptName = "<script>alert(1)</script>";

struct Session {
    std::string cookie;
    std::string csrf;
};

class TeacherTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        AddPupil("script01", "pw-script", false);
        AddPupil("other01", "pw-other", false, "Other School");
        auto db = server_->store().WriteAlone();
        const int64_t school = server::FirstSchool(*db, "School");
        const int64_t other = server::EnsureSchool(*db, "Other School");
        const int64_t class_a = server::EnsureClass(*db, school, "3A");
        server::EnsureClass(*db, school, "3B");
        db->Prepare("UPDATE pupils SET class_id = ?1, name = 'Mei' WHERE account = ?2")
            .Bind(class_a, pupils_[0].account)
            .Run();
        db->Prepare("UPDATE pupils SET name = ?1 WHERE account = 'script01'")
            .Bind(std::string(kScriptName))
            .Run();
        auto add = [&](int64_t in, const char* account, std::vector<std::string> classes) {
            server::teacher::AddTeacher(*db, in, account, account,
                                        server::HashPassword("teach-pw", kFastHash), classes);
        };
        add(school, "t.lin", {});
        add(school, "t.3b", {"3B"});
        add(other, "t.other", {});
        pupil_id_ = *server::FindPupilId(*db, pupils_[0].account);
    }

    Reply Request(const std::string& method, const std::string& path, const Session& session,
                  const std::string& body = "", httplib::Headers headers = {}) {
        httplib::Client client("127.0.0.1", port_);
        if (!session.cookie.empty())
            headers.emplace("Cookie", std::string("sorvanta_teacher=") + session.cookie);
        if (!session.csrf.empty()) headers.emplace("X-CSRF-Token", session.csrf);
        auto result = method == "GET"
                          ? client.Get(path.c_str(), headers)
                          : client.Post(path.c_str(), headers, body, "application/json");
        Reply reply;
        if (!result) {
            ADD_FAILURE() << method << " " << path << ": " << httplib::to_string(result.error());
            return reply;
        }
        reply.status = result->status;
        reply.raw = result->body;
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        last_headers_ = result->headers;
        return reply;
    }

    Reply TrySignIn(const std::string& account, const std::string& password) {
        return Request("POST", "/teacher/api/sign-in", {},
                       nlohmann::json{{"account", account}, {"password", password}}.dump());
    }

    Session SignIn(const std::string& account) {
        Reply reply = TrySignIn(account, "teach-pw");
        EXPECT_EQ(reply.status, 200) << reply.raw;
        std::string header = last_headers_.find("Set-Cookie")->second;
        std::string value = header.substr(header.find('=') + 1);
        return {value.substr(0, value.find(';')), reply.body.value("csrf", "")};
    }

    std::string ErrorOf(const Reply& reply) {
        return reply.body.is_object() && reply.body.contains("error")
                   ? reply.body["error"].value("type", "")
                   : "";
    }

    // What the demo pupil does in the app: a word spoken for three stars, a target found, a game
    // played and a time count.
    void PupilPlays() {
        std::string token = Login();
        auto [word_point, dictionary] = CourseOfType(token, 1);
        ASSERT_EQ(PostSpokenWord(token, word_point, dictionary["questions"][0], 87.5).status, 200);
        auto [media_point, media] = CourseOfType(token, 2);
        ASSERT_EQ(Post(kSingle, {{"token", token},
                                 {"point_id", std::to_string(media_point)},
                                 {"question_id", Id(media["questions"][0]["question_id"])},
                                 {"create_time", kTime}})
                      .status,
                  200);
        auto [game_point, game] = CourseOfType(token, 3);
        ASSERT_EQ(Post(kCourse, {{"token", token},
                                 {"point_id", std::to_string(game_point)},
                                 {"course_id", Id(game["course_id"])},
                                 {"cost_time", "42.5"},
                                 {"create_time", kTime},
                                 {"count_correct_pair", "4"},
                                 {"count_wrong_pair", "1"}})
                      .status,
                  200);
        ASSERT_EQ(Post(kCount, {{"token", token},
                                {"point_id", std::to_string(word_point)},
                                {"course_id", Id(dictionary["course_id"])},
                                {"cost_time", "10"},
                                {"create_time", kTime},
                                {"random_code", "run-1"}})
                      .status,
                  200);
        dictionary_id_ = dictionary["course_id"];
        game_id_ = game["course_id"];
    }

    // The pupil's row of the progress table, and the cell of the course.
    nlohmann::json Cell(const nlohmann::json& table, const std::string& account, int course_id) {
        size_t column = 0;
        while (column < table["courses"].size() && table["courses"][column]["id"] != course_id)
            ++column;
        for (const auto& row : table["pupils"])
            if (row["account"] == account) return row["cells"][column];
        return nullptr;
    }

    int64_t pupil_id_ = 0;
    int dictionary_id_ = 0, game_id_ = 0;
    httplib::Headers last_headers_;
};

TEST_F(TeacherTest, SecurityCasesHold) {
    PupilPlays();
    const std::string pupil_token = Login();
    const Session lin = SignIn("t.lin"), other = SignIn("t.other");
    const std::string pupil = "/teacher/api/pupils/" + std::to_string(pupil_id_);
    const std::string recording = "/teacher/api/recordings/1";
    const std::string add = R"({"account":"new01","name":"N","class_id":null})";
    struct Case {
        const char* what;
        const char* method;
        std::string path;
        Session session;
        httplib::Headers headers;
        std::string body;
        int status;
        const char* error;
    } cases[] = {
        {"no session: progress", "GET", "/teacher/api/progress", {}, {}, "", 401, "not_signed_in"},
        {"no session: a recording", "GET", recording, {}, {}, "", 401, "not_signed_in"},
        {"no session: a change", "POST", "/teacher/api/pupils", {}, {}, add, 401, "not_signed_in"},
        {"a pupil's token as the cookie",
         "GET",
         pupil,
         {pupil_token, ""},
         {},
         "",
         401,
         "not_signed_in"},
        {"a pupil's token as a bearer",
         "GET",
         pupil,
         {},
         {{"Authorization", "Bearer " + pupil_token}},
         "",
         401,
         "not_signed_in"},
        {"a pupil's token in the query",
         "GET",
         pupil + "?token=" + pupil_token,
         {},
         {},
         "",
         401,
         "not_signed_in"},
        {"another school's teacher: a pupil", "GET", pupil, other, {}, "", 404, "not_found"},
        {"another school's teacher: a recording",
         "GET",
         recording,
         other,
         {},
         "",
         404,
         "not_found"},
        {"another school's teacher: a course",
         "GET",
         "/teacher/api/courses/" + std::to_string(game_id_),
         other,
         {},
         "",
         404,
         "not_found"},
        {"another school's teacher: suspending",
         "POST",
         pupil + "/suspended",
         other,
         {},
         R"({"suspended":true})",
         404,
         "not_found"},
        {"another school's teacher: a new password",
         "POST",
         pupil + "/password",
         other,
         {},
         "{}",
         404,
         "not_found"},
        {"a class teacher: a pupil of another class",
         "GET",
         pupil,
         SignIn("t.3b"),
         {},
         "",
         404,
         "not_found"},
        {"no CSRF token",
         "POST",
         "/teacher/api/pupils",
         {lin.cookie, ""},
         {},
         add,
         403,
         "bad_csrf"},
        {"another session's CSRF token",
         "POST",
         "/teacher/api/pupils",
         {lin.cookie, other.csrf},
         {},
         add,
         403,
         "bad_csrf"},
        {"no CSRF token: signing out",
         "POST",
         "/teacher/api/sign-out",
         {lin.cookie, ""},
         {},
         "{}",
         403,
         "bad_csrf"},
        {"no CSRF token: cards",
         "POST",
         "/teacher/api/cards",
         {lin.cookie, ""},
         {},
         "{}",
         403,
         "bad_csrf"},
    };
    for (const auto& c : cases) {
        Reply reply = Request(c.method, c.path, c.session, c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.raw;
        EXPECT_EQ(ErrorOf(reply), c.error) << c.what;
    }
    // Nothing of the refused changes happened.
    auto db = server_->store().Acquire();
    EXPECT_FALSE(server::FindPupilId(*db, "new01"));
    EXPECT_FALSE(server::IsSuspended(*db, pupil_id_));
    EXPECT_FALSE(Login().empty()) << "the pupil's password still works";
    // The other school's teacher sees their own school only.
    Reply table = Request("GET", "/teacher/api/progress", other);
    ASSERT_EQ(table.status, 200);
    ASSERT_EQ(table.body["pupils"].size(), 1u);
    EXPECT_EQ(table.body["pupils"][0]["account"], "other01");
}

TEST_F(TeacherTest, NamesComeBackAsTheyAreStoredAndCsvCellsCannotBeFormulas) {
    const Session lin = SignIn("t.lin");
    Reply list = Request("GET", "/teacher/api/pupils", lin);
    bool found = false;
    for (const auto& pupil : list.body["pupils"])
        if (pupil["account"] == "script01") found = pupil["name"] == kScriptName;
    EXPECT_TRUE(found) << list.raw;

    struct Case {
        std::string text, cell;
    } cases[] = {
        {"Mei", "Mei"},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"a,b", "\"a,b\""},
        {"line\nbreak", "\"line\nbreak\""},
        {kScriptName, kScriptName},
    };
    for (const auto& c : cases) EXPECT_EQ(server::teacher::CsvCell(c.text), c.cell) << c.text;
}

TEST_F(TeacherTest, WrongPasswordsAreLimitedPerAccountAndPerAddress) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TrySignIn("t.lin", "wrong").status, 401);
    Reply blocked = TrySignIn("t.lin", "teach-pw");
    EXPECT_EQ(blocked.status, 429) << "even the right password, while the account is blocked";
    EXPECT_EQ(ErrorOf(blocked), "too_many_attempts");
    EXPECT_EQ(TrySignIn("t.other", "teach-pw").status, 200) << "another account is not blocked";

    // Many accounts from one address: 20 refusals in all block the address.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(TrySignIn("guess" + std::to_string(i), "x").status, 401);
    EXPECT_EQ(TrySignIn("t.3b", "teach-pw").status, 200);
    EXPECT_EQ(TrySignIn("guess-last", "x").status, 401);
    EXPECT_EQ(TrySignIn("t.3b", "teach-pw").status, 429);
    // A refusal looks the same for an unknown account and a wrong password.
    EXPECT_EQ(ErrorOf(TrySignIn("nobody", "x")), ErrorOf(TrySignIn("t.other", "x")));
}

TEST_F(TeacherTest, TheCookieIsHttpOnlyStrictAndSecureBehindTls) {
    SignIn("t.lin");
    std::string plain = last_headers_.find("Set-Cookie")->second;
    EXPECT_NE(plain.find("HttpOnly"), std::string::npos) << plain;
    EXPECT_NE(plain.find("SameSite=Strict"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Secure"), std::string::npos) << plain;
    Request("POST", "/teacher/api/sign-in", {}, R"({"account":"t.lin","password":"teach-pw"})",
            {{"X-Forwarded-Proto", "https"}});
    EXPECT_NE(last_headers_.find("Set-Cookie")->second.find("; Secure"), std::string::npos);

    // Signing out ends the session on the server, not only in the browser.
    Session session = SignIn("t.lin");
    EXPECT_EQ(Request("POST", "/teacher/api/sign-out", session, "{}").status, 200);
    EXPECT_EQ(Request("GET", "/teacher/api/session", session).status, 401);
    // A form of another site cannot post as JSON.
    httplib::Client client("127.0.0.1", port_);
    auto form = client.Post("/teacher/api/sign-in", R"({"account":"t.lin","password":"teach-pw"})",
                            "text/plain");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 415);
}

TEST_F(TeacherTest, ReportsShowWhatThePupilSent) {
    PupilPlays();
    const Session lin = SignIn("t.lin");
    Reply table = Request("GET", "/teacher/api/progress", lin);
    ASSERT_EQ(table.status, 200) << table.raw;
    EXPECT_EQ(table.body["pupils"].size(), pupils_.size() + 1) << "the school's pupils only";
    nlohmann::json word = Cell(table.body, pupils_[0].account, dictionary_id_);
    ASSERT_TRUE(word.is_object()) << table.raw;
    EXPECT_TRUE(word["started"]);
    EXPECT_EQ(word["items_done"], 1);
    EXPECT_DOUBLE_EQ(word["seconds"].get<double>(), 10);
    nlohmann::json game = Cell(table.body, pupils_[0].account, game_id_);
    EXPECT_EQ(game["points"], 95);
    EXPECT_EQ(game["band"], "good");
    EXPECT_TRUE(game["done"]);
    EXPECT_FALSE(Cell(table.body, "script01", game_id_)["started"]);

    struct Filter {
        const char* query;
        bool started;
    } filters[] = {{"?from=2024-09-02&to=2024-09-02", true},
                   {"?from=2024-09-03", false},
                   {"?to=2024-09-01", false}};
    for (const auto& filter : filters) {
        Reply filtered = Request("GET", std::string("/teacher/api/progress") + filter.query, lin);
        EXPECT_EQ(Cell(filtered.body, pupils_[0].account, game_id_)["started"], filter.started)
            << filter.query;
    }
    Reply by_class = Request("GET", "/teacher/api/progress?class=999", lin);
    EXPECT_EQ(by_class.status, 404);
    EXPECT_EQ(Request("GET", "/teacher/api/progress?from=yesterday", lin).status, 400);

    Reply course = Request("GET", "/teacher/api/courses/" + std::to_string(dictionary_id_), lin);
    ASSERT_EQ(course.status, 200) << course.raw;
    EXPECT_EQ(course.body["items"][0]["right"], 1);
    EXPECT_EQ(course.body["items"][0]["wrong"], 0);
    Reply game_report = Request("GET", "/teacher/api/courses/" + std::to_string(game_id_), lin);
    EXPECT_EQ(game_report.body["runs"], 1);
    EXPECT_EQ(game_report.body["mistakes"][0]["count"], 1);

    Reply pupil = Request("GET", "/teacher/api/pupils/" + std::to_string(pupil_id_), lin);
    ASSERT_EQ(pupil.status, 200) << pupil.raw;
    std::string recording;
    for (const auto& line : pupil.body["results"])
        if (line["kind"] == "word") {
            EXPECT_EQ(line["stars"], 3);
            recording = line["recording"];
        }
    ASSERT_FALSE(recording.empty()) << pupil.raw;
    Reply part = Request("GET", "/teacher/" + recording, lin, "", {{"Range", "bytes=0-3"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.raw, "RIFF");
    EXPECT_EQ(
        Request("GET", "/teacher/" + recording, lin, "", {{"Range", "bytes=99999999-"}}).status,
        416);

    Reply csv = Request("GET", "/teacher/api/progress.csv", lin);
    ASSERT_EQ(csv.status, 200);
    EXPECT_EQ(csv.raw.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.raw.find("3A," + pupils_[0].account + ",Mei,"), std::string::npos) << csv.raw;
}

TEST_F(TeacherTest, ATeacherManagesPupils) {
    const Session lin = SignIn("t.lin");
    Reply added = Request("POST", "/teacher/api/pupils", lin,
                          R"({"account":"new01","name":"新同學","class_id":null})");
    ASSERT_EQ(added.status, 200) << added.raw;
    const std::string password = added.body["password"];
    EXPECT_EQ(Request("POST", "/teacher/api/pupils", lin, R"({"account":"new01"})").status, 409);
    EXPECT_EQ(Request("POST", "/teacher/api/pupils", lin, R"({"account":""})").status, 400);
    std::string token = Login({"new01", password});
    ASSERT_FALSE(token.empty());

    int64_t id = 0;
    {
        auto db = server_->store().Acquire();
        id = *server::FindPupilId(*db, "new01");
    }
    const std::string path = "/teacher/api/pupils/" + std::to_string(id);
    Reply reset = Request("POST", path + "/password", lin, "{}");
    ASSERT_EQ(reset.status, 200);
    EXPECT_EQ(Post("/api/orvela/news/all", {{"token", token}}).ErrorType(), "TOKEN_EXPIRED")
        << "a new password signs the pupil's devices out";
    EXPECT_EQ(Post("/api/orvela/user/login", {{"account", "new01"}, {"password", password}}).status,
              401);
    const std::string new_password = reset.body["password"];
    EXPECT_FALSE(Login({"new01", new_password}).empty());

    ASSERT_EQ(Request("POST", path + "/suspended", lin, R"({"suspended":true})").status, 200);
    EXPECT_EQ(
        Post("/api/orvela/user/login", {{"account", "new01"}, {"password", new_password}}).status,
        403);
    ASSERT_EQ(Request("POST", path + "/suspended", lin, R"({"suspended":false})").status, 200);

    // A card's link carries a one-time code that signs the pupil in once.
    Reply cards = Request("POST", "/teacher/api/cards", lin, "{}");
    ASSERT_EQ(cards.status, 200) << cards.raw;
    std::string link;
    for (const auto& card : cards.body["cards"]) {
        EXPECT_GE(card["qr"]["size"].get<int>(), 29);
        if (card["account"] == "new01") link = card["link"];
    }
    ASSERT_EQ(link.rfind("sorvanta://login?code=", 0), 0u) << link;
    const std::string code = link.substr(link.find('=') + 1);
    EXPECT_EQ(Post("/api/orvela/user/login", {{"sso_code", code}}).status, 200);
    EXPECT_EQ(Post("/api/orvela/user/login", {{"sso_code", code}}).status, 401);
}

}  // namespace
}  // namespace servertest
