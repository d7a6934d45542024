// School files: the demo school imported into an empty database and exported again, files with
// faults refused whole with every fault's path, and an edited file imported again over a school
// whose pupils have results.
#include "server/school_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "server/accounts.h"
#include "server/demo.h"
#include "server/school_format.h"
#include "server/store.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Parses anew on each call, so a test can edit its copy without touching what a later call
// returns.
json Demo() {
    return json::parse(server::BuiltInDemoSchool());
}

// The items below the demo school that the tests edit.
json& Library(json& school) {
    // Returns a reference into the given document, so edits land in it. On a non-const json,
    // operator[] creates what is missing instead of failing, so these positions have to match the
    // demo school.
    return school["maps"][0]["points"][0];
}
json& Panorama(json& school) {
    // The first course of the third point, a panorama course (type 5) with stages, pins and pin
    // questions.
    return school["maps"][0]["points"][2]["courses"][0];
}

class SchoolFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An import looks up the files a school names in this folder, so it must be filled before
        // the first Import.
        FillDemoMedia(media_);
        store_ = std::make_unique<server::Store>(NewDatabaseLocation(dir_), 2);
    }
    std::vector<server::IssuedPassword> Import(const json& school) {
        // The connection is released on return, so an Export or another Import can follow at once.
        // The school goes in as text, which takes it through the import's own parsing as a file
        // would go.
        auto db = store_->WriteAlone();
        return server::ImportSchool(*db, school.dump(), {media_, 1000});
    }
    json Export() {
        auto db = store_->WriteAlone();
        return json::parse(server::ExportSchool(*db));
    }
    // The problems of an import that must fail, as "path: message" lines.
    std::vector<std::string> Refused(const json& school) {
        // Only SchoolFileError is caught; another exception leaves the function and fails the
        // test. An import that succeeds is recorded as a failure and gives an empty list, because
        // FAIL cannot be used in a function that returns a value.
        try {
            Import(school);
        } catch (const server::SchoolFileError& error) {
            std::vector<std::string> lines;
            for (const auto& p : error.problems) lines.push_back(p.where + ": " + p.what);
            return lines;
        }
        ADD_FAILURE() << "the import went through";
        return {};
    }

    // The order of these members matters: media_ is built from dir_, and destruction runs
    // backwards, so the store is closed before the folder that holds an SQLite database is
    // deleted.
    TempDir dir_;
    fs::path media_ = dir_.path() / "media";
    std::unique_ptr<server::Store> store_;
};

TEST_F(SchoolFileTest, TheDemoSchoolComesBackAsItWentIn) {
    auto issued = Import(Demo());
    EXPECT_EQ(issued.size(), 2u) << "each demo pupil gets a password";
    const json exported = Export();
    // The order of keys in an object does not count in this comparison, but the order of array
    // elements does. The export may also not add keys that the file left out.
    EXPECT_EQ(exported, Demo()) << exported.dump(2);
    // The same file again changes nothing and gives no pupil a new password.
    EXPECT_TRUE(Import(exported).empty());
    EXPECT_EQ(Export(), Demo());
}

TEST_F(SchoolFileTest, AFileWithTenFaultsIsRefusedWholeWithEveryFaultsPath) {
    // The refused file meets a school that is already stored, so the last check can show that
    // nothing of it was overwritten.
    Import(Demo());
    // The file has to exist, so that the fault found is its content and not its absence. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // import reads it.
    std::ofstream(media_ / "fake.zip") << "a text, not an archive";
    json school = Demo();
    school["maps"][0]["colour"] = "red";
    // A missing key has no path of its own, so this fault is expected at the point that lacks it.
    Library(school).erase("title");
    Library(school)["courses"][0]["score_level"] = "high";
    // A target must be the key of a stage in the same course, and none there is called "roof".
    Panorama(school)["stages"][0]["pins"][0]["target_stage"] = "roof";
    // The first map already has this key. A duplicate is reported at the later place and names the
    // earlier one, as with the account demo01 below.
    school["maps"][1]["key"] = "main";
    school["maps"][1]["points"][0]["courses"][0]["type"] = 7;
    school["maps"][0]["points"][1]["courses"][1]["questions"][3]["mode"] = 9;
    school["extensions"][0]["cover"] = "ext/missing.png";
    Library(school)["courses"][1]["database_file"] = "fake.zip";
    school["pupils"][1]["account"] = "demo01";
    // A new school name too: the import renames nothing when it fails.
    school["school"] = "Another name";

    const std::string lib = "$.maps[0].points[0]";
    const std::vector<std::string> expected = {
        "$.maps[0].colour: unknown key \"colour\" in a map",
        lib + ".courses[0].score_level: \"score_level\" must be an array of numbers",
        lib + ".courses[1].database_file: the package \"fake.zip\" is not a zip file",
        lib + ": missing key \"title\" of a point",
        "$.extensions[0].cover: \"ext/missing.png\" is not in the media folder " + media_.string(),
        "$.pupils[1].account: duplicate account \"demo01\", also at $.pupils[0]",
        "$.maps[1].key: duplicate key \"main\", also at $.maps[0]",
        "$.maps[0].points[1].courses[1].questions[3].mode: mode 9 is outside 1-7 for a course of "
        "kind 4",
        "$.maps[0].points[2].courses[0].stages[0].pins[0].target_stage: no stage of this course "
        "has the key \"roof\"",
        "$.maps[1].points[0].courses[0].type: course type 7 is outside 1-5",
    };
    auto problems = Refused(school);
    EXPECT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
    // The order of the problems is left open. As the expected lines all differ, equal sizes plus
    // finding each line mean that the two lists hold the same problems.
    for (const auto& line : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
    // This covers the school's name as well, which the refused file had changed.
    EXPECT_EQ(Export(), Demo()) << "nothing changed";
}

TEST_F(SchoolFileTest, ShapesKindsAndNamesAreChecked) {
    // Each edit changes a fresh demo school in place and must lead to exactly one problem, so an
    // edit that upsets a second check fails its case. "left" and "nan" share one message: a
    // decimal has to be a number and finite. The empty array replaces the whole document, so its
    // path is the bare "$".
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string problem;
    } cases[] = {
        {"a number for a string", [](json& s) { s["news"][0]["title"] = 5; },
         "$.news[0].title: \"title\" must be a string"},
        {"a decimal that is no number", [](json& s) { Library(s)["pos_x"] = "left"; },
         "$.maps[0].points[0].pos_x: \"pos_x\" must be a decimal number (a string or a number)"},
        {"a decimal that is not finite", [](json& s) { Library(s)["pos_y"] = "nan"; },
         "$.maps[0].points[0].pos_y: \"pos_y\" must be a decimal number (a string or a number)"},
        {"a key with a space", [](json& s) { Library(s)["key"] = "the library"; },
         "$.maps[0].points[0].key: \"key\" must be a key (letters, digits, - _ .)"},
        {"an unknown setting", [](json& s) { s["settings"]["admin_password"] = "x"; },
         "$.settings.admin_password: unknown setting \"admin_password\""},
        {"a media name leaving the folder",
         [](json& s) { s["content_files"][0] = "../etc/passwd"; },
         "$.content_files[0]: \"../etc/passwd\" is not a name inside the media folder"},
        {"a file listed twice", [](json& s) { s["content_files"][1] = s["content_files"][0]; },
         "$.content_files[1]: \"video/hint_ar.mp4\" is listed twice, also at $.content_files[0]"},
        {"a model that is not there",
         [](json& s) {
             // The model is looked up under the name "android_robot", so the message gives that
             // name and not the value in the file.
             s["maps"][0]["points"][1]["courses"][0]["questions"][2]["answer_3d"] = "robot";
         },
         "$.maps[0].points[1].courses[0].questions[2].answer_3d: \"android_robot\" is not in the "
         "media folder " +
             media_.string()},
        {"a pin question of another pin's kind",
         [](json& s) { Panorama(s)["stages"][1]["pins"][3]["questions"][0]["mode"] = 50301; },
         "$.maps[0].points[2].courses[0].stages[1].pins[3].questions[0].mode: mode 50301 is "
         "outside 50401-50403 for a pin of kind 4"},
        {"a pin mode", [](json& s) { Panorama(s)["stages"][0]["pins"][1]["mode"] = 5; },
         "$.maps[0].points[2].courses[0].stages[0].pins[1].mode: pin mode 5 is outside 1-4"},
        {"stages outside a panorama",
         [](json& s) { Library(s)["courses"][0]["stages"] = Panorama(s)["stages"]; },
         "$.maps[0].points[0].courses[0].stages: only a panorama course (type 5) has stages"},
        {"not an object", [](json& s) { s = json::array(); }, "$: a school file is a JSON object"},
    };
    // All cases run against the same database, which starts empty. One import that left something
    // behind would show in the HasSchool check after the loop.
    for (const auto& c : cases) {
        json school = Demo();
        c.edit(school);
        EXPECT_EQ(Refused(school), std::vector<std::string>{c.problem}) << c.what;
    }
    auto db = store_->WriteAlone();
    EXPECT_FALSE(server::HasSchool(*db)) << "no refused import left a school behind";
}

// The JSON Schema that documents the format names the keys the import takes, and requires
// the ones it requires.
TEST(SchoolSchemaTest, TheSchemaFileDescribesTheShapesTheImportChecks) {
    // If the file cannot be opened, the parse throws on the empty input and the test fails.
    std::ifstream in(SORVANTA_SCHOOL_SCHEMA);
    const json schema = json::parse(in);
    // Pairs the name of a definition in the schema with the shape the import checks against. The
    // empty name stands for the schema's top level, the school itself. A shape missing from this
    // list is not compared.
    const std::pair<const char*, const server::Shape*> shapes[] = {
        {"", &server::SchoolShape()},
        {"pupil", &server::PupilShape()},
        {"news", &server::NewsShape()},
        {"extension", &server::ExtensionShape()},
        {"map", &server::MapShape()},
        {"point", &server::PointShape()},
        {"course", &server::CourseShape()},
        {"question", &server::QuestionShape()},
        {"stage", &server::StageShape()},
        {"pin", &server::PinShape()},
        {"pinQuestion", &server::PinQuestionShape()}};
    for (const auto& [name, shape] : shapes) {
        // An empty name selects the whole schema. The schema is const, and reading a key that is
        // absent from a const json is undefined, so each name above must exist under "$defs".
        const json& object = *name ? schema["$defs"][name] : schema;
        std::set<std::string> keys, required;
        for (const auto& field : shape->fields) {
            keys.insert(field.name);
            if (field.required) required.insert(field.name);
        }
        std::set<std::string> schema_keys;
        for (const auto& [key, value] : object["properties"].items()) schema_keys.insert(key);
        // Comparing sets finds differences both ways: a key only the schema has, and one only the
        // import has.
        EXPECT_EQ(schema_keys, keys) << shape->what;
        // Every object in the schema needs a "required" array, even an empty one, because it is
        // read without asking whether it is there.
        EXPECT_EQ(object["required"].get<std::set<std::string>>(), required) << shape->what;
        // The import refuses unknown keys, so the schema has to forbid them too.
        EXPECT_EQ(object["additionalProperties"], false) << shape->what;
    }
}

// Over a running server whose pupil has results: a course removed, a question's text changed,
// a point added.
class SchoolReimportTest : public ServerTest {
  protected:
    // Writes straight into the store of the running server, so the requests that follow show the
    // new content without a restart.
    void Reimport(const json& school) {
        auto db = server_->store().WriteAlone();
        server::ImportSchool(*db, school.dump(), {media_, kFastHash});
    }
    // Meant for queries that yield one row with a number, as SELECT COUNT(*) does even on an empty
    // table; the result of Step is therefore not looked at.
    int64_t Count(const char* sql) {
        auto db = server_->store().Acquire();
        auto query = db->Prepare(sql);
        query.Step();
        return query.Int(0);
    }
    // Returns a copy of the list, since the reply it comes from is gone when the call ends.
    json Courses(const std::string& token, int point_id) {
        return Post("/api/orvela/exam/get_questions",
                    {{"point_id", std::to_string(point_id)}, {"token", token}})
            .body["data"];
    }
};

TEST_F(SchoolReimportTest, AnEditedFileKeepsEveryResultAndTheAppSeesTheNewContent) {
    // The fixture has loaded the demo school with hardly a file in the media folder. Reimport
    // checks the folder, so the files have to be there before it runs.
    FillDemoMedia(media_);
    const std::string token = Login();
    auto [point_id, dictionary] = CourseOfType(token, 1);
    // A copy from before the import, kept to compare the question's id with afterwards.
    const json word = dictionary["questions"][0];
    auto [game_point, game] = CourseOfType(token, 3);
    // The posts below and Courses use point_id for both courses, so the test makes sense only if
    // they share a point.
    ASSERT_EQ(game_point, point_id) << "the library has the dictionary and the game";
    ASSERT_EQ(
        PostMultipart(kSingle,
                      {{"token", token, "", ""},
                       {"point_id", std::to_string(point_id), "", ""},
                       {"question_id", std::to_string(word["question_id"].get<int>()), "", ""},
                       {"create_time", kTime, "", ""},
                       {"score", "90", "", ""},
                       {"score_source_data", "{}", "", ""},
                       {"answer_recording_audio", ToneWav(0.5, 0.3), "myfile.wav", "audio/wav"}})
            .status,
        200);
    // Kept in a variable because the same result is sent three times: accepted now, refused while
    // the game is removed, accepted again once it is back.
    httplib::Params game_result = {{"token", token},
                                   {"point_id", std::to_string(point_id)},
                                   {"course_id", std::to_string(game["course_id"].get<int>())},
                                   {"cost_time", "30"},
                                   {"create_time", kTime},
                                   {"count_correct_pair", "4"},
                                   {"count_wrong_pair", "0"}};
    ASSERT_EQ(Post(kCourse, game_result).status, 200);

    json school = Demo();
    // A reference into school, so the edits reach the document that is imported.
    json& library = Library(school);
    library["courses"].erase(1);  // the matching game
    library["courses"][0]["questions"][0]["content"] = "An apple a day.";
    // A point without courses is enough; key, title and position suffice.
    school["maps"][1]["points"].push_back(
        {{"key", "pond"}, {"title", "池塘 Pond"}, {"pos_x", "0.4"}, {"pos_y", "-0.2"}});
    Reimport(school);

    // Counted in the tables themselves, because the app no longer shows the removed game whose
    // result must survive.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM single_results"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 1);
    json courses = Courses(token, point_id);
    ASSERT_EQ(courses.size(), 1u) << courses.dump();
    const json& changed = courses[0]["questions"][0];
    EXPECT_EQ(changed["question_id"], word["question_id"]) << "the word keeps its id";
    EXPECT_EQ(changed["content"], "An apple a day.");
    // The stars come from the score of 90 sent before the import, so the result still belongs to
    // the changed question.
    EXPECT_EQ(changed["best_record"], 3) << "and its stars";
    json maps = Post("/api/orvela/map/all", {{"token", token}}).body["data"];
    ASSERT_EQ(maps[1]["points"].size(), 2u);
    EXPECT_EQ(maps[1]["points"][1]["title"], "池塘 Pond");
    // The removed game takes no results; put back, it is the same course with its results.
    EXPECT_EQ(Post(kCourse, game_result).ErrorType(), "DATA_NOT_FOUND");
    Reimport(Demo());
    courses = Courses(token, point_id);
    ASSERT_EQ(courses.size(), 2u);
    // The game is second again and has its old id, so its earlier result belongs to it as before.
    EXPECT_EQ(courses[1]["course_id"], game["course_id"]);
    EXPECT_EQ(Post(kCourse, game_result).status, 200);
    // One result from before the removal and one from just now; the refused post in between stored
    // nothing.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM course_results"), 2);
    EXPECT_EQ(Post("/api/orvela/map/all", {{"token", token}}).body["data"][1]["points"].size(), 1u)
        << "the pond is gone again";
}

}  // namespace
}  // namespace servertest
