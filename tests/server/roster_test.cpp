// Classes and pupils from a class list: what the CSV reader takes and refuses, and pupils stored
// from a list signing in with the passwords they were given.
#include "server/roster.h"

#include <gtest/gtest.h>

#include "server/accounts.h"
#include "server/store.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

constexpr const char* kLogin = "/api/orvela/user/login";

// Joins place and message into one string, so that a whole list of problems compares in one check
// and a mismatch prints as readable text.
std::vector<std::string> Wheres(const std::vector<server::Problem>& problems) {
    std::vector<std::string> wheres;
    for (const auto& problem : problems) wheres.push_back(problem.where + ": " + problem.what);
    return wheres;
}

TEST(RosterCsvTest, ReadsQuotedFieldsHeadersAndLineEnds) {
    // Physical lines: a header behind a byte order mark, amy, an empty line, ben, and cy without a
    // line end. LF and CRLF are mixed on purpose, and the header and the empty line yield no
    // pupil.
    auto roster = server::ParseRoster(
        "\xEF\xBB\xBF"
        "account,name,class,password\r\n"
        "amy, Amy Lin ,3A\r\n"
        "\r\n"
        "\"ben\",\"Lee, Ben \"\"B\"\"\",\"3B\",pw-ben\n"
        "cy,陳小雨,4A,");
    ASSERT_TRUE(roster.problems.empty()) << server::DescribeProblems(roster.problems);
    ASSERT_EQ(roster.pupils.size(), 3u);
    // The spaces around an unquoted field are dropped.
    EXPECT_EQ(roster.pupils[0].name, "Amy Lin");
    EXPECT_EQ(roster.pupils[0].password, std::nullopt);
    // Inside quotes a comma belongs to the field and a doubled quote stands for one, so "Lee, Ben
    // ""B""" is a single name.
    EXPECT_EQ(roster.pupils[1].name, "Lee, Ben \"B\"");
    EXPECT_EQ(roster.pupils[1].class_name, "3B");
    EXPECT_EQ(roster.pupils[1].password, "pw-ben");
    EXPECT_EQ(roster.pupils[2].name, "陳小雨");
    EXPECT_EQ(roster.pupils[2].password, std::nullopt) << "an empty password column is none";
    // The header and the empty line count too: cy is the third pupil but stands on the fifth line
    // of the text.
    EXPECT_EQ(roster.pupils[2].where, "line 5");
}

TEST(RosterCsvTest, ListsEveryProblemWithItsLine) {
    struct Case {
        std::string csv;
        std::vector<std::string> problems;
    } cases[] = {
        {"amy,Amy\n", {"line 1: has 2 columns; account,name,class[,password] are 3 or 4"}},
        {"amy,Amy,3A,pw,extra\n",
         {"line 1: has 5 columns; account,name,class[,password] are 3 or 4"}},
        {",Nobody,3A\n", {"line 1: the account is empty"}},
        {"a my,Amy,3A\n", {"line 1: the account holds a space"}},
        {"amy,Amy,3A\nben,Ben,3A\namy,Amy again,3B\n",
         {"line 3: the account amy is on line 1 already"}},
        {"amy,\"Amy,3A\n",
         {"line 1: a quote is not closed",
          "line 1: has 2 columns; account,name,class[,password] are 3 or 4"}},
        {"amy,Amy\x01,3A\n", {"line 1: the name holds a control character"}},
        {"amy,\"Amy\nLin\",3A\nben,Ben,3 A\n,,\n",
         {"line 1: the name holds a control character", "line 4: the account is empty"}},
        {"amy,Amy," + std::string(300, 'x') + "\n", {"line 1: the class is longer than 256 bytes"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wheres(server::ParseRoster(c.csv).problems), c.problems) << c.csv;
}

class RosterTest : public ServerTest {
  protected:
    // Takes a faultless list through parsing, the check against the database and the storing, and
    // returns the passwords that were made up on the way. It checks with EXPECT because the ASSERT
    // macros cannot be used in a function that returns a value.
    std::vector<server::IssuedPassword> Store(const std::string& csv) {
        auto roster = server::ParseRoster(csv);
        EXPECT_TRUE(roster.problems.empty()) << server::DescribeProblems(roster.problems);
        auto db = server_->store().WriteAlone();
        // Declared after db, so it is destroyed before the connection it was made on.
        server::Transaction transaction(*db);
        // The fixture's AddPupil uses the same call when it gets no school name, so its pupils and
        // the list's meet in one school.
        int64_t school = server::FirstSchool(*db, "School");
        EXPECT_TRUE(server::CheckRosterAgainst(*db, school, roster.pupils).empty());
        auto issued = server::StoreRoster(*db, school, roster.pupils, kFastHash);
        transaction.Commit();
        return issued;
    }
    int LoginStatus(const std::string& account, const std::string& password) {
        return Post(kLogin, {{"account", account}, {"password", password}}).status;
    }
    // account -> "name/class"
    std::map<std::string, std::string> Pupils() {
        auto db = server_->store().Acquire();
        // The left join keeps pupils without a class, and COALESCE turns their missing class name
        // into an empty text.
        auto query = db->Prepare(
            "SELECT p.account, p.name, COALESCE(c.name, '') FROM pupils p "
            "LEFT JOIN classes c ON c.id = p.class_id");
        std::map<std::string, std::string> pupils;
        while (query.Step()) pupils[query.Text(0)] = query.Text(1) + "/" + query.Text(2);
        return pupils;
    }
};

TEST_F(RosterTest, PupilsOfAListSignInAndKeepTheirPasswordWhenTheListComesAgain) {
    // The header names three columns, yet cy's row may carry a fourth with a password.
    auto issued = Store("account,name,class\namy,Amy Lin,3A\nben,Ben Lee,3A\ncy,Cy,4B,pw-cy\n");
    ASSERT_EQ(issued.size(), 2u) << "only pupils without a password in the list get one";
    EXPECT_EQ(issued[0].account, "amy");
    EXPECT_EQ(issued[1].account, "ben");
    EXPECT_NE(issued[0].password, issued[1].password);
    EXPECT_EQ(LoginStatus("amy", issued[0].password), 200);
    EXPECT_EQ(LoginStatus("ben", issued[1].password), 200);
    EXPECT_EQ(LoginStatus("cy", "pw-cy"), 200);
    // A made-up password opens only the account it was issued for.
    EXPECT_EQ(LoginStatus("ben", issued[0].password), 401);

    // Next term: ben moves class and is renamed; cy's list gives a new password; amy and the
    // demo pupils, whom the list does not name, stay as they were.
    EXPECT_TRUE(Store("ben,Ben Lee-Wong,4A\ncy,Cy,4B,pw-cy-2\n").empty());
    // A list without a password column leaves the stored password alone, even when name and class
    // change.
    EXPECT_EQ(LoginStatus("ben", issued[1].password), 200);
    EXPECT_EQ(LoginStatus("cy", "pw-cy"), 401);
    EXPECT_EQ(LoginStatus("cy", "pw-cy-2"), 200);
    EXPECT_EQ(LoginStatus(pupils_[0].account, pupils_[0].password), 200);
    auto pupils = Pupils();
    EXPECT_EQ(pupils["amy"], "Amy Lin/3A");
    EXPECT_EQ(pupils["ben"], "Ben Lee-Wong/4A");
    EXPECT_EQ(pupils["cy"], "Cy/4B");
    // A pupil with neither name nor class gives "/". An account missing from the map would give an
    // empty string and fail here.
    EXPECT_EQ(pupils[pupils_[0].account], "/");
}

TEST_F(RosterTest, AListKeepsASuspendedPupilSuspendedAndRefusesAnotherSchoolsAccount) {
    AddPupil("resting", "pw-resting", /*suspended=*/true);
    AddPupil("visitor", "pw-visitor", /*suspended=*/false, "Another School");
    Store("resting,Rest,3A\n");
    // 403 and not 401: the old password still matches, and the suspension has survived the new
    // name and class.
    EXPECT_EQ(LoginStatus("resting", "pw-resting"), 403);

    // The row itself is well formed. Only the comparison with the stored accounts can find this
    // problem.
    auto roster = server::ParseRoster("visitor,Vi,3A\n");
    auto db = server_->store().WriteAlone();
    auto problems =
        server::CheckRosterAgainst(*db, server::FirstSchool(*db, "School"), roster.pupils);
    EXPECT_EQ(Wheres(problems),
              (std::vector<std::string>{
                  "line 1: the account visitor belongs to a pupil of another school"}));
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(SchemaTest, ADatabaseOfAnEarlierVersionGainsTheNewColumnsAndKeepsItsRows) {
    if (OnPostgres()) GTEST_SKIP() << "an SQLite file of an earlier version";
    TempDir dir;
    const std::string file = (dir.path() / "school.db").string();
    {
        // The old layout has no classes table, and its pupils have neither a name nor a class. The
        // block closes this connection before the store opens the same file.
        auto db = server::OpenDatabase(file);
        db->Exec(
            "CREATE TABLE schools (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
            "CREATE TABLE pupils (id INTEGER PRIMARY KEY, school_id INTEGER NOT NULL, "
            "account TEXT NOT NULL UNIQUE, salt BLOB NOT NULL, hash BLOB NOT NULL, "
            "iterations INTEGER NOT NULL, suspended INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO schools(name) VALUES('Old School');"
            "INSERT INTO pupils(school_id, account, salt, hash, iterations) "
            "VALUES(1, 'old', x'00', x'00', 1);");
    }
    server::Store store(file, 1);
    auto db = store.WriteAlone();
    // School 1 is the row inserted above, the first in an empty table. The pupil already has a
    // salt and a hash, so none is issued.
    auto issued =
        server::StoreRoster(*db, 1, server::ParseRoster("old,Old Timer,5C\n").pupils, 1000);
    EXPECT_TRUE(issued.empty()) << "the pupil was there";
    auto query = db->Prepare(
        "SELECT p.name, c.name FROM pupils p JOIN classes c ON c.id = p.class_id "
        "WHERE p.account = 'old'");
    // The inner join finds a row only if the pupil now points to a stored class.
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(0), "Old Timer");
    EXPECT_EQ(query.Text(1), "5C");
}

}  // namespace
}  // namespace servertest
