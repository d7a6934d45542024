// The app against the reference school server after the school's own files went in: pupils from
// a class list sign in with the passwords they were handed, and a school file imported again
// shows its edits in the app's own requests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/sys_value.h"
#include "server/accounts.h"
#include "server/roster.h"
#include "server/school_file.h"
#include "tests/app/support/caller_stubs.h"
#include "tests/app/support/demo_school.h"

using namespace app;

namespace {

struct SchoolFileOnSchoolServerTest : apptest::WithDemoSchool<apptest::RequestFixture> {
    void SetUp() override {
        // The school server is started first, so it is already up when the base fixture does its
        // own set-up.
        StartSchool();
        RequestFixture::SetUp();
    }
    std::map<int, apptest::DemoCourse> SignIn(const server::DemoPupil& pupil) {
        // Creates a fresh object for the callbacks on each sign-in, so a test can sign in more
        // than once. Settle is passed in as the way to wait for the requests, and the result is
        // keyed by course kind.
        return apptest::SignInAndFindCourses(*net, pupil, engine->CreateObject("Callers"),
                                             [&] { return Settle(); });
    }
};

TEST_F(SchoolFileOnSchoolServerTest, PupilsOfAClassListSignInWithTheApp) {
    // Mei's row stops after the class and Raj's has a fourth field, his password. This covers both
    // kinds of row in one list.
    auto roster =
        server::ParseRoster("account,name,class\nmei,陳美 Mei Chen,3A\nraj,Raj,3B,pw-raj\n");
    ASSERT_TRUE(roster.problems.empty());
    std::vector<server::IssuedPassword> issued;
    {
        // The inner block releases the transaction and the database handle before the app signs in
        // and the server needs the store itself.
        auto db = school->server().store().WriteAlone();
        server::Transaction transaction(*db);
        issued = server::StoreRoster(*db, server::FirstSchool(*db, "School"), roster.pupils, 1000);
        transaction.Commit();
    }
    // Only Mei is issued a password, because Raj's came with the list.
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(SignIn({"mei", issued[0].password}).size(), 5u) << "every kind of course";
    EXPECT_EQ(SignIn({"raj", "pw-raj"}).size(), 5u);
}

TEST_F(SchoolFileOnSchoolServerTest, AnEditedSchoolFileShowsInTheApp) {
    // Taken before the import, so the ids can be compared afterwards.
    const apptest::DemoCourse before = SignIn(school->pupils()[0]).at(1);  // library words
    nlohmann::json file = nlohmann::json::parse(server::BuiltInDemoSchool());
    auto& library = file["maps"][0]["points"][0];
    // Indexes count from zero: this removes the second course, and the first keeps its place for
    // the edit on the next line.
    library["courses"].erase(1);  // its matching game
    library["courses"][0]["questions"][0]["content"] = "An apple a day.";
    file["maps"][1]["points"].push_back(
        {{"key", "pond"}, {"title", "池塘 Pond"}, {"pos_x", "0.4"}, {"pos_y", "-0.2"}});
    {
        // The file goes in over the school already stored, with its remaining keys unchanged, so
        // it must update those records and not add copies.
        auto db = school->server().store().WriteAlone();
        server::ImportSchool(*db, file.dump(), {std::nullopt, 1000});
    }

    // Signing in again makes the app fetch its data anew, since what it holds from the first
    // sign-in predates the import.
    const apptest::DemoCourse after = SignIn(school->pupils()[0]).at(1);
    EXPECT_EQ(after.point.point_id, before.point.point_id);
    EXPECT_EQ(after.course.course_id, before.course.course_id);
    EXPECT_EQ(after.course.questions.at(0).question_id, before.course.questions.at(0).question_id);
    EXPECT_EQ(after.course.questions.at(0).content, "An apple a day.");
    std::vector<std::string> garden;
    for (const auto& point : SysValue::Mymap->data.at(1).points) garden.push_back(point.title);
    EXPECT_EQ(garden, (std::vector<std::string>{"花園小徑 Garden Path", "池塘 Pond"}));
    // Asks with the point id from before the import, which works only because the import kept it.
    net->GetPointList(before.point.point_id, nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(SysValue::Mypoint->data.size(), 1u) << "the library's game is gone";
    EXPECT_EQ(SysValue::Mypoint->data[0].type, 1);
}

}  // namespace
