// The catalogue requests: content file list, news, extensions, maps, courses of a point, and the
// refusals every token-carrying request shares.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "server/store.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// Posts forms to the catalogue and record endpoints of the fixture's server and checks the JSON
// replies. The tests share the token that SetUp gets by logging in, and send it as a form field.
// Those that need a course ask CourseOfType for the first point and course of a type number, then
// compare fields or build further requests from the ids. Where school matters, a second pupil from
// another school signs in beside the first. The refusals are run from one table of form and
// expected error type.
class CatalogueTest : public ServerTest {
  protected:
    // The base set-up comes first, because Login needs the server and pupils that the fixture
    // prepares.
    void SetUp() override {
        ServerTest::SetUp();
        token_ = Login();
    }
    // Stays good while a test signs in a different account; a new login of the same pupil would
    // make it expire.
    std::string token_;
};

// The list is asked for twice around a change to the folder, with no restart between, so sizes and
// presence must follow the disk and not a copy taken at start.
TEST_F(CatalogueTest, ContentListGivesTheRealSizesOfTheFilesInTheMediaFolder) {
    Reply reply = Post("/api/orvela/media/all", {{"token", token_}, {"device", "android"}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["app_version"], "1.0.0");
    // Only maps/campus_main.png of the demo's files is in this media folder; files not on the
    // list (packages_readme.txt) are not offered either.
    ASSERT_EQ(reply.body["data"].size(), 1u) << reply.raw;
    EXPECT_EQ(reply.body["data"][0]["file"], "maps/campus_main.png");
    EXPECT_EQ(reply.body["data"][0]["byte_size"], 1234);

    // An ofstream does not create folders; without this the video would silently not be written
    // and the list would stay at one entry.
    std::filesystem::create_directories(media_ / "video");
    // The temporary stream is closed at the end of the statement, so all 99 bytes are on disk
    // before the next request. The write below truncates the old image, taking it from 1234 to
    // 4321 bytes.
    std::ofstream(media_ / "video/help.mp4", std::ios::binary) << std::string(99, 'v');
    std::ofstream(media_ / "maps/campus_main.png", std::ios::binary) << std::string(4321, 'm');
    reply = Post("/api/orvela/media/all", {{"token", token_}, {"device", "android"}});
    ASSERT_EQ(reply.body["data"].size(), 2u);
    // The video comes first although it was written later and sorts after "maps".
    EXPECT_EQ(reply.body["data"][0]["file"], "video/help.mp4") << "list order is kept";
    EXPECT_EQ(reply.body["data"][1]["byte_size"], 4321);
}

// No school is sent with these requests; the server has to find it from the token.
TEST_F(CatalogueTest, NewsExtensionsAndMapsComeFromThePupilsSchool) {
    Reply news = Post("/api/orvela/news/all", {{"token", token_}});
    ASSERT_EQ(news.status, 200);
    EXPECT_EQ(news.body["result"], "success");
    ASSERT_EQ(news.body["data"].size(), 2u);
    EXPECT_TRUE(news.body["data"][0]["hightlight"]);
    EXPECT_FALSE(news.body["data"][1]["hightlight"]);

    Reply ext = Post("/api/orvela/extention/all", {{"token", token_}});
    ASSERT_EQ(ext.body["data"].size(), 2u);
    EXPECT_EQ(ext.body["data"][0]["cover"], "ext/ext1.png");

    Reply maps = Post("/api/orvela/map/all", {{"token", token_}});
    ASSERT_EQ(maps.body["data"].size(), 2u);
    EXPECT_EQ(maps.body["data"][0]["cover"], "maps/campus_main.png");
    // A lower bound, so a map may gain points without breaking this test.
    EXPECT_GE(maps.body["data"][0]["points"].size(), 3u);

    // A pupil of another school sees none of it.
    AddPupil("visitor", "pw-visitor", false, "Other School");
    std::string visitor = Login({"visitor", "pw-visitor"});
    EXPECT_TRUE(Post("/api/orvela/news/all", {{"token", visitor}}).body["data"].empty());
    EXPECT_TRUE(Post("/api/orvela/map/all", {{"token", visitor}}).body["data"].empty());
}

TEST_F(CatalogueTest, APointsCoursesCarryTheirQuestionsAndStages) {
    auto [game_point, game] = CourseOfType(token_, 3);
    EXPECT_EQ(game["database_file"], "argame.zip");
    EXPECT_GT(game["time_limitation"].get<double>(), 0);
    for (const auto& q : game["questions"])
        EXPECT_FALSE(q["database_id"].get<std::string>().empty());

    auto [mission_point, mission] = CourseOfType(token_, 4);
    // Comparing sets asks that each mode from 1 to 7 occurs at least once and that no other does,
    // whatever their order or repetition.
    std::set<int> modes;
    for (const auto& q : mission["questions"]) modes.insert(q["mode"].get<int>());
    EXPECT_EQ(modes, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(mission["score_level"].size(), 3u);

    auto [pano_point, panorama] = CourseOfType(token_, 5);
    std::set<int> pin_modes;
    std::set<int> stage_ids;
    // The ids of all stages are gathered before any pin is looked at, since a pin may lead to a
    // stage that comes later in the list.
    for (const auto& stage : panorama["stages"]) stage_ids.insert(stage["stage_id"].get<int>());
    for (const auto& stage : panorama["stages"])
        for (const auto& pin : stage["pins"]) {
            pin_modes.insert(pin["mode"].get<int>());
            // Nothing has been posted for this pupil in this test, so no pin can be finished yet.
            EXPECT_FALSE(pin["is_finished"]);
            if (pin["mode"] == 1) {
                EXPECT_TRUE(stage_ids.count(pin["target_stage_id"].get<int>()));
            }
        }
    EXPECT_EQ(pin_modes, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(CatalogueTest, TokenRequestsShareTheirRefusals) {
    AddPupil("visitor", "pw-visitor", false, "Other School");
    std::string visitor = Login({"visitor", "pw-visitor"});
    // Type 5 is a course that has stage records, so the refusals for the visitor come from the
    // school and not from the course type.
    auto [point_id, course] = CourseOfType(token_, 5);
    std::string point = std::to_string(point_id);
    std::string course_id = std::to_string(course["course_id"].get<int>());

    struct Case {
        const char* path;
        // Params is a multimap, which lets one row send the token twice.
        httplib::Params form;
        // The error type is compared exactly, while the status need only be 400 or more. Id 999
        // gives DATA_NOT_FOUND, whereas an existing id with the visitor's token gives
        // UNAUTHORIZED, so the two cases stay apart.
        const char* type;
    } cases[] = {
        {"/api/orvela/news/all", {}, "MISSING_PARAM"},
        {"/api/orvela/news/all", {{"token", ""}}, "MISSING_PARAM"},
        {"/api/orvela/news/all", {{"token", token_}, {"page", "2"}}, "MISS_MATCH_PARAM"},
        {"/api/orvela/news/all", {{"token", token_}, {"token", "again"}}, "MISS_MATCH_PARAM"},
        {"/api/orvela/media/all", {{"token", "not-a-token"}}, "TOKEN_EXPIRED"},
        {"/api/orvela/extention/all", {{"token", token_}, {"x", "1"}}, "MISS_MATCH_PARAM"},
        {"/api/orvela/map/all", {{"token", "0"}}, "TOKEN_EXPIRED"},
        {"/api/orvela/record/all", {}, "MISSING_PARAM"},
        {"/api/orvela/exam/get_questions", {{"token", token_}}, "MISSING_PARAM"},
        {"/api/orvela/exam/get_questions",
         {{"point_id", "x1"}, {"token", token_}},
         "MISSING_PARAM"},
        {"/api/orvela/exam/get_questions",
         {{"point_id", "999"}, {"token", token_}},
         "DATA_NOT_FOUND"},
        {"/api/orvela/exam/get_questions",
         {{"point_id", point}, {"token", visitor}},
         "UNAUTHORIZED"},
        {"/api/orvela/record/single_point",
         {{"point_id", "999"}, {"token", token_}},
         "DATA_NOT_FOUND"},
        {"/api/orvela/record/single_point",
         {{"point_id", point}, {"token", visitor}},
         "UNAUTHORIZED"},
        {"/api/orvela/record/stages", {{"course_id", "999"}, {"token", token_}}, "DATA_NOT_FOUND"},
        {"/api/orvela/record/stages",
         {{"course_id", course_id}, {"token", visitor}},
         "UNAUTHORIZED"},
        {"/api/orvela/record/stages",
         {{"course_id", course_id}, {"token", token_}, {"point_id", point}},
         "MISS_MATCH_PARAM"},
        {"/api/orvela/news/all",
         {{"token", std::string(10000, 'x')}},
         "MISSING_PARAM"},  // too large
        {"/api/orvela/no/such/endpoint", {{"token", token_}}, "DATA_NOT_FOUND"},
    };
    // EXPECT lets the remaining rows run after one fails, and the path and raw reply tell which
    // row it was.
    for (const auto& c : cases) {
        Reply reply = Post(c.path, c.form);
        EXPECT_GE(reply.status, 400) << c.path;
        EXPECT_EQ(reply.ErrorType(), c.type) << c.path << ": " << reply.raw;
    }
}

// The course exists and belongs to the pupil's own school, so its type is what is left to cause
// the refusal. It is reported as missing data, not as a bad parameter.
TEST_F(CatalogueTest, StageRecordsAreOnlyForPanoramaCourses) {
    auto [point_id, dictionary] = CourseOfType(token_, 1);
    Reply reply = Post(
        "/api/orvela/record/stages",
        {{"course_id", std::to_string(dictionary["course_id"].get<int>())}, {"token", token_}});
    EXPECT_EQ(reply.ErrorType(), "DATA_NOT_FOUND");
}

}  // namespace
}  // namespace servertest
