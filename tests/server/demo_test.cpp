// The demo school's description: complete enough for every activity, and naming only the
// agreed media files.
#include "server/demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/support/demo_media.h"

namespace servertest {
namespace {

using nlohmann::json;

const std::set<std::string>& kAgreedMedia = testsupport::kDemoMediaFiles;
// The target names that a question's database_id may use in courses of types 2 and 3.
const std::set<std::string> kTargets = {"leaf", "flower", "bench", "clock"};

class DemoSchoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        school_ = json::parse(server::BuiltInDemoSchool());
        // Flattens maps, points and courses into one list, so the tests can look for a course by
        // type wherever it is placed. The entries are copies and would not follow later changes to
        // school_.
        for (const auto& map : school_["maps"])
            for (const auto& point : map["points"])
                for (const auto& course : point["courses"]) courses_.push_back(course);
    }
    std::vector<json> OfType(int type) const {
        // The result is empty when no course has the type, and a loop over it then checks nothing.
        // The test for every kind of course is what rules that out for types 1 to 5.
        std::vector<json> found;
        std::copy_if(courses_.begin(), courses_.end(), std::back_inserter(found),
                     [&](const json& c) { return c["type"] == type; });
        return found;
    }
    json school_;
    std::vector<json> courses_;
};

TEST_F(DemoSchoolTest, ListsExactlyTheAgreedMediaAndRefersToNothingElse) {
    auto listed = school_["content_files"].get<std::vector<std::string>>();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), kAgreedMedia);
    // The set above hides repeats, so the plain count is compared too: a file listed twice leaves
    // the set equal but makes the list one longer.
    EXPECT_EQ(listed.size(), kAgreedMedia.size()) << "no file twice";
    // This goes one way only: a reference must be to an agreed file, but an agreed file need not
    // be referenced.
    for (const auto& file : server::ReferencedMedia(server::BuiltInDemoSchool()))
        EXPECT_TRUE(kAgreedMedia.count(file)) << file;
    // The mission plays its six character videos from the head of the list, in the order of
    // the stage kinds (modes 2 to 7).
    ASSERT_GE(listed.size(), 6u);
    // Position decides which video plays: index 0 is for mode 2 and index 5 for mode 7. A new file
    // therefore has to go after the first six.
    const std::vector<std::string> head(listed.begin(), listed.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"video/hint_ar.mp4", "video/hint_read.mp4",
                                              "video/hint_link.mp4", "video/hint_choose.mp4",
                                              "video/hint_combine.mp4", "video/hint_spell.mp4"}));
}

TEST_F(DemoSchoolTest, HasTwoPupilsTwoMapsAndEveryKindOfCourse) {
    EXPECT_EQ(school_["pupils"].size(), 2u);
    EXPECT_EQ(school_["maps"].size(), 2u);
    for (int type = 1; type <= 5; ++type) EXPECT_FALSE(OfType(type).empty()) << type;
    auto news = school_["news"];
    EXPECT_TRUE(
        std::any_of(news.begin(), news.end(), [](const json& n) { return n["highlight"]; }));
    EXPECT_FALSE(school_["extensions"].empty());
}

TEST_F(DemoSchoolTest, ActivitiesHaveWhatTheyNeed) {
    for (const auto& dictionary : OfType(1))
        for (const auto& word : dictionary["questions"]) {
            EXPECT_FALSE(word["title_chi"].get<std::string>().empty());
            EXPECT_FALSE(word["title_eng"].get<std::string>().empty());
            EXPECT_FALSE(word["audio"].get<std::string>().empty());
        }
    for (int type : {2, 3})
        for (const auto& course : OfType(type))
            for (const auto& q : course["questions"])
                EXPECT_TRUE(kTargets.count(q["database_id"])) << q.dump();

    // Modes are collected over all missions together, so no single mission has to hold all seven.
    std::set<int> stage_modes;
    for (const auto& mission : OfType(4))
        for (const auto& q : mission["questions"]) stage_modes.insert(q["mode"].get<int>());
    EXPECT_EQ(stage_modes, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));

    std::set<int> pin_modes, item_modes;
    for (const auto& panorama : OfType(5)) {
        EXPECT_EQ(panorama["score_level"].size(), 3u);
        for (const auto& stage : panorama["stages"])
            for (const auto& pin : stage["pins"]) {
                pin_modes.insert(pin["mode"].get<int>());
                // A pin may have no questions, and the empty array stands in for them so the loop
                // is skipped.
                for (const auto& item : pin.value("questions", json::array()))
                    item_modes.insert(item["mode"].get<int>());
            }
    }
    EXPECT_EQ(pin_modes, (std::set<int>{1, 2, 3, 4}));
    // Unlike the pin modes, these six must be present but others may appear beside them.
    for (int mode : {50301, 50302, 50303, 50401, 50402, 50403})
        EXPECT_TRUE(item_modes.count(mode)) << mode;
}

}  // namespace
}  // namespace servertest
